#pragma once
// How the window runner keeps ImGui's queued input in the order it came
// while a frame decides which key presses it takes (see the window runner):
// the queue is cut at a press, everything from there on sits out the frame,
// and comes back behind whatever ImGui left of the older events.
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

namespace virtak {

// Moves the events of `queue` with ids from `cut` on to the end of `held`,
// in order. ImGui numbers its events in the order they come, so they are the
// queue's tail.
void hold_events_from(ImVector<ImGuiInputEvent>& queue, ImU32 cut, ImVector<ImGuiInputEvent>& held);

// Whether ImGui has applied every event older than `cut`: its trickling can
// leave some of them for later frames.
bool applied_before(const ImVector<ImGuiInputEvent>& queue, ImU32 cut);

// Puts `held` (events from `cut` on) back into `queue` without those in
// `dropped`: behind the older events ImGui left, ahead of the events that
// arrived since the cut. Empties `held`.
void put_back_events(ImVector<ImGuiInputEvent>& queue, ImVector<ImGuiInputEvent>& held, ImU32 cut,
                     const std::vector<ImU32>& dropped);

// Removes what was typed: characters and key presses. Releases and modifier
// changes stay, so no key is left held down.
void drop_typing(ImVector<ImGuiInputEvent>& events);

}  // namespace virtak
