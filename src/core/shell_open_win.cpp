#include "core/shell_open_win.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "core/wide_win.h"

namespace virtak {

void shell_open(std::string_view target) {
  std::wstring wide = to_wide(target);
  ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace virtak
