#include "core/shell_win.h"

#include "core/messages.h"
#include "core/shell_requests.h"

namespace virtak {

std::atomic<HWND> SHELL_HWND{nullptr};

void post_reload_hotkey() {
  if (HWND hwnd = SHELL_HWND.load()) PostMessageW(hwnd, WM_RELOAD_HOTKEY, 0, 0);
}

void on_tray_command(HWND /*hwnd*/, unsigned id) {
  if (id == ID_QUIT) {
    // Nothing is saved on the way out; the index lives only in memory.
    ExitProcess(0);
  }
}

LRESULT CALLBACK shell_wnd_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_COMMAND:
      on_tray_command(hwnd, LOWORD(wparam));
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

void shell_thread_main() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = shell_wnd_proc;
  wc.hInstance = instance;
  wc.lpszClassName = kShellClass;
  RegisterClassW(&wc);
  // A top-level window, not message-only: it must hear "TaskbarCreated".
  HWND hwnd = CreateWindowExW(0, kShellClass, kShellTitle, 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  SHELL_HWND.store(hwnd);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

}  // namespace virtak
