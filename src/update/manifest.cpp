/*
 * Decodes base64 and hex, parses the manifest object, checks installer addresses and verifies
 * signed text. `verify_signed_payload` splits the text at its first dot, decodes the signature and
 * the hex key, and checks their sizes. It then hashes the payload text through the injected
 * `UpdateCrypto` and verifies the signature. Only after that does it decode the payload, whose
 * bytes callers hand to `parse_manifest`.
 */
#include "update/manifest.h"

#include "base/json_strict.h"
#include "update/update_crypto.h"

namespace virtak {

namespace {

// Gives the 6-bit value of a character, taking both alphabets' characters for 62 and 63; -1 for
// everything else, so the caller must drop '=' before asking.
int base64_value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Six bits go in per character, and a byte comes out whenever 8 are gathered. Four characters (24
// bits) give 3 bytes; three characters (18 bits) give 2 bytes and drop the 2 bits left over.
std::optional<std::string> base64url_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int count = 0;
  for (unsigned char c : text) {
    if (c == '=') continue;
    int v = base64_value(c);
    if (v < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
      // Only the bits not yet emitted are kept, so at most 13 bits are ever held and the 32-bit
      // accumulator cannot overflow.
      bits &= (1u << count) - 1;
    }
  }
  return out;
}

std::optional<unsigned char> hex_pair_to_byte(std::string_view text, std::size_t pair) {
  // `pair` counts pairs, not characters. A 3-character text has one pair, so its lone last
  // character can never be read.
  if (pair >= text.size() / 2) return std::nullopt;
  int hi = hex_value(text[pair * 2]);
  int lo = hex_value(text[pair * 2 + 1]);
  if (hi < 0 || lo < 0) return std::nullopt;
  // The high digit is worth 16: '1' then '0' gives 16.
  return static_cast<unsigned char>(hi * 16 + lo);
}

std::string hex_decode(std::string_view text) {
  std::string out;
  // A skipped pair shortens the result, so a 128-character key with one bad pair decodes to 63
  // bytes and fails the 64-byte check in `verify_signed_payload`.
  for (std::size_t pair = 0; pair < text.size() / 2; ++pair) {
    if (std::optional<unsigned char> b = hex_pair_to_byte(text, pair)) out += static_cast<char>(*b);
  }
  return out;
}

std::optional<Manifest> parse_manifest(std::string_view json) {
  std::optional<Json> j = parse_json_strict(json);
  if (!j || !j->is_object()) return std::nullopt;
  Manifest m;
  bool has_kind = false, has_version = false, has_url = false, has_sha = false;
  // Builds a handler that stores the string and records in `seen` whether it could be read. A key
  // that is absent leaves its flag false and fails the check below.
  auto required = [](std::string& out, bool& seen) {
    return [&out, &seen](const Json& v) { return seen = read_string(v, out); };
  };
  bool ok = read_record(*j, {
                                {"kind", required(m.kind, has_kind)},
                                {"version", required(m.version, has_version)},
                                {"url", required(m.url, has_url)},
                                {"sha256", required(m.sha256, has_sha)},
                                {"notes",
                                 [&](const Json& v) {
                                   // A null `notes` is accepted and leaves `notes` empty; any
                                   // other value that is not a string fails the whole record.
                                   if (v.is_null()) return true;
                                   std::string notes;
                                   if (!read_string(v, notes)) return false;
                                   m.notes = std::move(notes);
                                   return true;
                                 }},
                            });
  if (!ok || !has_kind || !has_version || !has_url || !has_sha) return std::nullopt;
  return m;
}

bool installer_url_allowed(std::string_view url, std::string_view host) {
  std::string bare = "https://" + std::string(host) + "/";
  std::string www = "https://www." + std::string(host) + "/";
  return url.starts_with(bare) || url.starts_with(www);
}

// Pairs the system digest with the system P-256 verification.
UpdateCrypto system_update_crypto() { return {sha256_digest, ecdsa_p256_verify}; }

std::optional<std::string> verify_signed_payload(std::string_view text, std::string_view public_key_hex,
                                                 const UpdateCrypto& crypto) {
  // The split is at the first dot. Any later dot lands in the signature, and '.' is in neither
  // alphabet, so decoding fails.
  std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view payload = text.substr(0, dot);
  std::optional<std::string> signature = base64url_decode(text.substr(dot + 1));
  if (!signature) return std::nullopt;
  std::string key = hex_decode(public_key_hex);
  // A 64-byte signature is r and s of 32 bytes each, and the 64-byte key is X then Y.
  if (signature->size() != 64 || key.size() != 64) return std::nullopt;
  // The digest is of the payload text as received, not of its decoded bytes.
  std::optional<std::string> digest = crypto.sha256(payload);
  // The digest passed to `verify` must be exactly the 32 bytes of a SHA-256.
  if (!digest || digest->size() != 32) return std::nullopt;
  if (!crypto.verify(key, *digest, *signature)) return std::nullopt;
  // The payload is decoded only once its signature has verified.
  return base64url_decode(payload);
}

}  // namespace virtak
