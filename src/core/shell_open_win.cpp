#include "core/shell_open_win.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "base/wide_win.h"
#include "core/shell_open.h"

namespace virtak {

void shell_open(std::string_view target, std::optional<std::string_view> parameters) {
  std::wstring wide = to_wide(target);
  std::wstring wide_parameters = parameters ? to_wide(*parameters) : std::wstring();
  // The shell may hand the target to extensions that need an apartment; a
  // thread that already has one keeps it (RPC_E_CHANGED_MODE is not undone).
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  ShellExecuteW(nullptr, L"open", wide.c_str(), parameters ? wide_parameters.c_str() : nullptr, nullptr, SW_SHOWNORMAL);
  if (SUCCEEDED(com)) CoUninitialize();
}

void reveal_in_explorer(std::string_view path) {
  if (std::optional<std::string> parameters = reveal_parameters(path)) shell_open("explorer.exe", *parameters);
}

}  // namespace virtak
