#pragma once

namespace virtak {

// Writes or deletes the Run value of the current user and always removes
// the values left by the earlier product names. Failures are silent.
void set_autostart(bool on);
// Whether the Run value exists and holds a string.
bool autostart_registered();

}  // namespace virtak
