/*
 * Tests modifier matching and how repeated searches share one list of key presses. In
 * key_mods_match, Ctrl must match exactly, while a Shift or Alt in the pattern must be held and an
 * extra one is allowed. take_presses counts the presses of a key whose modifiers match and that
 * are not yet taken, and marks them taken.
 */
#include "ui/common/key_press.h"

#include <gtest/gtest.h>

#include <vector>

namespace virtak {
namespace {

// Short names for the modifier bits, so the table fits in a few rows.
constexpr unsigned C = kModCtrl, S = kModShift, A = kModAlt;

TEST(KeyModsMatch, ShiftAndAltOptionalCtrlExact) {
  struct Case {
    unsigned pattern, held;
    bool match;
  } cases[] = {
      {0, 0, true},      {0, S, true},         {0, A, true},      {0, S | A, true},     {0, C, false},
      {0, C | S, false}, {S, 0, false},        {S, S, true},      {S, S | A, true},     {S, C | S, false},
      {C, C, true},      {C, C | S | A, true}, {C, 0, false},     {C, S, false},        {A, S, false},
      {C | S, C, false}, {C | S, C | S, true}, {S | A, S, false}, {S | A, S | A, true},
  };
  for (const Case& c : cases) EXPECT_EQ(key_mods_match(c.pattern, c.held), c.match) << c.pattern << " vs " << c.held;
}

TEST(TakePresses, EachPressCountsOnceForTheFirstPatternThatTakesIt) {
  const int tab = 0x09, enter = 0x0D, down = 0x28;
  std::vector<KeyPress> presses = {{enter, C}, {tab, S}, {enter, 0}, {tab, 0}, {enter, S}, {down, 0}, {tab, S | A}};
  EXPECT_EQ(take_presses(presses, enter, C), 1);
  // Counts plain Enter and Shift+Enter, since extra Shift is allowed; Ctrl+Enter was already
  // taken.
  EXPECT_EQ(take_presses(presses, enter, 0), 2);
  EXPECT_EQ(take_presses(presses, enter, 0), 0);
  // Shift+Tab first, so plain Tab is left with the presses without Shift.
  EXPECT_EQ(take_presses(presses, tab, S), 2);
  EXPECT_EQ(take_presses(presses, tab, 0), 1);
  // The Down press was never asked for, so it stays untaken.
  EXPECT_FALSE(presses[5].taken);
}

}  // namespace
}  // namespace virtak
