#include "ui/common/window_runner_win.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_impl_opengl2.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_win32.h>
#include <imgui_internal.h>

#include "base/wide_win.h"
#include "ui/common/fonts.h"
#include "ui/common/gl_texture_win.h"
#include "ui/common/input_batch.h"

extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

namespace virtak {
namespace {

using Clock = std::chrono::steady_clock;

// Private: a repaint request, wParam the delay in milliseconds.
constexpr UINT kRepaintMessage = WM_APP + 0x2F1;
// After input, the frame that handles it and two more: ImGui settles hover,
// activation and similar state one or two frames after the event.
constexpr int kFramesAfterInput = 3;
// A frame that looks different from the one before is followed by another,
// so work ImGui finishes a frame later (a focus request, an opening popup)
// shows without waiting for input; bounded for drawings that never settle.
constexpr int kMaxSettleFrames = 4;

unsigned held_mods() {
  auto down = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
  return (down(VK_CONTROL) ? kModCtrl : 0u) | (down(VK_SHIFT) ? kModShift : 0u) | (down(VK_MENU) ? kModAlt : 0u);
}

DWORD window_style(const WindowOptions& o) {
  DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (!o.decorations) return style | WS_POPUP;
  style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  if (o.resizable) style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
  return style;
}

DWORD window_ex_style(const WindowOptions& o) {
  DWORD ex = o.taskbar ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
  if (o.always_on_top) ex |= WS_EX_TOPMOST;
  return ex;
}

ImU32 draw_data_hash(const ImDrawData* d) {
  ImU32 h = 0;
  for (const ImDrawList* list : d->CmdLists) {
    h = ImHashData(list->VtxBuffer.Data, static_cast<size_t>(list->VtxBuffer.size_in_bytes()), h);
    h = ImHashData(list->IdxBuffer.Data, static_cast<size_t>(list->IdxBuffer.size_in_bytes()), h);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      h = ImHashData(&cmd.ClipRect, sizeof(cmd.ClipRect), h);
      h = ImHashData(&cmd.TextureId, sizeof(cmd.TextureId), h);
    }
  }
  return h;
}

// A 32-bit icon with alpha from straight-alpha RGBA; null when the picture
// is empty or the system refuses it.
HICON icon_from_pixels(const RgbaImage& image) {
  if (image.width == 0 || image.height == 0 || image.pixels.size() != std::size_t{image.width} * image.height * 4) {
    return nullptr;
  }
  BITMAPV5HEADER h{};
  h.bV5Size = sizeof(h);
  h.bV5Width = static_cast<LONG>(image.width);
  h.bV5Height = -static_cast<LONG>(image.height);  // top-down rows
  h.bV5Planes = 1;
  h.bV5BitCount = 32;
  h.bV5Compression = BI_BITFIELDS;
  h.bV5RedMask = 0x00FF0000;
  h.bV5GreenMask = 0x0000FF00;
  h.bV5BlueMask = 0x000000FF;
  h.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (colour == nullptr) return nullptr;
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    out[i + 0] = image.pixels[i + 2];
    out[i + 1] = image.pixels[i + 1];
    out[i + 2] = image.pixels[i + 0];
    out[i + 3] = image.pixels[i + 3];
  }
  // The alpha channel decides; the mask only has to exist.
  HBITMAP mask = CreateBitmap(static_cast<int>(image.width), static_cast<int>(image.height), 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour;
  info.hbmMask = mask;
  HICON icon = mask != nullptr ? CreateIconIndirect(&info) : nullptr;
  DeleteObject(colour);
  if (mask != nullptr) DeleteObject(mask);
  return icon;
}

void show_failure(const WindowOptions& o) {
  if (o.silent_failure) return;
  std::wstring title = to_wide(o.title);
  MessageBoxW(nullptr, L"화면을 그릴 수 없습니다. 그래픽 드라이버(OpenGL)를 확인하세요.", title.c_str(),
              MB_OK | MB_ICONERROR);
}

}  // namespace

