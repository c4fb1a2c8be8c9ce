/*
 * Matches counted key presses against a key and a modifier pattern, marking each match taken so it
 * is counted once.
 */
#include "ui/common/key_press.h"

namespace virtak {

bool key_mods_match(unsigned pattern, unsigned held) {
  if ((pattern & kModCtrl) != (held & kModCtrl)) return false;
  // For example, pattern Shift against held Ctrl+Shift fails on Ctrl, while pattern Ctrl matches
  // Ctrl+Shift.
  unsigned required = pattern & (kModShift | kModAlt);
  return (held & required) == required;
}

int take_presses(std::span<KeyPress> presses, int key, unsigned mods) {
  int count = 0;
  for (KeyPress& p : presses) {
    if (p.taken || p.key != key || !key_mods_match(mods, p.mods)) continue;
    p.taken = true;
    ++count;
  }
  return count;
}

}  // namespace virtak
