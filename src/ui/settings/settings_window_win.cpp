#include "ui/settings/settings_window_win.h"

namespace virtak {

void run_settings_window() {}

}  // namespace virtak
