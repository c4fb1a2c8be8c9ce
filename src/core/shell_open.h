#pragma once
// The checks behind what the program hands to the shell, kept apart from the
// Windows calls so they can be tested anywhere.
#include <optional>
#include <string>
#include <string_view>

namespace virtak {

// An http or https address (scheme in any case) with something after the
// scheme and no control characters. Addresses that come from a network
// answer are opened only when this holds, so a crafted answer can never make
// the shell run a local program or another URL scheme.
bool is_web_address(std::string_view url);

// The Explorer parameters that select `path` in its folder: /select,"path".
// None for an empty path or one holding a quote or a control character,
// which no Windows file name has and which could end the quoted part early.
std::optional<std::string> reveal_parameters(std::string_view path);

}  // namespace virtak
