#include "ui/common/input_batch.h"

#include <gtest/gtest.h>

#include <vector>

namespace virtak {
namespace {

ImGuiInputEvent key(ImU32 id) {
  ImGuiInputEvent e{};
  e.Type = ImGuiInputEventType_Key;
  e.Source = ImGuiInputSource_Keyboard;
  e.EventId = id;
  return e;
}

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

ImGuiInputEvent focus(ImU32 id, bool focused) {
  ImGuiInputEvent e{};
  e.Type = ImGuiInputEventType_Focus;
  e.AppFocused.Focused = focused;
  e.EventId = id;
  return e;
}

std::vector<ImU32> ids(const ImVector<ImGuiInputEvent>& events) {
  std::vector<ImU32> out;
  for (const ImGuiInputEvent& e : events) out.push_back(e.EventId);
  return out;
}

TEST(SplitKeyBatch, HoldsTheBatchKeysExceptThoseAFocusLossVoided) {
  struct Case {
    const char* what;
    std::vector<ImGuiInputEvent> queue;
    ImU32 begin, end;
    std::vector<ImU32> rest, held;
  } cases[] = {
      {"keys and text of the batch sit out; mouse and older events stay",
       {key(2), mouse(5), key(6), text(7)},
       5,
       8,
       {2, 5},
       {6, 7}},
      // The hot key's Ctrl, then the window hides: the Ctrl must not come back.
      {"keys before a focus loss are dropped", {key(5), key(6), focus(7, false)}, 5, 8, {7}, {}},
      {"keys after a focus loss and its return are kept",
       {key(5), focus(6, false), focus(7, true), text(8)},
       5,
       9,
       {6, 7},
       {8}},
      {"the last loss counts", {key(5), focus(6, false), key(7), focus(8, false), text(9)}, 5, 10, {6, 8}, {9}},
      {"a focus gain alone drops nothing", {key(5), focus(6, true), text(7)}, 5, 8, {6}, {5, 7}},
      {"a loss outside the batch drops nothing of it", {focus(4, false), key(5)}, 5, 6, {4}, {5}},
  };
  for (const Case& c : cases) {
    ImVector<ImGuiInputEvent> queue, rest, held;
    for (const ImGuiInputEvent& e : c.queue) queue.push_back(e);
    held.push_back(key(99));  // whatever they held before is replaced
    split_key_batch(queue, c.begin, c.end, rest, held);
    EXPECT_EQ(ids(rest), c.rest) << c.what;
    EXPECT_EQ(ids(held), c.held) << c.what;
  }
}

}  // namespace
}  // namespace virtak
