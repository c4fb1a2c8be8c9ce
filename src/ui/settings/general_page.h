#pragma once
// What the General page shows besides its widgets: the key names offered
// for the hot key, the hot-key line under the keyboard card and the advice
// for a hot key without a modifier.
#include <string>
#include <vector>

#include "core/config.h"
#include "core/status.h"
#include "ui/common/premultiplied.h"
#include "ui/settings/settings_palette.h"

namespace virtak {

// "Space", "A" to "Z", "0" to "9", "F1" to "F12" and the backquote: 50 names.
std::vector<std::string> hotkey_keys();

struct StatusLine {
  std::string text;
  Rgba8 colour;
};

// How to open Virtak with the hot key when the main process registered it,
// else the failure in orange.
StatusLine hotkey_status(const Status& status, const Hotkey& hotkey, const SettingsPalette& palette);

// Shown when none of the four modifiers is chosen; the hot key is saved anyway.
bool wants_modifier_advice(const Hotkey& hotkey);
inline constexpr const char* kModifierAdvice = "수정 키(Ctrl, Alt, Shift, Win) 중 하나 이상을 선택하는 것이 좋습니다.";

}  // namespace virtak
