#pragma once
// The runner both windows of the program run on: one Win32 window with an
// OpenGL context, Dear ImGui drawn into it through its Win32 and OpenGL
// backends, and an event-driven loop that draws a frame only when something
// happened. One runner per process at a time (ImGui's context is global).
#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/repaint.h"
#include "base/rgba_image.h"
#include "ui/common/key_press.h"
#include "ui/common/premultiplied.h"
#include "ui/common/texture_size.h"

namespace virtak {

struct PointSize {
  float width = 0, height = 0;  // logical points (physical pixels at 96 DPI)
};

struct WindowOptions {
  std::string title;       // UTF-8
  std::string class_name;  // UTF-8
  // Outer top-left corner in screen pixels; without one a decorated window
  // goes where the system puts it and a frameless one is centred.
  std::optional<POINT> position;
  PointSize inner_size{800, 600};
  std::optional<PointSize> min_inner_size;
  bool resizable = true;
  bool transparent = false;  // per-pixel alpha from the clear colour and the drawing
  bool decorations = true;   // title bar and border
  bool visible = true;
  bool taskbar = true;  // false: a tool window, without taskbar button or Alt+Tab entry
  bool always_on_top = false;
  int icon_resource = 0;  // icon id in the executable's resources; 0 for none
  // A picture for the window's icon (title bar, taskbar, Alt+Tab); wins over
  // icon_resource when both are given.
  std::optional<RgbaImage> icon_image;
  // When the window or its OpenGL context cannot be made, run_window returns
  // false without telling the user.
  bool silent_failure = false;
  // Attached to this window when given, so threads started before the window
  // exists can already hold it; otherwise the runner makes its own.
  RepaintPtr repaint;
};

struct WindowState;

// What the application's methods get: the facts of the current frame and the
// commands they may give. Only for the user-interface thread.
class WindowContext {
 public:
  explicit WindowContext(WindowState& state) : s_(state) {}
  WindowContext(const WindowContext&) = delete;
  WindowContext& operator=(const WindowContext&) = delete;

  HWND hwnd() const;
  bool focused() const;  // the window has the keyboard focus

  // A close request (WM_CLOSE, Alt+F4) reaches the frame after it arrived;
  // unless a method of that frame cancels it, the window closes after it.
  bool close_requested() const;
  void cancel_close();
  // Closes the window after this frame; the runner then returns. Use this,
  // not DestroyWindow, from a frame.
  void close();

  // Counts the presses of virtual key `vk` with `mods` (KeyMod bits) offered
  // to this frame and removes them, with the characters they typed, from the
  // input the widgets will see. Input is taken in the order it came: a frame
  // is offered at most one press, once the widgets have had everything typed
  // before it, and nothing typed after it reaches them before the frame has
  // decided. A pattern without Shift or Alt also matches a press with it
  // held; Ctrl must agree. A press counts once: test the more specific
  // pattern first (Shift+Tab before Tab). Presses no frame takes reach the
  // widgets one frame late.
  int consume_key(int vk, unsigned mods = kModNone);
  // Keeps the input from this frame's press on (all of it when the frame
  // took the press) away from the widgets for another frame, which is
  // offered the same press again if it was not taken. Ask for a repaint:
  // waiting input brings no frames of its own.
  void hold_input();
  // Forgets what was typed and not yet handed to the widgets (characters and
  // key presses), for a window that starts afresh.
  void discard_typing();

  // Commands the inner size, applied after this frame.
  void set_inner_size(float width, float height);
  PointSize inner_size() const;
  float dpi_scale() const;  // physical pixels per logical point
  // The texture sizes the window's OpenGL context takes.
  TextureLimits texture_limits() const;
  double time() const;  // input time in seconds since the window started

  void request_repaint();
  void request_repaint_after(std::chrono::milliseconds delay);
  // For other threads; it stays valid (and does nothing) after the window is gone.
  RepaintPtr repaint_handle() const;

  // Makes ImGui's font texture anew before the next frame, after the
  // application changed ImGui's fonts (setup_fonts() asks for it). Glyphs a
  // frame adds to the atlas (fonts.h) reach the texture without this.
  void reload_fonts();

 private:
  WindowState& s_;
};

class WindowApp {
 public:
  virtual ~WindowApp() = default;
  // Once, right after the factory built the app, with the window, the OpenGL
  // context and the ImGui context in place (e.g. to load fonts).
  virtual void on_create(WindowContext&) {}
  // Each frame, before frame(); ImGui's frame has begun.
  virtual void pre_frame(WindowContext&) {}
  virtual void frame(WindowContext&) = 0;
  // Premultiplied by alpha; the window's transparent parts show through
  // where a transparent window clears with alpha below 255.
  virtual Rgba8 clear_color() const { return {0, 0, 0, 255}; }
  // After the window moved to a monitor of another DPI and took its new size;
  // never inside a frame (a change during one is passed on after it).
  virtual void on_dpi_changed(WindowContext&) {}
  // Before the window and the OpenGL context go (e.g. to delete textures).
  virtual void on_exit(WindowContext&) {}
};

using WindowAppFactory = std::function<std::unique_ptr<WindowApp>(WindowContext&)>;

// Opens the window, builds the app on this thread and runs the event loop
// until the window is closed or WM_QUIT arrives. False, after telling the
// user (unless silent_failure), when the window or its OpenGL context cannot
// be created.
bool run_window(const WindowOptions& options, const WindowAppFactory& create);

// Begins, inside a frame, the one Dear ImGui window that covers the whole
// client area without padding, border, background or scrolling by wheel:
// the app draws everything itself. End it with ImGui::End().
void begin_client_window(const char* id);

}  // namespace virtak
