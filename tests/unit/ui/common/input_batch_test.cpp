/*
 * Tests the helpers that hold back ImGui input events from a given key press onward and later
 * return them, plus the one that strips typing. Each case builds a queue, splits it at the press's
 * id with hold_events_from, checks applied_before on what is left, appends events that arrived
 * meanwhile, then calls put_back_events with the ids the frame consumed. Results are compared as
 * lists of event ids in order. The builders below set only type, source, id and, for keys, the key
 * and its down state.
 */
#include "ui/common/input_batch.h"

#include <gtest/gtest.h>

#include <vector>

namespace virtak {
namespace {

// A keyboard key event; text and key_down start from it, so all three share the keyboard source.
ImGuiInputEvent key(ImU32 id) {
  ImGuiInputEvent e{};
  e.Type = ImGuiInputEventType_Key;
  e.Source = ImGuiInputSource_Keyboard;
  e.EventId = id;
  return e;
}

// Keeps the keyboard source from key and changes only the type.
ImGuiInputEvent text(ImU32 id) {
  ImGuiInputEvent e = key(id);
  e.Type = ImGuiInputEventType_Text;
  return e;
}

ImGuiInputEvent mouse(ImU32 id) {
  ImGuiInputEvent e{};
  e.Type = ImGuiInputEventType_MousePos;
  e.Source = ImGuiInputSource_Mouse;
  e.EventId = id;
  return e;
}

// Source is left zeroed; only the focus flag and id are set.
ImGuiInputEvent focus(ImU32 id, bool focused) {
  ImGuiInputEvent e{};
  e.Type = ImGuiInputEventType_Focus;
  e.AppFocused.Focused = focused;
  e.EventId = id;
  return e;
}

// Events are compared by EventId alone, so expectations can be plain number lists.
std::vector<ImU32> ids(const ImVector<ImGuiInputEvent>& events) {
  std::vector<ImU32> out;
  for (const ImGuiInputEvent& e : events) out.push_back(e.EventId);
  return out;
}

ImGuiInputEvent key_down(ImU32 id, ImGuiKey k, bool down = true) {
  ImGuiInputEvent e = key(id);
  e.Key.Key = k;
  e.Key.Down = down;
  return e;
}

// The helpers take an ImVector, so the test's std::vector lists are copied into one.
ImVector<ImGuiInputEvent> events(const std::vector<ImGuiInputEvent>& list) {
  ImVector<ImGuiInputEvent> out;
  for (const ImGuiInputEvent& e : list) out.push_back(e);
  return out;
}

TEST(InputBatch, EverythingFromThePressOnSitsOutAndComesBackInOrder) {
  struct Case {
    const char* what;
    std::vector<ImGuiInputEvent> queue;
    // EventId of the press; the event with this id and every later one are held. In the last case
    // no event has id 4, so nothing is held.
    ImU32 cut;
    std::vector<ImU32> rest, held;
    // In these cases this is true exactly when nothing is left in the queue after the split.
    bool applied;                            // ImGui has applied everything before the cut
    std::vector<ImGuiInputEvent> meanwhile;  // arrived during the frame
    std::vector<ImU32> dropped;              // the press the frame took
    // First case traced: held 5, 6, 7 minus dropped 5, 6 leaves 7, which goes back after 3 but
    // before 9, which arrived during the frame.
    std::vector<ImU32> after;
  } cases[] = {
      {"text typed before Enter stays; Enter and what follows sit out",
       {text(3), key(5), text(6), key(7)},
       5,
       {3},
       {5, 6, 7},
       false,
       {mouse(9)},
       {5, 6},
       {3, 7, 9}},
      {"mouse and focus events after the press wait too, so nothing overtakes it",
       {key(5), mouse(6), focus(7, false), text(8)},
       5,
       {},
       {5, 6, 7, 8},
       true,
       {},
       {},
       {5, 6, 7, 8}},
      // The hot key's Ctrl, then the window hides: the Ctrl is applied before
      // the loss releases every key, never after it.
      {"a key before a focus loss stays before it", {key(5), focus(6, false)}, 5, {}, {5, 6}, true, {}, {}, {5, 6}},
      {"nothing to hold", {mouse(2), text(3)}, 4, {2, 3}, {}, false, {key(4)}, {}, {2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // held starts empty; hold_events_from moves events into it.
    ImVector<ImGuiInputEvent> queue = events(c.queue), held;
    hold_events_from(queue, c.cut, held);
    EXPECT_EQ(ids(queue), c.rest);
    EXPECT_EQ(ids(held), c.held);
    EXPECT_EQ(applied_before(queue, c.cut), c.applied);
    // Stands in for events ImGui queued while the held ones waited.
    for (const ImGuiInputEvent& e : c.meanwhile) queue.push_back(e);
    put_back_events(queue, held, c.cut, c.dropped);
    EXPECT_EQ(ids(queue), c.after);
    // put_back_events always leaves the held list empty, whatever it dropped.
    EXPECT_TRUE(held.empty());
  }
}

TEST(InputBatch, DroppingTypingKeepsReleasesAndModifiers) {
  ImVector<ImGuiInputEvent> queue =
      events({key_down(1, ImGuiKey_A), key_down(2, ImGuiKey_A, false), text(3), key_down(4, ImGuiMod_Ctrl),
              key_down(5, ImGuiKey_LeftCtrl), key_down(6, ImGuiKey_Backspace), mouse(7), focus(8, true)});
  // Removes key-downs of A and Backspace and the text event, but keeps A's release, both Ctrl
  // downs, the mouse and the focus events.
  drop_typing(queue);
  EXPECT_EQ(ids(queue), (std::vector<ImU32>{2, 4, 5, 7, 8}));
}

}  // namespace
}  // namespace virtak
