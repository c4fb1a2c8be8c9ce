#pragma once
#include <optional>
#include <string>
#include <vector>

namespace virtak {

enum class LaunchRole { Settings, Startup, Quit, Main };

struct LaunchDecision {
  LaunchRole role = LaunchRole::Main;
  bool startup_on = false;  // for LaunchRole::Startup
};

// Arguments that are not valid Unicode are none and match no option. The
// options are looked for in a fixed order, whatever their positions.
LaunchDecision decide_launch(const std::vector<std::optional<std::string>>& args);

}  // namespace virtak
