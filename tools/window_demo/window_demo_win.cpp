// Test-only program for the window runner's end-to-end test: a 720x56 bar
// with one text field, drawn by the runner the way the search bar is.
//
//   window_demo STATE_FILE [--system-fonts]
//
// With --system-fonts the field draws in the program's own fonts (those of
// the search bar, from the Windows fonts folder) with a Korean hint, and the
// state tells the font texture's size. Escape clears the text, and on an empty text hides the window; Enter and
// Ctrl+Enter are counted; F5 starts and F6 stops a thread that asks for a
// repaint every 500 ms; F7 toggles each frame asking for the next one 250 ms
// later; a close request is counted and cancelled; presses of
// those keys that ImGui still sees count as leaked. Each frame replaces
// STATE_FILE with a JSON record of the state.
#include <windows.h>

#include <GL/gl.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>
#include <nlohmann/json.hpp>

#include "base/platform.h"
#include "base/wide_win.h"
#include "ui/common/fonts_win.h"
#include "ui/common/window_runner_win.h"

namespace {

using namespace virtak;

class Ticker {
 public:
  ~Ticker() { stop(); }
  void start(RepaintPtr repaint) {
    if (thread_.joinable()) return;
    stop_ = false;
    thread_ = std::thread([this, repaint] {
      std::unique_lock<std::mutex> lock(mutex_);
      while (!cv_.wait_for(lock, std::chrono::milliseconds(500), [this] { return stop_; })) {
        ++ticks;
        repaint->request();
      }
    });
  }
  void stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  bool running() const { return thread_.joinable(); }
  std::atomic<int> ticks{0};

 private:
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stop_ = false;
};

class DemoApp : public WindowApp {
 public:
  DemoApp(std::string state_path, bool system_fonts)
      : state_path_(std::move(state_path)), system_fonts_(system_fonts) {}

  void on_create(WindowContext& ctx) override {
    if (system_fonts_) setup_fonts(ctx);
  }
  void on_dpi_changed(WindowContext& ctx) override {
    if (system_fonts_) setup_fonts(ctx);
  }

  Rgba8 clear_color() const override { return {0, 0, 0, 0}; }
  void on_exit(WindowContext&) override { ticker_.stop(); }

  void frame(WindowContext& ctx) override {
    ++frames_;
    if (ctx.close_requested()) {
      ctx.cancel_close();
      ++close_requests_;
    }
    ctrl_enters_ += ctx.consume_key(VK_RETURN, kModCtrl);
    enters_ += ctx.consume_key(VK_RETURN);
    int escapes = ctx.consume_key(VK_ESCAPE);
    if (ctx.consume_key(VK_F5) > 0) ticker_.start(ctx.repaint_handle());
    if (ctx.consume_key(VK_F6) > 0) ticker_.stop();
    if (ctx.consume_key(VK_F7) % 2 == 1) pulse_ = !pulse_;
    if (pulse_) ctx.request_repaint_after(std::chrono::milliseconds(250));
    // What the widgets would see of the keys taken above: nothing.
    for (ImGuiKey k : {ImGuiKey_Enter, ImGuiKey_KeypadEnter, ImGuiKey_Escape, ImGuiKey_F5, ImGuiKey_F6, ImGuiKey_F7}) {
      if (ImGui::IsKeyPressed(k, false)) ++leaked_;
    }
    for (ImWchar c : ImGui::GetIO().InputQueueCharacters) {
      if (c == '\r' || c == 0x1B) ++leaked_;
    }
    for (int i = 0; i < escapes; ++i) {
      if (!text_.empty()) {
        text_.clear();
        // An active field ignores changes to its buffer, and one deactivated
        // by code writes its last text back at its next draw.
        ImGui::ClearActiveID();
        ImGui::GetCurrentContext()->InputTextDeactivatedState.ClearFreeMemory();
        want_focus_ = true;
      } else {
        ShowWindow(ctx.hwnd(), SW_HIDE);
      }
    }

    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->Pos);
    ImGui::SetNextWindowSize(vp->Size);
    ImGui::Begin("demo", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::GetBackgroundDrawList()->AddRectFilled(vp->Pos, ImVec2(vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y),
                                                  to_imcolor(24, 24, 25, 200));
    ImGui::SetCursorPos(ImVec2(50, 18));
    if (want_focus_ || !field_active_) ImGui::SetKeyboardFocusHere();
    want_focus_ = false;
    ImGui::SetNextItemWidth(vp->Size.x - 94);
    if (system_fonts_) {
      ImGui::PushFont(ui_font(22));
      prepare_field_glyphs(ImGui::GetFont(), text_, kKoreanHint);
    }
    ImGui::InputTextWithHint("##query", system_fonts_ ? kKoreanHint : "type here", &text_);
    if (system_fonts_) ImGui::PopFont();
    field_active_ = ImGui::IsItemActive();
    ImGui::End();
    write_state(ctx);
  }

 private:
  void write_state(WindowContext& ctx) {
    PointSize inner = ctx.inner_size();
    nlohmann::json j = {
        {"frames", frames_},
        {"text", text_},
        {"enter", enters_},
        {"ctrl_enter", ctrl_enters_},
        {"close_requests", close_requests_},
        {"leaked", leaked_},
        {"focused", ctx.focused()},
        {"field_active", field_active_},
        {"visible", IsWindowVisible(ctx.hwnd()) != FALSE},
        {"ticker", ticker_.running()},
        {"ticks", ticker_.ticks.load()},
        {"pulse", pulse_},
        {"inner", {inner.width, inner.height}},
        {"dpi_scale", ctx.dpi_scale()},
        {"renderer", ImGui::GetIO().BackendRendererName},
        {"font_texture", {ImGui::GetIO().Fonts->TexWidth, ImGui::GetIO().Fonts->TexHeight}},
        {"textures", live_textures()},
        {"time", ctx.time()},
    };
    std::string tmp = state_path_ + ".tmp";
    if (write_file(tmp, j.dump())) replace_file(tmp, state_path_);
  }

  // Texture names are handed out from 1 on; one made and never deleted
  // stays alive with nothing drawing from it.
  static int live_textures() {
    int n = 0;
    for (GLuint name = 1; name <= 256; ++name) n += glIsTexture(name) ? 1 : 0;
    return n;
  }

  static constexpr const char* kKoreanHint = "여기에 입력";
  std::string state_path_;
  bool system_fonts_ = false;
  std::string text_;
  long long frames_ = 0;
  int enters_ = 0, ctrl_enters_ = 0, close_requests_ = 0, leaked_ = 0;
  bool want_focus_ = true;
  bool field_active_ = false;
  bool pulse_ = false;
  Ticker ticker_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool system_fonts = argc == 3 && std::wstring_view(argv[2]) == L"--system-fonts";
  if (argc != 2 && !system_fonts) {
    std::fprintf(stderr, "usage: window_demo STATE_FILE [--system-fonts]\n");
    return 2;
  }
  std::string state_path = from_wide(argv[1]);
  WindowOptions o;
  o.title = "VirtakRunnerDemo";
  o.class_name = "VirtakRunnerDemoWnd";
  o.position = POINT{100, 100};
  o.inner_size = {720, 56};
  o.resizable = false;
  o.transparent = true;
  o.decorations = false;
  o.taskbar = false;
  o.always_on_top = true;
  bool ok = run_window(o, [&](WindowContext&) { return std::make_unique<DemoApp>(state_path, system_fonts); });
  return ok ? 0 : 1;
}
