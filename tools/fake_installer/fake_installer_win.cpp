// Test-only stand-in for a downloaded installer: writes the command line it
// was started with (UTF-8) to "<its own path>.args" and exits.
#include <windows.h>

#include <string>

#include "base/module_path_win.h"
#include "base/wide_win.h"

int wmain() {
  std::wstring self = virtak::module_path();
  if (self.empty()) return 1;
  std::string line = virtak::from_wide(GetCommandLineW());
  HANDLE h =
      CreateFileW((self + L".args").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  DWORD put = 0;
  BOOL ok = WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &put, nullptr);
  CloseHandle(h);
  return ok ? 0 : 1;
}
