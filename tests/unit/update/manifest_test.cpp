/*
 * Table-driven tests pin down the manifest layer's rules: the base64url and hex decoders, strict
 * manifest JSON parsing, the installer address rule, and signature checking of "payload.signature"
 * texts. The signature tests run verify_signed_payload against test::fake_crypto. Its digest is a
 * deterministic 32-byte hash, and its signature is that digest followed by the key's first 32
 * bytes. So a valid signature can be built for any key without system cryptography. Each table
 * prints its input on failure, which names the failing case.
 */
#include "update/manifest.h"

#include <gtest/gtest.h>

#include "update_fakes.h"

namespace virtak {
namespace {

// "=" is dropped wherever it stands, and both the URL-safe and the standard alphabet are accepted.
// Any other byte refuses the whole text, including whitespace, a dot, non-ASCII bytes and an
// embedded NUL. Bits that do not fill a byte are discarded: "TWE" is 18 bits, giving two bytes (16
// bits) with 2 left over.
TEST(UpdateManifest, Base64urlDecode) {
  struct Case {
    std::string text;
    std::optional<std::string> want;
  } cases[] = {
      {"", std::string()},
      {"TWFu", std::string("Man")},
      {"TWE", std::string("Ma")},  // two leftover bits dropped
      {"TWE=", std::string("Ma")},
      {"T=W=E", std::string("Ma")},  // "=" skipped wherever it stands
      {"TQ", std::string("M")},
      {"T", std::string()},  // six bits: no whole byte
      {"-_-_", std::string("\xFB\xFF\xBF")},
      {"+/+/", std::string("\xFB\xFF\xBF")},
      {"-/+_", std::string("\xFB\xFF\xBF")},  // alphabets mixed
      {"TW Fu", std::nullopt},
      {"TWFu\n", std::nullopt},
      {"TW.u", std::nullopt},
      {"TWF\xC3\xA4", std::nullopt},
      {std::string("TW\0u", 4), std::nullopt},
  };
  // Comparing optionals keeps an empty decode, as for "T", distinct from a refused one.
  for (const Case& c : cases) EXPECT_EQ(base64url_decode(c.text), c.want) << c.text;
}

// The hex decoder is lenient: it walks the text in pairs from the start and skips any pair that is
// not two hex digits instead of failing. Digit case does not matter.
TEST(UpdateManifest, HexDecode) {
  EXPECT_EQ(hex_decode("00ff7A"), std::string("\x00\xff\x7a", 3));
  EXPECT_EQ(hex_decode("abc"), "\xab");           // a lone last digit is ignored
  EXPECT_EQ(hex_decode("ab zz cd"), "\xab\xcd");  // "ab", " z", "z ", "cd": two pairs skipped
  EXPECT_EQ(hex_decode("g0"), "");
  EXPECT_EQ(hex_decode(""), "");
  // The second argument counts pairs, not characters. Pair 1 of "12aB" is characters 2 and 3,
  // "aB". Pair 2 runs past the end, so it gives no byte.
  EXPECT_EQ(hex_pair_to_byte("12aB", 1), 0xAB);
  EXPECT_EQ(hex_pair_to_byte("12aB", 2), std::nullopt);
  EXPECT_EQ(hex_pair_to_byte("1x", 0), std::nullopt);
}

// Member order does not matter and unknown members are ignored. kind, version, url and sha256 must
// all be present as strings. A missing or null notes gives no notes, but notes of any other
// non-string type rejects the manifest. A duplicated member, a top-level array or text that is not
// JSON also rejects it.
TEST(UpdateManifest, ParseManifest) {
  Manifest full{"update", "2.4.0", "https://virtak.app/a.exe", "AB", std::string("https://virtak.app/n")};
  Manifest no_notes{"update", "2.4.0", "https://virtak.app/a.exe", "AB", std::nullopt};
  struct Case {
    const char* json;
    std::optional<Manifest> want;
  } cases[] = {
      {R"({"kind":"update","version":"2.4.0","url":"https://virtak.app/a.exe","sha256":"AB","notes":"https://virtak.app/n"})",
       full},
      {R"({"notes":"https://virtak.app/n","sha256":"AB","url":"https://virtak.app/a.exe","version":"2.4.0","kind":"update","x":[1]})",
       full},
      {R"({"kind":"update","version":"2.4.0","url":"https://virtak.app/a.exe","sha256":"AB"})", no_notes},
      {R"({"kind":"update","version":"2.4.0","url":"https://virtak.app/a.exe","sha256":"AB","notes":null})", no_notes},
      {R"({"kind":"update","version":"2.4.0","url":"https://virtak.app/a.exe","sha256":"AB","notes":1})", std::nullopt},
      {R"({"kind":"update","version":"2.4.0","url":"https://virtak.app/a.exe"})", std::nullopt},
      {R"({"kind":"update","version":240,"url":"https://virtak.app/a.exe","sha256":"AB"})", std::nullopt},
      {R"({"kind":"update","version":"2.4.0","version":"2.4.0","url":"https://virtak.app/a.exe","sha256":"AB"})",
       std::nullopt},
      {R"(["update","2.4.0","https://virtak.app/a.exe","AB"])", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_manifest(c.json), c.want) << c.json;
}

TEST(UpdateManifest, InstallerAddressRule) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://virtak.app/dl/Virtak_Setup_2.4.0.exe", true},
      {"https://www.virtak.app/dl/a.exe", true},
      {"https://virtak.app/", true},
      {"https://virtak.app", false},
      {"http://virtak.app/a.exe", false},
      {"https://Virtak.app/a.exe", false},
      {"HTTPS://virtak.app/a.exe", false},
      {"https://virtak.app.evil.example/a.exe", false},
      {"https://virtak.app:8443/a.exe", false},
      {"https://virtak.app@evil.example/a.exe", false},
      {"https://evil.example/https://virtak.app/", false},
      {"https://cdn.virtak.app/a.exe", false},
      {"https://www.www.virtak.app/a.exe", false},
      {" https://virtak.app/a.exe", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(installer_url_allowed(c.url, "virtak.app"), c.ok) << c.url;
}

// The key is 64 bytes of 0x11, passed to verification as 128 hex digits. Only its first 32 bytes
// enter a fake_crypto signature.
class UpdateSignedPayload : public ::testing::Test {
 protected:
  std::string key = std::string(64, '\x11');
  std::string key_hex = hex_encode(std::string(64, '\x11'));
  std::string json = R"({"kind":"update"})";
};

// A good text signs the base64url payload text itself, not the decoded JSON, and verification
// returns the decoded payload. A signature over the decoded JSON, or a check against a different
// key, must fail.
TEST_F(UpdateSignedPayload, AcceptsOnlyASignatureOverThePayloadText) {
  std::string good = test::fake_sign(json, key);
  EXPECT_EQ(verify_signed_payload(good, key_hex, test::fake_crypto()), json);

  std::string over_decoded = test::fake_sign(json, key, json);
  EXPECT_EQ(verify_signed_payload(over_decoded, key_hex, test::fake_crypto()), std::nullopt);
  std::string other_key = hex_encode(std::string(64, '\x22'));
  EXPECT_EQ(verify_signed_payload(good, other_key, test::fake_crypto()), std::nullopt);

  // Splitting at the first dot lets the cases rebuild damaged variants. Padding inside the
  // signature is tolerated, but whitespace, a second dot, or a signature that decodes to anything
  // but 64 bytes is refused.
  std::size_t dot = good.find('.');
  // The 64-byte signature encodes to 86 characters. Adding "AA" makes 88 characters, which is 528
  // bits or 66 bytes. Cutting to 84 characters leaves 504 bits, which is 63 bytes.
  std::string payload = good.substr(0, dot), signature = good.substr(dot + 1);
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {payload + "." + signature + "==", true},
      {payload + ".=" + signature, true},
      {payload + "." + signature.substr(0, 10) + "\n" + signature.substr(10), false},
      {payload + "." + signature.substr(0, 10) + " " + signature.substr(10), false},
      {payload + signature, false},                      // no dot
      {payload + "." + signature + ".", false},          // a second dot in the signature
      {payload + "." + signature + "AA", false},         // 66 bytes
      {payload + "." + signature.substr(0, 84), false},  // 63 bytes
      {"", false},
      {".", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(verify_signed_payload(c.text, key_hex, test::fake_crypto()).has_value(), c.ok) << c.text;
  }
}

// The key must decode to exactly 64 bytes: 126 hex digits give 63 bytes, and one extra pair gives
// 65.
TEST_F(UpdateSignedPayload, KeyOfTheWrongSizeFailsClosed) {
  std::string good = test::fake_sign(json, key);
  EXPECT_EQ(verify_signed_payload(good, key_hex.substr(0, 126), test::fake_crypto()), std::nullopt);
  EXPECT_EQ(verify_signed_payload(good, key_hex + "11", test::fake_crypto()), std::nullopt);
  // A non-hex pair is skipped by the lenient decoder, so the key comes out short.
  std::string damaged = key_hex;
  damaged[0] = 'x';
  EXPECT_EQ(verify_signed_payload(good, damaged, test::fake_crypto()), std::nullopt);
  // Without a digest nothing verifies.
  UpdateCrypto no_digest = test::fake_crypto();
  no_digest.sha256 = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
  EXPECT_EQ(verify_signed_payload(good, key_hex, no_digest), std::nullopt);
}

}  // namespace
}  // namespace virtak
