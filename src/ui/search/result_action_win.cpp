#include "ui/search/result_action_win.h"

#include <cstring>
#include <string>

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
  const ResultAction action = decide_action(item, alternative);
  switch (action.kind) {
    case ActionKind::None:
      break;
    case ActionKind::Open:
    case ActionKind::OpenWeb:
      shell_open(action.text);
      break;
    case ActionKind::Reveal:
      reveal_in_explorer(action.text);
      break;
    case ActionKind::Copy:
      copy_to_clipboard(owner, action.text);
      break;
    case ActionKind::Settings:
      open_settings();
      break;
    case ActionKind::Quit:
      // The process ends on the shell window's thread; the window still
      // resets and hides after this.
      request_quit();
      break;
    case ActionKind::Reindex:
      request_reindex();
      break;
  }
}

}  // namespace virtak
