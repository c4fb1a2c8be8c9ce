#pragma once
// The settings window's colours, built anew every frame from the dark flag,
// and the colours of the widgets that mix them.
#include "ui/common/premultiplied.h"
#include "ui/settings/settings_app.h"

namespace virtak {

// Translucent colours are stored premultiplied by their alpha.
struct SettingsPalette {
  Rgba8 panel;        // page background
  Rgba8 sidebar;      // sidebar background
  Rgba8 card;         // card fill
  Rgba8 card_border;  // card outline, row separators, sidebar hover
  Rgba8 text;
  Rgba8 weak_text;  // descriptions, hints
  Rgba8 accent;     // selection, switches on, primary buttons
  Rgba8 control;    // switches off
};

SettingsPalette settings_palette(bool dark);

inline constexpr Rgba8 kWhite{255, 255, 255, 255};
// Warnings: the hot key could not be registered, no modifier chosen.
inline constexpr Rgba8 kWarningOrange{255, 159, 10, 255};
inline constexpr Rgba8 kStatusGreen{52, 199, 89, 255};
// Folder icons of unselected rows.
inline constexpr Rgba8 kFolderBlue{90, 170, 250, 255};

// The track of a switch `t` of the way from off (0) to on (1), each of red,
// green and blue rounded and kept within 0..255; always opaque.
Rgba8 switch_track(Rgba8 on, Rgba8 off, float t);

// A modifier button: the accent when on, else the control colour at 60 %
// (all four premultiplied channels scaled and rounded).
Rgba8 modifier_fill(const SettingsPalette& palette, bool on);
Rgba8 modifier_label(const SettingsPalette& palette, bool on);

// A premultiplied colour at `opacity` (0 to 1): all four channels scaled.
Rgba8 faded(Rgba8 c, float opacity);
// The colours a disabled card paints itself (its fill, outline and
// separators, and weak texts) at the toolkit's disabled opacity; the text and
// widget colours stay, because ImGui fades the widgets it draws by itself.
SettingsPalette disabled_card_palette(const SettingsPalette& palette, float opacity);

// The sidebar tile behind each page's glyph.
Rgba8 page_tile(SettingsPage page);

}  // namespace virtak
