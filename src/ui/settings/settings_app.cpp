/*
 * Gives each settings page its title and picks the page the window opens on from the command-line
 * arguments.
 */
#include "ui/settings/settings_app.h"

namespace virtak {

std::string_view page_title(SettingsPage page) {
  switch (page) {
    case SettingsPage::General:
      return "일반";
    case SettingsPage::Results:
      return "검색 결과";
    case SettingsPage::Locations:
      return "색인 위치";
    case SettingsPage::Privacy:
      return "개인정보 보호";
    case SettingsPage::About:
      return "정보";
  }
  // Reached only for a value outside the five enumerators, which falls back to the General title.
  return "일반";
}

SettingsPage start_page(const std::vector<std::optional<std::string>>& args) {
  constexpr std::string_view kOption = "--page=";
  for (const std::optional<std::string>& arg : args) {
    if (!arg || !arg->starts_with(kOption)) continue;
    // Only the first page argument counts.
    return std::string_view(*arg).substr(kOption.size()) == "about" ? SettingsPage::About : SettingsPage::General;
  }
  return SettingsPage::General;
}

}  // namespace virtak
