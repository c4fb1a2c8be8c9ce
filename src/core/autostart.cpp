#include "core/autostart.h"

namespace virtak {

bool toggle_autostart(const AutostartIo& run, SharedConfig* shared, const ConfigFileIo& file) {
  bool on = false;
  // The registry, not the setting, is the truth the menu shows.
  auto toggle = [&] {
    on = !run.registered();
    run.set(on);
  };
  if (shared == nullptr) {
    toggle();
    return on;
  }
  store_own_setting(*shared, file, ConfigKey::LaunchAtStartup, [&](Config& c) {
    toggle();
    c.launch_at_startup = on;
  });
  return on;
}

}  // namespace virtak