struct WindowState {
  WindowOptions options;
  WindowContext ctx{*this};
  HWND hwnd = nullptr;
  HICON pixel_icon = nullptr;  // made from options.icon_image; freed after the window
  HDC dc = nullptr;
  HGLRC gl = nullptr;
  bool gl3 = false;
  bool gl3_objects_made = false;  // by the OpenGL 3 backend's first NewFrame
  TextureLimits texture_limits;
  bool imgui_ready = false;
  std::unique_ptr<WindowApp> app;
  RepaintPtr repaint;
  std::shared_ptr<std::atomic<bool>> repaint_posted = std::make_shared<std::atomic<bool>>(false);

  int frames_due = 0;
  ImU32 last_drawing = 0;
  int settle_frames = 0;  // in a row, since the loop last waited
  std::optional<Clock::time_point> repaint_at;
  bool in_frame = false;
  bool in_size_move = false;
  bool destroyed = false;
  bool torn_down = false;

  bool focused = false;
  bool close_arrived = false;    // since the last frame began
  bool close_requested = false;  // seen by this frame
  bool close_cancelled = false;
  bool close_now = false;
  std::optional<PointSize> resize_to;
  bool fonts_dirty = false;
  // A DPI change that arrived while a frame held the font atlas.
  bool dpi_change_due = false;

  // Key presses no frame has been offered yet, oldest first: where each came
  // in ImGui's event numbering and the events it produced (its key-down and
  // the characters it typed).
  struct Press {
    KeyPress key;
    ImU32 at = 0;
    std::vector<ImU32> events;
  };
  std::deque<Press> presses;
  bool chars_follow_press = false;
  // The current frame: the events from `cut` on sit out of ImGui's queue in
  // `held`; `offered` is the press the frame may take (the oldest one, once
  // everything before it has been applied).
  ImVector<ImGuiInputEvent> held;
  ImU32 cut = 0;
  std::vector<KeyPress> offered;
  bool hold_asked = false;         // by the current frame
  std::optional<ImU32> hold_from;  // asked by the last frame: input from here on waits

  bool create_window();
  bool create_gl();
  bool init_imgui();
  void teardown();
  void run_loop();
  void draw_frame();
  void render();
  void hold_input();
  void offer_press();
  void release_input();
  void discard_typing();
  void record_input(UINT msg, WPARAM w, ImU32 first_event, ImU32 end_event);
  void apply_inner_size(PointSize size);
  UINT dpi() const { return hwnd ? std::max(GetDpiForWindow(hwnd), 1u) : 96u; }
  float scale() const { return static_cast<float>(dpi()) / 96.0f; }
  void want_frames(int n) { frames_due = std::max(frames_due, n); }
  void repaint_after(std::chrono::milliseconds delay);
  LRESULT handle(UINT msg, WPARAM w, LPARAM l);
  static LRESULT CALLBACK wnd_proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
};

// ---- WindowContext ----

HWND WindowContext::hwnd() const { return s_.hwnd; }
bool WindowContext::focused() const { return s_.focused; }
bool WindowContext::close_requested() const { return s_.close_requested && !s_.close_cancelled; }
void WindowContext::cancel_close() { s_.close_cancelled = true; }
void WindowContext::close() { s_.close_now = true; }
int WindowContext::consume_key(int vk, unsigned mods) { return take_presses(s_.offered, vk, mods); }
void WindowContext::hold_input() { s_.hold_asked = true; }
void WindowContext::discard_typing() { s_.discard_typing(); }
void WindowContext::set_inner_size(float width, float height) { s_.resize_to = PointSize{width, height}; }
float WindowContext::dpi_scale() const { return s_.scale(); }
TextureLimits WindowContext::texture_limits() const { return s_.texture_limits; }
double WindowContext::time() const { return ImGui::GetTime(); }
void WindowContext::request_repaint() { s_.want_frames(1); }
void WindowContext::request_repaint_after(std::chrono::milliseconds delay) { s_.repaint_after(delay); }
RepaintPtr WindowContext::repaint_handle() const { return s_.repaint; }
void WindowContext::reload_fonts() { s_.fonts_dirty = true; }

PointSize WindowContext::inner_size() const {
  RECT r{};
  GetClientRect(s_.hwnd, &r);
  float k = s_.scale();
  return {static_cast<float>(r.right - r.left) / k, static_cast<float>(r.bottom - r.top) / k};
}

// ---- window and drawing context ----

