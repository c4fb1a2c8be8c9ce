/*
 * Pure decisions behind a window's native look, kept free of Windows calls: decoding a registry
 * number, resolving the theme, parsing the build number and turning the blur, dark and frameless
 * flags into an ordered list of StyleAction steps. window_style_plan asks
 * system_backdrop_available, which asks parse_build_number, so the build text is reached only
 * through the callback. The two style helpers only compute bit masks; the caller writes them back.
 */
#include "core/appearance.h"

#include <charconv>

namespace virtak {

std::optional<std::uint32_t> registry_dword(std::uint32_t type, std::span<const std::uint8_t> data) {
  // Any other length, even with a matching type, gives none, so a truncated or padded value is
  // never read as a number.
  if (data.size() != 4) return std::nullopt;
  if (type == reg_type::kDword) {
    // Little-endian: bytes 01 02 03 04 give 0x04030201, while the big-endian branch below gives
    // 0x01020304 from the same bytes.
    return std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 | std::uint32_t{data[2]} << 16 |
           std::uint32_t{data[3]} << 24;
  }
  if (type == reg_type::kDwordBigEndian) {
    return std::uint32_t{data[3]} | std::uint32_t{data[2]} << 8 | std::uint32_t{data[1]} << 16 |
           std::uint32_t{data[0]} << 24;
  }
  return std::nullopt;
}

bool theme_is_dark(Theme theme, const std::function<std::optional<std::uint32_t>()>& apps_use_light_theme) {
  switch (theme) {
    case Theme::Dark:
      return true;
    case Theme::Light:
      return false;
    case Theme::System:
      break;
  }
  // An unreadable setting counts as dark.
  std::optional<std::uint32_t> light = apps_use_light_theme();
  return !light || *light == 0;
}

std::optional<std::uint32_t> parse_build_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // from_chars takes no sign or blank itself, but it would accept a "-".
  for (char c : text) {
    // Rejects signs, blanks and anything else, so "-5" or " 7" gives none, while "+22621" reaches
    // from_chars as "22621".
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A value past 32 bits, such as "4294967296", sets result_out_of_range and gives none.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool system_backdrop_available(const std::optional<std::string>& build_text) {
  if (!build_text) return false;
  std::optional<std::uint32_t> build = parse_build_number(*build_text);
  return build && *build >= kSystemBackdropBuild;
}

std::vector<StyleAction> window_style_plan(bool blur, bool dark, bool frameless,
                                           const std::function<std::optional<std::string>()>& read_build) {
  std::vector<StyleAction> plan{
      {.step = StyleStep::DarkMode, .value = dark ? 1u : 0u},
      {.step = StyleStep::RoundCorners, .value = dwm::kCornerRound},
  };
  if (!frameless) return plan;
  plan.push_back({.step = StyleStep::ToolWindow});
  plan.push_back({.step = StyleStep::DropCaption});
  // Comes after the early return, so a window with a frame never triggers the build read.
  const bool backdrop = system_backdrop_available(read_build());
  if (blur) {
    if (backdrop) {
      plan.push_back({.step = StyleStep::ExtendFrame});
      // With build 22621 or later and blur on, the plan is DarkMode, RoundCorners, ToolWindow,
      // DropCaption, ExtendFrame, Backdrop 3, then Accent 4; a successful Backdrop ends the run,
      // so the Accent only runs when it fails or on older builds.
      plan.push_back({.step = StyleStep::Backdrop, .value = dwm::kBackdropTransientWindow, .stop_on_success = true});
    }
    plan.push_back({.step = StyleStep::Accent,
                    .value = accent::kAcrylicBlurBehind,
                    .color = dark ? accent::kDarkTint : accent::kLightTint});
  } else {
    if (backdrop) plan.push_back({.step = StyleStep::Backdrop, .value = dwm::kBackdropNone});
    // Also removes an accent blur applied while blur was on.
    plan.push_back({.step = StyleStep::Accent, .value = accent::kDisabled, .color = 0});
  }
  return plan;
}

std::uint32_t tool_window_ex_style(std::uint32_t ex_style) {
  constexpr std::uint32_t kAppWindow = 0x40000, kToolWindow = 0x80;
  return (ex_style & ~kAppWindow) | kToolWindow;
}

std::optional<std::uint32_t> frameless_style(std::uint32_t style) {
  // WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX.
  constexpr std::uint32_t kFrameBits = 0xCB0000;
  if ((style & kFrameBits) == 0) return std::nullopt;
  // 0x10CF0000 gives 0x10040000: only the four listed bits go, and the 0x40000 bit and the others
  // remain.
  return style & ~kFrameBits;
}

}  // namespace virtak
