#pragma once
// Which of ImGui's queued input events sit out a frame while the frame
// decides which key presses it takes (see the window runner).
#include <imgui.h>
#include <imgui_internal.h>

namespace virtak {

// Splits `queue`: the keyboard events with ids in [begin, end) go to `held`,
// everything else to `rest`, both in queue order. Keyboard events from before
// the last focus loss among [begin, end) go to neither: ImGui clears its keys
// at the loss, and coming back after the clear they would stay held (the Ctrl
// of the hot key that hides a window, swallowing what is typed afterwards).
void split_key_batch(const ImVector<ImGuiInputEvent>& queue, ImU32 begin, ImU32 end, ImVector<ImGuiInputEvent>& rest,
                     ImVector<ImGuiInputEvent>& held);

}  // namespace virtak