bool WindowState::create_window() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  std::wstring cls = to_wide(options.class_name);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_OWNDC;  // one DC for the OpenGL context's whole life
  wc.lpfnWndProc = wnd_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  if (options.icon_resource != 0) {
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(options.icon_resource));
    wc.hIconSm = wc.hIcon;
  }
  wc.lpszClassName = cls.c_str();
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

  DWORD style = window_style(options);
  DWORD ex = window_ex_style(options);
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (options.position) {
    x = options.position->x;
    y = options.position->y;
  } else if (!options.decorations) {
    x = y = 0;  // centred below, once the size is known
  }
  std::wstring title = to_wide(options.title);
  // Created at a nominal size: the real one depends on the DPI of the monitor
  // the window lands on, known only once it exists.
  hwnd = CreateWindowExW(ex, cls.c_str(), title.c_str(), style, x, y, 100, 100, nullptr, nullptr, instance, this);
  if (hwnd == nullptr) return false;
  if (options.icon_image) pixel_icon = icon_from_pixels(*options.icon_image);
  if (pixel_icon != nullptr) {
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(pixel_icon));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(pixel_icon));
  }
  apply_inner_size(options.inner_size);
  if (!options.position && !options.decorations) {
    RECT work{}, r{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(hwnd, &r);
    SetWindowPos(hwnd, nullptr, work.left + (work.right - work.left - (r.right - r.left)) / 2,
                 work.top + (work.bottom - work.top - (r.bottom - r.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (options.transparent) ImGui_ImplWin32_EnableAlphaCompositing(hwnd);
  return true;
}

bool WindowState::create_gl() {
  dc = GetDC(hwnd);
  if (dc == nullptr) return false;
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof(pfd);
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  if (options.transparent) pfd.dwFlags |= PFD_SUPPORT_COMPOSITION;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 32;
  pfd.cAlphaBits = options.transparent ? 8 : 0;
  pfd.iLayerType = PFD_MAIN_PLANE;
  int format = ChoosePixelFormat(dc, &pfd);
  if (format == 0 || !SetPixelFormat(dc, format, &pfd)) return false;
  gl = wglCreateContext(dc);
  return gl != nullptr && wglMakeCurrent(dc, gl);
}

bool WindowState::init_imgui() {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  if (!ImGui_ImplWin32_InitForOpenGL(hwnd)) return false;
  imgui_ready = true;
  // The OpenGL 3 backend needs vertex arrays and GLSL 1.30; older drivers
  // (Windows' own OpenGL 1.1 among them) get the fixed-function backend.
  int major = 0;
  if (const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION))) std::sscanf(version, "%d", &major);
  texture_limits = current_texture_limits();
  gl3 = major >= 3 && ImGui_ImplOpenGL3_Init(nullptr);
  return gl3 || ImGui_ImplOpenGL2_Init();
}

void WindowState::teardown() {
  if (torn_down) return;
  torn_down = true;
  if (repaint) repaint->attach(nullptr);
  if (gl != nullptr) wglMakeCurrent(dc, gl);
  if (app) {
    app->on_exit(ctx);
    app.reset();
  }
  if (ImGui::GetCurrentContext() != nullptr) {
    ImGuiIO& io = ImGui::GetIO();
    if (io.BackendRendererUserData != nullptr) {
      if (gl3) {
        ImGui_ImplOpenGL3_Shutdown();
      } else {
        ImGui_ImplOpenGL2_Shutdown();
      }
    }
    if (io.BackendPlatformUserData != nullptr) ImGui_ImplWin32_Shutdown();
    imgui_ready = false;
    drop_ui_fonts();
    ImGui::DestroyContext();
  }
  if (gl != nullptr) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(gl);
    gl = nullptr;
  }
  if (dc != nullptr && hwnd != nullptr) ReleaseDC(hwnd, dc);
  dc = nullptr;
}

void WindowState::apply_inner_size(PointSize size) {
  UINT d = dpi();
  float k = static_cast<float>(d) / 96.0f;
  RECT r{0, 0, static_cast<LONG>(std::lround(size.width * k)), static_cast<LONG>(std::lround(size.height * k))};
  // The style is read back: the appearance code may have changed it since.
  AdjustWindowRectExForDpi(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)), d);
  SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowState::repaint_after(std::chrono::milliseconds delay) {
  if (delay.count() <= 0) {
    want_frames(1);
    return;
  }
  Clock::time_point at = Clock::now() + delay;
  if (!repaint_at || at < *repaint_at) repaint_at = at;
}

