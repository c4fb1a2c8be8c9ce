/*
 * Checks which role decide_launch picks from an argument list and whether startup ends up on.
 * --settings and --startup= each win over --quit, and Main is the default. Only exact lowercase
 * spellings count. For --startup=, "1" or "on" turns startup on and any other value turns it off,
 * with the first such argument deciding. Missing arguments are skipped, and the program's own name
 * is scanned like any other argument.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

namespace virtak {
namespace {

TEST(DecideLaunch, PrecedenceAndSpelling) {
  using Args = std::vector<std::optional<std::string>>;
  struct Case {
    Args args;
    LaunchRole role;
    bool on = false;
  } cases[] = {
      {{"Virtak.exe"}, LaunchRole::Main},
      {{"Virtak.exe", "--quit", "--settings"}, LaunchRole::Settings},
      {{"Virtak.exe", "--settings", "--quit"}, LaunchRole::Settings},
      {{"Virtak.exe", "--quit", "--startup=1"}, LaunchRole::Startup, true},
      {{"Virtak.exe", "--startup=1", "--startup=0"}, LaunchRole::Startup, true},
      {{"Virtak.exe", "--startup=on"}, LaunchRole::Startup, true},
      {{"Virtak.exe", "--startup="}, LaunchRole::Startup, false},
      {{"Virtak.exe", "--startup=ON"}, LaunchRole::Startup, false},
      {{"Virtak.exe", "--startup=true"}, LaunchRole::Startup, false},
      {{"Virtak.exe", "--quit"}, LaunchRole::Quit},
      {{"Virtak.exe", "--Quit"}, LaunchRole::Main},
      {{"Virtak.exe", "-quit"}, LaunchRole::Main},
      {{"Virtak.exe", "--quit=now"}, LaunchRole::Main},
      {{"Virtak.exe", "--startup"}, LaunchRole::Main},
      {{"Virtak.exe", "/settings"}, LaunchRole::Main},
      {{"Virtak.exe", std::nullopt, "--quit"}, LaunchRole::Quit},
      // The program's own name takes part in the scans like any argument.
      {{"--settings"}, LaunchRole::Settings},
  };
  for (const Case& c : cases) {
    LaunchDecision d = decide_launch(c.args);
    EXPECT_EQ(d.role, c.role);
    EXPECT_EQ(d.startup_on, c.on);
  }
}

}  // namespace
}  // namespace virtak
