/*
 * Keeps the current user's Run entry in the registry in step with the start-with-Windows setting:
 * set_autostart writes or removes the value, and autostart_registered reports whether it exists
 * with a string type.
 */
#include "core/autostart_win.h"

#include <windows.h>

#include <string>

#include "base/module_path_win.h"
#include "base/wide_win.h"

namespace virtak {
namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

}  // namespace

void set_autostart(bool on) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  // The two older value names are removed on each call, on or off, so only the current value can
  // remain.
  RegDeleteValueW(key, L"Yorrendaile");
  RegDeleteValueW(key, L"Morvalinte");
  if (on) {
    std::wstring path = module_path();
    if (!path.empty()) {
      // Unpaired surrogates become U+FFFD, as everywhere else.
      std::wstring value = L"\"" + to_wide(from_wide(path)) + L"\"";
      RegSetValueExW(key, L"Virtak", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
  } else {
    RegDeleteValueW(key, L"Virtak");
  }
  RegCloseKey(key);
}

bool autostart_registered() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  LONG rc = RegQueryValueExW(key, L"Virtak", nullptr, &type, nullptr, nullptr);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ);
}

}  // namespace virtak
