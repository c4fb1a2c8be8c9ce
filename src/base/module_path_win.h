#pragma once
#include <windows.h>

#include <string>

namespace virtak {

// The running executable's full path; empty when it cannot be determined.
// The buffer grows past MAX_PATH for programs installed in long paths.
inline std::wstring module_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace virtak
