#pragma once
// What a window's native look should be, decided apart from the calls that
// apply it: whether the theme is dark, and which window-manager calls to make
// for a window, in order. appearance_win.cpp carries the calls out.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"

namespace virtak {

// Registry value types, numbered as Windows numbers them.
namespace reg_type {
inline constexpr std::uint32_t kSz = 1, kExpandSz = 2, kBinary = 3, kDword = 4, kDwordBigEndian = 5;
}

// A 32-bit number stored in the registry: REG_DWORD, or REG_DWORD_BIG_ENDIAN
// read byte-swapped; none for any other type or size.
std::optional<std::uint32_t> registry_dword(std::uint32_t type, std::span<const std::uint8_t> data);

// The app theme: Dark and Light are fixed; System asks `apps_use_light_theme`
// (only then) and is dark unless it gives a number other than 0.
bool theme_is_dark(Theme theme, const std::function<std::optional<std::uint32_t>()>& apps_use_light_theme);

// The Windows build number text: an optional leading "+", decimal digits
// only, within 32 bits.
std::optional<std::uint32_t> parse_build_number(std::string_view text);
// The system backdrop (DWMWA_SYSTEMBACKDROP_TYPE) came with build 22621.
inline constexpr std::uint32_t kSystemBackdropBuild = 22621;
bool system_backdrop_available(const std::optional<std::string>& build_text);

// Window-manager attribute numbers and values.
namespace dwm {
inline constexpr std::uint32_t kUseImmersiveDarkMode = 20;
inline constexpr std::uint32_t kWindowCornerPreference = 33;
inline constexpr std::uint32_t kSystemBackdropType = 38;
inline constexpr std::uint32_t kCornerRound = 2;
inline constexpr std::uint32_t kBackdropNone = 1;
inline constexpr std::uint32_t kBackdropTransientWindow = 3;  // acrylic
}  // namespace dwm

// Accent policy of the window composition attribute.
namespace accent {
inline constexpr std::uint32_t kAttribute = 19;  // WCA_ACCENT_POLICY
inline constexpr std::uint32_t kDisabled = 0;
inline constexpr std::uint32_t kAcrylicBlurBehind = 4;
inline constexpr std::uint32_t kFlags = 2;
// Alpha, blue, green, red from the high byte: 0x99 over (30,30,32) and (246,246,246).
inline constexpr std::uint32_t kDarkTint = 0x99201E1E;
inline constexpr std::uint32_t kLightTint = 0x99F6F6F6;
}  // namespace accent

enum class StyleStep {
  DarkMode,      // attribute 20 = value
  RoundCorners,  // attribute 33 = round
  ToolWindow,    // extended style: no taskbar button, no Alt+Tab entry
  DropCaption,   // style: caption and system-menu bits off, frame changed
  ExtendFrame,   // frame extended into the whole client area
  Backdrop,      // attribute 38 = value
  Accent,        // accent policy: state = value, gradient = color
};

struct StyleAction {
  StyleStep step = StyleStep::DarkMode;
  std::uint32_t value = 0;
  std::uint32_t color = 0;
  // When this call succeeds, the rest of the plan is skipped: the accent
  // after the backdrop is only its fallback.
  bool stop_on_success = false;
  friend bool operator==(const StyleAction&, const StyleAction&) = default;
};

// The calls that give a window its look, in order. `read_build` is asked only
// for frameless windows, the only ones that get a backdrop.
std::vector<StyleAction> window_style_plan(bool blur, bool dark, bool frameless,
                                           const std::function<std::optional<std::string>()>& read_build);

// Extended style of a frameless window: WS_EX_APPWINDOW off, WS_EX_TOOLWINDOW on.
std::uint32_t tool_window_ex_style(std::uint32_t ex_style);
// The style without caption, system menu, minimise and maximise boxes; none
// when none of them is set (the frame then stays as it is).
std::optional<std::uint32_t> frameless_style(std::uint32_t style);

}  // namespace virtak
