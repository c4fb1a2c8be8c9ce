#include "ui/common/input_batch.h"

namespace virtak {

void split_key_batch(const ImVector<ImGuiInputEvent>& queue, ImU32 begin, ImU32 end, ImVector<ImGuiInputEvent>& rest,
                     ImVector<ImGuiInputEvent>& held) {
  auto in_batch = [&](const ImGuiInputEvent& e) { return e.EventId >= begin && e.EventId < end; };
  ImU32 lost_focus = 0;  // ImGui numbers its events from 1
  for (const ImGuiInputEvent& e : queue) {
    if (in_batch(e) && e.Type == ImGuiInputEventType_Focus && !e.AppFocused.Focused) lost_focus = e.EventId;
  }
  rest.resize(0);
  held.resize(0);
  for (const ImGuiInputEvent& e : queue) {
    if (!in_batch(e) || e.Source != ImGuiInputSource_Keyboard) {
      rest.push_back(e);
    } else if (e.EventId > lost_focus) {
      held.push_back(e);
    }
  }
}

}  // namespace virtak
