/*
 * Exposes the build's version text as a compile-time string view.
 */
#pragma once
#include <string_view>

#include "version_defs.h"

namespace virtak {
inline constexpr std::string_view CURRENT_VERSION = VIRTAK_VERSION_TEXT;
}
