#pragma once
// Stand-ins for the system's cryptography in the updater's native tests: a
// deterministic 32-byte "digest" and a "signature" that is that digest
// followed by the first half of the key.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/encoding.h"
#include "update/manifest.h"

namespace virtak::test {

inline std::string fake_digest(std::string_view data) {
  std::string out;
  std::uint64_t h = 1469598103934665603ull;
  for (int round = 0; round < 4; ++round) {
    for (unsigned char c : data) h = (h ^ c) * 1099511628211ull;
    h = (h ^ static_cast<std::uint64_t>(round)) * 1099511628211ull;
    for (int i = 0; i < 8; ++i) out += static_cast<char>((h >> (i * 8)) & 0xFF);
  }
  return out;
}

inline UpdateCrypto fake_crypto() {
  return {[](std::string_view data) -> std::optional<std::string> { return fake_digest(data); },
          [](std::string_view key, std::string_view digest, std::string_view signature) {
            return key.size() == 64 && digest.size() == 32 &&
                   signature == std::string(digest) + std::string(key.substr(0, 32));
          }};
}

inline std::string base64url(std::string_view bytes) {
  std::string s = base64_encode(bytes);
  while (!s.empty() && s.back() == '=') s.pop_back();
  for (char& c : s) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return s;
}

// "payload.signature" for the fake crypto, signed over `signed_part`
// (the payload text unless a test wants it otherwise).
inline std::string fake_sign(std::string_view manifest_json, std::string_view key_bytes,
                             std::optional<std::string> signed_part = std::nullopt) {
  std::string payload = base64url(manifest_json);
  std::string over = signed_part.value_or(payload);
  return payload + "." + base64url(fake_digest(over) + std::string(key_bytes.substr(0, 32)));
}

}  // namespace virtak::test
