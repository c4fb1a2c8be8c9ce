/*
 * Checks the percent, form and hex encoders against fixed outputs, and base64 by round trips and
 * by inputs the decoder must refuse.
 */
#include "base/encoding.h"

#include <gtest/gtest.h>

namespace virtak {
namespace {

TEST(Encoding, PercentAndHex) {
  EXPECT_EQ(url_encode("a b&c"), "a%20b%26c");
  EXPECT_EQ(url_encode("~x-y_z."), "~x-y_z.");
  EXPECT_EQ(url_encode("가"), "%EA%B0%80");
  // Form encoding turns a space into a plus, so a literal plus has to be escaped as %2B.
  EXPECT_EQ(form_encode("a b+c"), "a+b%2Bc");
  EXPECT_EQ(hex_encode(std::string("\x00\xFF\x01\xAB", 4)), "00ff01ab");
  EXPECT_EQ(hex_encode(""), "");
}

TEST(Encoding, Base64RoundTripAndRejects) {
  for (std::string s :
       {std::string(), std::string("f"), std::string("fo"), std::string("foo"), std::string("\x00\xFF\x10\x80", 4)}) {
    EXPECT_EQ(base64_decode(base64_encode(s)), s);
  }
  EXPECT_EQ(base64_encode("foob"), "Zm9vYg==");
  // A length that is not a multiple of four, a character outside the alphabet, padding mid-group
  // and leading padding are each refused.
  for (const char* bad : {"Zm9", "Zm9v!", "Zm=v", "=Zm9"}) EXPECT_FALSE(base64_decode(bad)) << bad;
}

}  // namespace
}  // namespace virtak