// ---- keyboard ----

void WindowState::record_input(UINT msg, WPARAM w, ImU32 first_event, ImU32 end_event) {
  // The ids of the events this message added that a taken press removes: the
  // key itself, never the modifier state the backend sends along with it.
  auto added = [&](auto keep) {
    std::vector<ImU32> ids;
    const ImVector<ImGuiInputEvent>& queue = ImGui::GetCurrentContext()->InputEventsQueue;
    for (const ImGuiInputEvent& e : queue) {
      if (e.EventId >= first_event && e.EventId < end_event && keep(e)) ids.push_back(e.EventId);
    }
    return ids;
  };
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      presses.push_back({{static_cast<int>(w), held_mods()}, first_event, added([](const ImGuiInputEvent& e) {
                           return e.Type == ImGuiInputEventType_Key && !(e.Key.Key & ImGuiMod_Mask_);
                         })});
      // TranslateMessage posts a key's characters right behind it, ahead of
      // any other key message.
      chars_follow_press = true;
      want_frames(kFramesAfterInput);  // also a repeat ImGui filtered out may be taken
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      chars_follow_press = false;
      break;
    case WM_CHAR:
      if (chars_follow_press && !presses.empty()) {
        std::vector<ImU32> ids = added([](const ImGuiInputEvent& e) { return e.Type == ImGuiInputEventType_Text; });
        presses.back().events.insert(presses.back().events.end(), ids.begin(), ids.end());
      }
      break;
  }
}

// ImGui applies its queued input at the start of a frame, before the frame's
// code can say which presses it takes. So each frame is offered at most the
// oldest press, and only once ImGui has applied everything typed before it;
// the press and everything after it sit out the frame and come back after
// it (without the press when the frame took it). A frame therefore acts on a
// key with the text typed ahead of it in place, and nothing typed after the
// key has reached the widgets yet.
void WindowState::hold_input() {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  if (hold_from) {
    cut = *hold_from;
  } else if (!presses.empty()) {
    cut = presses.front().at;
  } else {
    cut = g.InputEventsNextEventId;
  }
  hold_from.reset();
  hold_asked = false;
  chars_follow_press = false;
  hold_events_from(g.InputEventsQueue, cut, held);
}

void WindowState::offer_press() {
  offered.clear();
  if (!presses.empty() && presses.front().at == cut &&
      applied_before(ImGui::GetCurrentContext()->InputEventsQueue, cut)) {
    offered.push_back(presses.front().key);
  }
}

void WindowState::release_input() {
  std::vector<ImU32> dropped;
  // A press offered to a frame that asked the input to wait is offered again.
  if (!offered.empty() && (offered.front().taken || !hold_asked)) {
    if (offered.front().taken) dropped = presses.front().events;
    presses.pop_front();
  }
  offered.clear();
  if (hold_asked) hold_from = cut;
  put_back_events(ImGui::GetCurrentContext()->InputEventsQueue, held, cut, dropped);
}

void WindowState::discard_typing() {
  presses.clear();
  offered.clear();
  chars_follow_press = false;
  ImGuiContext& g = *ImGui::GetCurrentContext();
  drop_typing(g.InputEventsQueue);
  drop_typing(held);
  // Characters this frame's NewFrame already took for the widgets.
  g.IO.InputQueueCharacters.resize(0);
}

// ---- frames ----

