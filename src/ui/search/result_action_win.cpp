#include "ui/search/result_action_win.h"

#include <cstring>
#include <functional>
#include <string>

#include "base/threads.h"
#include "base/wide_win.h"
#include "core/shell_open_win.h"
#include "core/window_control_win.h"
#include "ui/search/result_action.h"

namespace virtak {
namespace {

// Puts `text` on the clipboard as Unicode text; an empty text too. Another
// program may hold the clipboard for a moment, so opening it is retried.
void copy_to_clipboard(HWND owner, const std::string& text) {
  const std::wstring wide = to_wide(text);
  bool open = false;
  for (int attempt = 0; attempt < 10 && !open; ++attempt) {
    open = OpenClipboard(owner) != 0;
    if (!open) Sleep(10);
  }
  if (!open) return;
  EmptyClipboard();
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* target = GlobalLock(memory)) {
      std::memcpy(target, wide.c_str(), bytes);
      GlobalUnlock(memory);
      // The clipboard owns the memory once it takes it.
      if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

}  // namespace

void perform_result_action(HWND owner, const ResultItem& item, bool alternative) {
  ActionIo io;
  io.in_background = [](std::function<void()> job) {
    // Without a thread to spare it runs here: late is better than never.
    if (!try_spawn_detached(job)) job();
  };
  io.open = [](const std::string& target) { shell_open(target); };
  io.reveal = [](const std::string& path) { reveal_in_explorer(path); };
  io.copy = [owner](const std::string& text) { copy_to_clipboard(owner, text); };
  io.open_settings = [] { open_settings(); };
  io.quit = [] { request_quit(); };
  io.reindex = [] { request_reindex(); };
  carry_out(decide_action(item, alternative), io);
}

}  // namespace virtak
