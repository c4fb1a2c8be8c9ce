#pragma once
// Native look of a window: dark or light frame, round corners and, for the
// frameless search bar, the translucent blurred backdrop.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/config.h"

namespace virtak {

// The configured theme; System reads the app theme from the registry at
// every call (unreadable counts as dark).
bool is_dark_theme(const Config& config);

// Applies the look to `hwnd` (see window_style_plan); failures are ignored.
void apply_window_style(HWND hwnd, bool blur, bool dark, bool frameless);

// Takes caption, system menu and the minimise and maximise boxes off
// (frameless_style) and redraws the frame; nothing when none is set.
void drop_caption(HWND hwnd);

// The undocumented accent policy through user32's SetWindowCompositionAttribute,
// looked up at each call; nothing happens when it is missing.
void set_accent_policy(HWND hwnd, std::uint32_t state, std::uint32_t gradient_color);

// The registry's CurrentBuildNumber text; none when it cannot be read.
std::optional<std::string> read_windows_build_number();

}  // namespace virtak
