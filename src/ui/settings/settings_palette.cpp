/*
 * Fixed light and dark colour sets for the settings window, plus helpers that mix or fade them for
 * switches, modifier buttons, disabled cards and sidebar tiles. Colours that mix go through
 * rounding and clamping into 0..255.
 */
#include "ui/settings/settings_palette.h"

#include <algorithm>
#include <cmath>

namespace virtak {

SettingsPalette settings_palette(bool dark) {
  if (dark) {
    return {.panel = {30, 30, 30, 255},
            .sidebar = {37, 37, 39, 255},
            .card = {44, 44, 46, 255},
            .card_border = {20, 20, 20, 20},
            .text = {245, 245, 247, 255},
            .weak_text = {152, 152, 157, 255},
            .accent = {10, 132, 255, 255},
            .control = {72, 72, 76, 255}};
  }
  return {.panel = {245, 245, 247, 255},
          .sidebar = {232, 232, 237, 255},
          .card = {255, 255, 255, 255},
          .card_border = {0, 0, 0, 20},
          .text = {29, 29, 31, 255},
          .weak_text = {110, 110, 115, 255},
          .accent = {0, 122, 255, 255},
          .control = {220, 220, 224, 255}};
}

Rgba8 switch_track(Rgba8 on, Rgba8 off, float t) {
  auto mix = [t](std::uint8_t a, std::uint8_t b) {
    // A linear mix from off to on; for on 10, off 72 and t = 0.5 this gives round(-62 * 0.5 + 72)
    // = 41.
    const float v = std::round((static_cast<float>(a) - static_cast<float>(b)) * t + static_cast<float>(b));
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
  };
  return {mix(on.r, off.r), mix(on.g, off.g), mix(on.b, off.b), 255};
}

Rgba8 modifier_fill(const SettingsPalette& palette, bool on) {
  if (on) return palette.accent;
  // Each channel times 0.6, rounded; a light control channel of 220 becomes 132.
  auto scale = [](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * 0.6)); };
  const Rgba8 c = palette.control;
  return {scale(c.r), scale(c.g), scale(c.b), scale(c.a)};
}

Rgba8 modifier_label(const SettingsPalette& palette, bool on) { return on ? kWhite : palette.text; }

Rgba8 faded(Rgba8 c, float opacity) {
  auto scale = [opacity](std::uint8_t v) {
    // The clamp keeps the result within a byte when opacity is above 1.
    return static_cast<std::uint8_t>(std::clamp(std::lround(v * opacity), 0L, 255L));
  };
  return {scale(c.r), scale(c.g), scale(c.b), scale(c.a)};
}

SettingsPalette disabled_card_palette(const SettingsPalette& palette, float opacity) {
  // A copy: only the card fill, the card border and the weak text are faded, and the other colours
  // pass through unchanged.
  SettingsPalette p = palette;
  p.card = faded(p.card, opacity);
  p.card_border = faded(p.card_border, opacity);
  p.weak_text = faded(p.weak_text, opacity);
  return p;
}

Rgba8 page_tile(SettingsPage page) {
  switch (page) {
    case SettingsPage::General:
      return {142, 142, 147, 255};
    case SettingsPage::Results:
      return {10, 132, 255, 255};
    case SettingsPage::Locations:
      return {175, 82, 222, 255};
    case SettingsPage::Privacy:
      return {52, 120, 246, 255};
    case SettingsPage::About:
      return {99, 99, 102, 255};
  }
  // Reached only for a value outside the listed pages; it gets the General tile.
  return {142, 142, 147, 255};
}

}  // namespace virtak
