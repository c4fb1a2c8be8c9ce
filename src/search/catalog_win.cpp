#include <windows.h>

#include <string>

#include "core/wide_win.h"
#include "search/catalog.h"
#include "search/dir_source_win.h"

namespace virtak {
namespace {

// The running executable; empty when it cannot be determined. Grows the
// buffer past MAX_PATH for programs installed in long paths.
std::string own_executable_path() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) {
      buf.resize(n);
      return from_wide(buf);
    }
    if (buf.size() >= 32768) return {};
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

AppCatalog app_catalog() {
  WinDirectorySource source;
  return app_catalog(source, process_env(), own_executable_path());
}

}  // namespace virtak
