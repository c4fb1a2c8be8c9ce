#pragma once
// The signed update manifest: "payload.signature", both base64url, the
// signature an ECDSA P-256 one (r then s) over the SHA-256 of the payload text
// as received; the payload a JSON object naming the offered installer.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace virtak {

// Both base64 alphabets, even mixed; "=" skipped anywhere; any other byte,
// white space included, fails. Leftover bits at the end are dropped.
std::optional<std::string> base64url_decode(std::string_view text);
// The byte of the two characters at `pair` * 2; none when they are not hex.
std::optional<unsigned char> hex_pair_to_byte(std::string_view text, std::size_t pair);
// Consecutive pairs; a pair that is not hex is skipped, a lone last character ignored.
std::string hex_decode(std::string_view text);

struct Manifest {
  std::string kind;
  std::string version;
  std::string url;
  std::string sha256;
  std::optional<std::string> notes;
  bool operator==(const Manifest&) const = default;
};
// A JSON object with the four required texts; a key twice fails.
std::optional<Manifest> parse_manifest(std::string_view json);

// Installers come only from https://HOST/... or https://www.HOST/..., exactly.
bool installer_url_allowed(std::string_view url, std::string_view host);

struct UpdateCrypto {
  std::function<std::optional<std::string>(std::string_view data)> sha256;
  std::function<bool(std::string_view public_xy, std::string_view digest, std::string_view signature)> verify;
};
UpdateCrypto system_update_crypto();

// "payload.signature": the payload's decoded bytes when the signature over the
// SHA-256 of the payload text as received verifies under `public_key_hex`.
std::optional<std::string> verify_signed_payload(std::string_view text, std::string_view public_key_hex,
                                                 const UpdateCrypto& crypto);

}  // namespace virtak
