#pragma once
// Byte encoders used to build addresses, digests and stored texts.
#include <optional>
#include <string>
#include <string_view>

namespace virtak {

// Percent-encodes every byte but ASCII letters, digits and "-._~".
std::string url_encode(std::string_view s);
// As url_encode, but a blank becomes '+' (query strings of web searches).
std::string form_encode(std::string_view s);
// Two lower-case hexadecimal digits per byte.
std::string hex_encode(std::string_view bytes);

std::string base64_encode(std::string_view bytes);
// Standard alphabet with padding; none on any other input.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace virtak
