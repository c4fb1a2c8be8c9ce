/*
 * Picks the process role from the arguments by checking for --settings, then --startup=, then
 * --quit, so the first check that matches wins wherever its argument stands, and anything else
 * runs as Main.
 */
#include "core/command_line.h"

#include <string_view>

namespace virtak {

LaunchDecision decide_launch(const std::vector<std::optional<std::string>>& args) {
  for (const auto& a : args) {
    if (a && *a == "--settings") return {LaunchRole::Settings};
  }
  constexpr std::string_view kStartup = "--startup=";
  for (const auto& a : args) {
    if (a && a->starts_with(kStartup)) {
      std::string_view value = std::string_view(*a).substr(kStartup.size());
      // Only "1" or "on" turn startup on: "--startup=off", "--startup=0" or "--startup=" give
      // Startup with startup_on false.
      return {LaunchRole::Startup, value == "1" || value == "on"};
    }
  }
  for (const auto& a : args) {
    if (a && *a == "--quit") return {LaunchRole::Quit};
  }
  return {LaunchRole::Main};
}

}  // namespace virtak
