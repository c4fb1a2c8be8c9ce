#pragma once

namespace virtak {

// Runs the settings window in this process; returns when it is closed.
void run_settings_window();

}  // namespace virtak
