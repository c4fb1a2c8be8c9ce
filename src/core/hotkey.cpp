/*
 * Maps the key names kept in the settings to Windows virtual-key codes and builds the text shown
 * for a hotkey.
 */
#include "core/hotkey.h"

#include <charconv>

namespace virtak {

std::optional<std::uint32_t> hotkey_vk(std::string_view key) {
  // Letters are upper-cased because a letter's key code equals its uppercase ASCII code; digits
  // use their ASCII codes.
  if (key == "`") return 0xC0;
  if (key == "Space") return 0x20;
  if (key.size() == 1) {
    char c = key[0];
    if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint32_t>(c);
    return std::nullopt;
  }
  // F1..F12 map to consecutive codes: "F5" gives 0x6F + 5 = 0x74. "F+5" is accepted too, while
  // "F0", "F13" or trailing text give none.
  if (key.size() >= 2 && key[0] == 'F') {
    std::string_view digits = key.substr(1);
    if (digits[0] == '+') digits.remove_prefix(1);
    std::uint32_t n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (n >= 1 && n <= 12) return 0x6F + n;
  }
  return std::nullopt;
}

std::string hotkey_label(const Hotkey& h) {
  std::string out;
  auto add = [&](std::string_view part) {
    if (!out.empty()) out += " + ";
    out += part;
  };
  if (h.ctrl) add("Ctrl");
  if (h.alt) add("Alt");
  if (h.shift) add("Shift");
  if (h.win) add("Win");
  // With no modifiers the key name stands alone, with no separator.
  if (out.empty()) return h.key;
  out += " + ";
  out += h.key;
  return out;
}

bool hotkey_equals(const Hotkey& a, const Hotkey& b) { return a == b; }

}  // namespace virtak
