#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/config.h"

namespace virtak {

// Windows virtual-key code of a key name; none when it cannot be registered.
std::optional<std::uint32_t> hotkey_vk(std::string_view key);
// "Ctrl + Alt + Shift + Win + K", with only the flags that are set.
std::string hotkey_label(const Hotkey& h);
bool hotkey_equals(const Hotkey& a, const Hotkey& b);

}  // namespace virtak
