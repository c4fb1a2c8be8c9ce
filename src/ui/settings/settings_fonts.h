#pragma once
// Every size the settings window draws text at. Sizes that can show names
// the user owns (folder paths, drive labels, the root being indexed) carry
// every Hangul syllable; the others only the program's own texts.
#include "ui/common/fonts.h"

namespace virtak {

inline constexpr FontSizeSpec kSettingsFontSizes[] = {
    {13.5f, false, GlyphSet::Everything},  // body: titles, labels, fields, combos
    {13, false, GlyphSet::Everything},     // buttons, folder rows
    {11.5f, false, GlyphSet::Everything},  // descriptions, counts, sidebar hot key
    {12, false, GlyphSet::Interface},      // section headings, status lines
    {12.5f, false, GlyphSet::Interface},   // modifier buttons
    {15, true, GlyphSet::Interface},       // product name in the sidebar
    {20, true, GlyphSet::Interface},       // page heading
    {22, true, GlyphSet::Interface},       // product name on the About page
};

inline constexpr float kBodySize = 13.5f;
inline constexpr float kButtonSize = 13.0f;
inline constexpr float kSmallSize = 11.5f;

}  // namespace virtak