void WindowState::draw_frame() {
  if (fonts_dirty) {
    fonts_dirty = false;
    if (gl3) {
      // Before the first frame the backend's device objects, made below,
      // make the font texture themselves; one made here too would be lost.
      if (gl3_objects_made) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
      }
    } else {
      ImGui_ImplOpenGL2_DestroyFontsTexture();
      ImGui_ImplOpenGL2_CreateFontsTexture();
    }
  }
  close_requested = close_arrived;
  close_arrived = false;
  close_cancelled = false;
  hold_input();
  if (gl3) {
    ImGui_ImplOpenGL3_NewFrame();
    gl3_objects_made = true;
  } else {
    ImGui_ImplOpenGL2_NewFrame();
  }
  ImGui_ImplWin32_NewFrame();
  // The backend has the font pixels on the GPU by now; the atlas keeps its
  // one-byte copy for the glyphs frames add, not the four-byte one.
  if (ImFontAtlas& atlas = *ImGui::GetIO().Fonts; atlas.TexID != ImTextureID{} && atlas.TexPixelsRGBA32 != nullptr) {
    IM_FREE(atlas.TexPixelsRGBA32);
    atlas.TexPixelsRGBA32 = nullptr;
  }
  ImGui::NewFrame();
  offer_press();
  in_frame = true;
  app->pre_frame(ctx);
  app->frame(ctx);
  in_frame = false;
  if (destroyed) {  // someone destroyed the window from the frame after all
    ImGui::EndFrame();
    teardown();
    return;
  }
  ImGui::Render();
  render();
  ImU32 drawing = draw_data_hash(ImGui::GetDrawData());
  if (drawing != last_drawing && settle_frames < kMaxSettleFrames) {
    ++settle_frames;
    want_frames(1);
  }
  last_drawing = drawing;
  release_input();
  // Trickled input left in the queue, and presses not offered yet, need
  // frames of their own; input asked to wait comes with the frame's repaint.
  if (!hold_from && (ImGui::GetCurrentContext()->InputEventsQueue.Size > 0 || !presses.empty())) want_frames(1);
  // Rendering has unlocked the atlas: the app may rebake its fonts now,
  // and glyphs that found no room in it get some.
  if (std::exchange(dpi_change_due, false)) app->on_dpi_changed(ctx);
  if (rebuild_ui_fonts_if_due()) {
    fonts_dirty = true;
    want_frames(1);
  }

  if (close_requested && !close_cancelled) close_now = true;
  close_requested = false;
  if (resize_to) {
    PointSize size = *resize_to;
    resize_to.reset();
    apply_inner_size(size);
  }
  if (close_now) DestroyWindow(hwnd);
}

void WindowState::render() {
  RECT r{};
  GetClientRect(hwnd, &r);
  glViewport(0, 0, r.right - r.left, r.bottom - r.top);
  // Stored premultiplied, which is what a composited surface holds; ImGui's
  // straight-alpha blending on top of it keeps the surface premultiplied.
  Rgba8 c = app->clear_color();
  glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // Glyphs this frame added to the atlas, before the text that uses them.
  if (std::optional<PixelRect> changed = take_ui_font_changes()) {
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    update_alpha_texture(atlas.TexID, atlas.TexPixelsAlpha8, atlas.TexWidth, *changed);
  }
  if (gl3) {
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  } else {
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
  }
  SwapBuffers(dc);
}

void WindowState::run_loop() {
  for (;;) {
    if (frames_due == 0) {
      DWORD timeout = INFINITE;
      if (repaint_at) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(*repaint_at - Clock::now()).count();
        timeout = static_cast<DWORD>(std::clamp<long long>(left, 0, 0x7FFFFFFF));
      }
      if (timeout != 0) MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      settle_frames = 0;
    }
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) return;
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    if (destroyed) return;
    if (repaint_at && Clock::now() >= *repaint_at) {
      repaint_at.reset();
      want_frames(1);
    }
    if (frames_due > 0) {
      --frames_due;
      draw_frame();
      if (destroyed) return;
    }
  }
}

// ---- messages ----

LRESULT CALLBACK WindowState::wnd_proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_NCCREATE) {
    auto* state = static_cast<WindowState*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    state->hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  }
  auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return state ? state->handle(msg, w, l) : DefWindowProcW(hwnd, msg, w, l);
}

