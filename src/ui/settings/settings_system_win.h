#pragma once
// The settings window's few direct uses of the system: the clipboard and the
// folder picker.
#include <windows.h>

#include <optional>
#include <string>

namespace virtak {

// The Unicode text on the clipboard, as it is (the caller cleans it up);
// none when the clipboard is busy or holds no text.
std::optional<std::string> read_clipboard_text();

// The native folder picker titled "폴더 선택", modal to `owner`; none when
// the user cancels.
std::optional<std::string> pick_folder(HWND owner);

}  // namespace virtak
