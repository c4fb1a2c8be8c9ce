#pragma once
// Every size the settings window draws text at.
#include "ui/common/fonts.h"

namespace virtak {

inline constexpr FontSizeSpec kSettingsFontSizes[] = {
    {13.5f, false},  // body: titles, labels, fields, combos
    {13, false},     // buttons, folder rows
    {11.5f, false},  // descriptions, counts, sidebar hot key
    {12, false},     // section headings, status lines
    {12.5f, false},  // modifier buttons
    {15, true},      // product name in the sidebar
    {20, true},      // page heading
    {22, true},      // product name on the About page
};

inline constexpr float kBodySize = 13.5f;
inline constexpr float kButtonSize = 13.0f;
inline constexpr float kSmallSize = 11.5f;

}  // namespace virtak
