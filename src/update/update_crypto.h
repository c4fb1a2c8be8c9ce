#pragma once
// The system's SHA-256 and ECDSA P-256 verification (Windows CNG). Native
// builds carry no cryptography: there every digest is unavailable and every
// signature fails.
#include <optional>
#include <string>
#include <string_view>

namespace virtak {

// The 32-byte digest; none when the system could not compute it.
std::optional<std::string> sha256_digest(std::string_view data);

// True only when `signature` (64 bytes, r then s, big-endian) is a valid
// ECDSA P-256 signature of the 32-byte `digest` under the uncompressed public
// point `public_xy` (64 bytes, X then Y). Any size or system failure is false.
bool ecdsa_p256_verify(std::string_view public_xy, std::string_view digest, std::string_view signature);

}  // namespace virtak
