#pragma once
// UTF-8 <-> UTF-16 at the Windows boundary.
#include <optional>
#include <string>
#include <string_view>

#include "base/unicode.h"

namespace virtak {

// The UTF-16 form of a UTF-8 text; c_str() adds the terminating 0 unit. A
// path the walk kept exact (WTF-8, base/unicode.h) gets its unpaired
// surrogates back, so opening, listing, icons and file details all reach the
// very name the file system gave.
inline std::wstring to_wide(std::string_view s) {
  std::u16string u = wtf8_to_utf16(s);
  return std::wstring(u.begin(), u.end());
}

inline std::string from_wide(std::wstring_view w) {
  return utf16_to_utf8_lossy(std::u16string_view(reinterpret_cast<const char16_t*>(w.data()), w.size()));
}

// None when the text holds an unpaired surrogate.
inline std::optional<std::string> from_wide_strict(std::wstring_view w) {
  return utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(w.data()), w.size()));
}

}  // namespace virtak