LRESULT WindowState::handle(UINT msg, WPARAM w, LPARAM l) {
  if (imgui_ready) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ImU32 first = g.InputEventsNextEventId;
    LRESULT r = ImGui_ImplWin32_WndProcHandler(hwnd, msg, w, l);
    ImU32 end = g.InputEventsNextEventId;
    if (end != first) want_frames(kFramesAfterInput);
    record_input(msg, w, first, end);
    if (r) return r;
  }
  switch (msg) {
    case WM_SETFOCUS:
      focused = true;
      want_frames(1);
      break;
    case WM_KILLFOCUS:
      focused = false;
      want_frames(1);
      break;
    case WM_ACTIVATE: {
      LRESULT r = DefWindowProcW(hwnd, msg, w, l);  // gives the focus on activation
      focused = LOWORD(w) != WA_INACTIVE && GetFocus() == hwnd;
      want_frames(1);
      return r;
    }
    case WM_CLOSE:
      close_arrived = true;
      want_frames(1);
      return 0;
    case WM_DESTROY:
      destroyed = true;
      if (!in_frame) teardown();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      want_frames(1);
      // A move or size loop of the system runs its own message loop.
      if (in_size_move && app && !in_frame) draw_frame();
      return 0;
    }
    case WM_SIZE:
      want_frames(1);
      if (in_size_move && app && !in_frame) draw_frame();
      return 0;
    case WM_ENTERSIZEMOVE:
      in_size_move = true;
      break;
    case WM_EXITSIZEMOVE:
      in_size_move = false;
      break;
    case WM_GETMINMAXINFO:
      if (options.min_inner_size) {
        UINT d = dpi();
        float k = static_cast<float>(d) / 96.0f;
        RECT r{0, 0, static_cast<LONG>(std::lround(options.min_inner_size->width * k)),
               static_cast<LONG>(std::lround(options.min_inner_size->height * k))};
        AdjustWindowRectExForDpi(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                                 static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)), d);
        auto* info = reinterpret_cast<MINMAXINFO*>(l);
        info->ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      const RECT* r = reinterpret_cast<const RECT*>(l);
      SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      // A frame in progress (the change came from one of its window calls)
      // holds the font atlas until it has rendered.
      if (in_frame) {
        dpi_change_due = true;
      } else if (app) {
        app->on_dpi_changed(ctx);
      }
      want_frames(1);
      return 0;
    }
    case WM_SYSCOMMAND:
      if ((w & 0xFFF0) == SC_KEYMENU) return 0;  // Alt alone would open the window menu
      break;
    case kRepaintMessage:
      if (w == 0) {
        repaint_posted->store(false);
        want_frames(1);
      } else {
        repaint_after(std::chrono::milliseconds(w));
      }
      return 0;
  }
  return DefWindowProcW(hwnd, msg, w, l);
}

// ---- entry ----

bool run_window(const WindowOptions& options, const WindowAppFactory& create) {
  WindowState s;
  s.options = options;
  s.repaint = options.repaint ? options.repaint : std::make_shared<RepaintHandle>();
  if (!s.create_window()) {
    show_failure(options);
    return false;
  }
  if (!s.create_gl() || !s.init_imgui()) {
    DestroyWindow(s.hwnd);  // tears down what exists
    if (s.pixel_icon != nullptr) DestroyIcon(s.pixel_icon);
    show_failure(options);
    return false;
  }
  HWND hwnd = s.hwnd;
  auto posted = s.repaint_posted;
  s.repaint->attach([hwnd, posted](std::chrono::milliseconds delay) {
    if (delay.count() > 0) {
      PostMessageW(hwnd, kRepaintMessage, static_cast<WPARAM>(std::min<long long>(delay.count(), 0x7FFFFFFF)), 0);
    } else if (!posted->exchange(true)) {
      PostMessageW(hwnd, kRepaintMessage, 0, 0);
    }
  });
  s.focused = GetFocus() == hwnd;

  s.app = create(s.ctx);
  if (!s.app) {
    DestroyWindow(hwnd);
    if (s.pixel_icon != nullptr) DestroyIcon(s.pixel_icon);
    return true;
  }
  s.app->on_create(s.ctx);
  // The first frame is drawn before the window shows, so it never shows empty.
  s.draw_frame();
  if (!s.destroyed && options.visible) ShowWindow(hwnd, SW_SHOW);
  if (!s.destroyed) s.run_loop();
  if (!s.destroyed) DestroyWindow(hwnd);
  s.teardown();
  if (s.pixel_icon != nullptr) DestroyIcon(s.pixel_icon);
  return true;
}

void begin_client_window(const char* id) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::Begin(id, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleVar(3);
}

}  // namespace virtak
