#pragma once
// Key presses that a frame counts and takes away from the widgets.
#include <span>

namespace virtak {

enum KeyMod : unsigned { kModNone = 0, kModCtrl = 1, kModShift = 2, kModAlt = 4 };

struct KeyPress {
  int key = 0;               // Windows virtual-key code
  unsigned mods = kModNone;  // modifiers held at the press
  bool taken = false;
};

// A pattern without Shift or Alt also matches a press with it held; Ctrl has
// to agree either way, so Enter never fires for Ctrl+Enter.
bool key_mods_match(unsigned pattern, unsigned held);

// Counts the untaken presses of `key` that match `mods` and marks them taken,
// so a later, looser pattern cannot count them again.
int take_presses(std::span<KeyPress> presses, int key, unsigned mods);

}  // namespace virtak
