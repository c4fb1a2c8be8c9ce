/*
 * Builds the General page's hot-key texts: the fixed list of key names, and a status line chosen
 * by status.hotkey_ok.
 */
#include "ui/settings/general_page.h"

#include "core/hotkey.h"

namespace virtak {

std::vector<std::string> hotkey_keys() {
  std::vector<std::string> keys{"Space"};
  // emplace_back(1, c) makes a one-character string from each letter and digit.
  for (char c = 'A'; c <= 'Z'; ++c) keys.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) keys.emplace_back(1, c);
  for (int f = 1; f <= 12; ++f) keys.push_back("F" + std::to_string(f));
  keys.emplace_back("`");
  return keys;
}

StatusLine hotkey_status(const Status& status, const Hotkey& hotkey, const SettingsPalette& palette) {
  if (status.hotkey_ok) return {hotkey_label(hotkey) + " 로 어디서든 Virtak를 열고 닫습니다.", palette.weak_text};
  return {"단축키를 등록하지 못했습니다. 다른 프로그램이 사용 중이면 다른 조합을 선택하세요.", kWarningOrange};
}

// True only when all four modifier flags are off.
bool wants_modifier_advice(const Hotkey& hotkey) { return !hotkey.ctrl && !hotkey.alt && !hotkey.shift && !hotkey.win; }

}  // namespace virtak
