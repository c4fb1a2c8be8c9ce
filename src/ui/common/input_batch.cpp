/*
 * Splits ImGui's input queue at an event id and later splices the held tail back. It relies on
 * ImGui numbering events in the order they arrive, so the events from `cut` on are always a tail
 * of the queue. applied_before reports when everything older has been consumed, and
 * put_back_events inserts the held events right behind any older ones still waiting.
 */
#include "ui/common/input_batch.h"

#include <algorithm>

namespace virtak {

namespace {

bool is_modifier(ImGuiKey key) {
  // A key that carries a mod bit, or is one of the left and right Ctrl, Shift, Alt and Super keys,
  // counts as a modifier.
  return (key & ImGuiMod_Mask_) != 0 || (key >= ImGuiKey_LeftCtrl && key <= ImGuiKey_RightSuper);
}

bool is_typing(const ImGuiInputEvent& e) {
  if (e.Source != ImGuiInputSource_Keyboard) return false;
  if (e.Type == ImGuiInputEventType_Text) return true;
  return e.Type == ImGuiInputEventType_Key && e.Key.Down && !is_modifier(e.Key.Key);
}

}  // namespace

void hold_events_from(ImVector<ImGuiInputEvent>& queue, ImU32 cut, ImVector<ImGuiInputEvent>& held) {
  int at = 0;
  while (at < queue.Size && queue[at].EventId < cut) ++at;
  for (int i = at; i < queue.Size; ++i) held.push_back(queue[i]);
  queue.resize(at);
}

bool applied_before(const ImVector<ImGuiInputEvent>& queue, ImU32 cut) {
  return std::none_of(queue.begin(), queue.end(), [&](const ImGuiInputEvent& e) { return e.EventId < cut; });
}

void put_back_events(ImVector<ImGuiInputEvent>& queue, ImVector<ImGuiInputEvent>& held, ImU32 cut,
                     const std::vector<ImU32>& dropped) {
  int at = 0;
  while (at < queue.Size && queue[at].EventId < cut) ++at;
  for (const ImGuiInputEvent& e : held) {
    if (std::find(dropped.begin(), dropped.end(), e.EventId) != dropped.end()) continue;
    // The post-increment puts each held event after the one before it, so they return in their
    // original order.
    queue.insert(queue.begin() + at++, e);
  }
  held.resize(0);
}

void drop_typing(ImVector<ImGuiInputEvent>& events) {
  ImVector<ImGuiInputEvent> kept;
  for (const ImGuiInputEvent& e : events) {
    if (!is_typing(e)) kept.push_back(e);
  }
  events.swap(kept);
}

}  // namespace virtak
