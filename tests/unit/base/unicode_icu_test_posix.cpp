// Cross-checks the generated tables against ICU over the whole code space.
#include "base/unicode.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unicode/uversion.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace virtak {
namespace {

constexpr UChar32 kAlpha = 0x0391;
constexpr UChar32 kSigma = 0x03A3;

// Inputs are encoded with ICU's own macros so that a fault in our
// converters cannot hide one in the tables.
std::string icu_utf8(const std::vector<UChar32>& cps) {
  std::string out;
  for (UChar32 cp : cps) {
    char buf[U8_MAX_LENGTH];
    int32_t n = 0;
    U8_APPEND_UNSAFE(buf, n, cp);
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

std::string icu_lower(const std::vector<UChar32>& cps) {
  std::u16string in;
  for (UChar32 cp : cps) {
    if (U_IS_BMP(cp)) {
      in += static_cast<char16_t>(cp);
    } else {
      in += U16_LEAD(cp);
      in += U16_TRAIL(cp);
    }
  }
  UChar lowered[32];
  UErrorCode err = U_ZERO_ERROR;
  // "" is the root locale: no Turkish or Lithuanian rules.
  const int32_t n = u_strToLower(lowered, 32, in.data(), static_cast<int32_t>(in.size()), "", &err);
  char utf8[128];
  int32_t utf8_length = 0;
  u_strToUTF8(utf8, sizeof utf8, &utf8_length, lowered, n, &err);
  EXPECT_TRUE(U_SUCCESS(err)) << u_errorName(err);
  return std::string(utf8, static_cast<std::size_t>(utf8_length));
}

std::string describe(const std::vector<UChar32>& cps) {
  std::string out;
  char buf[16];
  for (UChar32 cp : cps) {
    std::snprintf(buf, sizeof buf, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(cp));
    out += buf;
  }
  return out;
}

// When ICU and our tables come from different Unicode versions, only code
// points assigned in both (by the older version) are comparable.
class CommonAge {
 public:
  CommonAge() {
    UVersionInfo ours;
    u_versionFromString(ours, std::string(unicode_version()).c_str());
    UVersionInfo icu;
    u_getUnicodeVersion(icu);
    same_ = std::memcmp(ours, icu, sizeof ours) == 0;
    std::memcpy(common_, std::memcmp(ours, icu, sizeof ours) < 0 ? ours : icu, sizeof common_);
    char ours_text[U_MAX_VERSION_STRING_LENGTH];
    char icu_text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(ours, ours_text);
    u_versionToString(icu, icu_text);
    std::cout << "Unicode tables " << ours_text << ", ICU " << U_ICU_VERSION << " with Unicode " << icu_text << '\n';
  }

  bool comparable(UChar32 cp) const {
    if (same_) return true;
    UVersionInfo age;
    u_charAge(cp, age);
    const UVersionInfo unassigned = {0, 0, 0, 0};
    return std::memcmp(age, unassigned, sizeof age) != 0 && std::memcmp(age, common_, sizeof age) <= 0;
  }

 private:
  bool same_ = false;
  UVersionInfo common_{};
};

class Mismatches {
 public:
  template <typename Describe>
  void check(bool ok, Describe&& what) {
    if (ok) return;
    if (++count_ <= 20) ADD_FAILURE() << what();
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

TEST(UnicodeIcu, EveryScalarValueMatchesIcu) {
  const CommonAge ages;
  Mismatches mismatches;
  int skipped = 0;
  for (UChar32 cp = 0; cp <= 0x10FFFF; ++cp) {
    if (U_IS_SURROGATE(cp)) continue;
    if (!ages.comparable(cp)) {
      ++skipped;
      continue;
    }
    const auto c = static_cast<char32_t>(cp);
    mismatches.check(is_white_space(c) == static_cast<bool>(u_hasBinaryProperty(cp, UCHAR_WHITE_SPACE)),
                     [&] { return "White_Space " + describe({cp}); });
    mismatches.check(is_alphabetic(c) == static_cast<bool>(u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)),
                     [&] { return "Alphabetic " + describe({cp}); });
    const int8_t gc = u_charType(cp);
    const bool numeric = gc == U_DECIMAL_DIGIT_NUMBER || gc == U_LETTER_NUMBER || gc == U_OTHER_NUMBER;
    mismatches.check(is_numeric(c) == numeric, [&] { return "numeric " + describe({cp}); });

    // The code point alone, then in the three positions that expose its
    // Cased and Case_Ignorable values through the final sigma rule.
    const std::vector<UChar32> texts[] = {{cp}, {cp, kSigma}, {kAlpha, cp, kSigma}, {kAlpha, kSigma, cp}};
    for (const auto& text : texts) {
      const std::string ours = to_lower(icu_utf8(text));
      const std::string icu = icu_lower(text);
      mismatches.check(ours == icu, [&] { return "to_lower " + describe(text); });
    }
  }
  if (skipped != 0) std::cout << "skipped " << skipped << " code points of differing age\n";
  EXPECT_EQ(mismatches.count(), 0);
}

TEST(UnicodeIcu, FinalSigmaInTextMatchesIcu) {
  const char* const texts[] = {
      "ΟΔΟΣ ΟΔΟΣ. ΟΔΟΣ",
      "ΣΑΣ ΣΑΣ' Σ",
      "ὈΔΥΣΣΕΎΣ ΚΑΙ ΣΩΚΡΆΤΗΣ!",
      "ΑΣ\xCC\x88\xCC\x81 ΑΣ\xCC\x88Α",  // combining marks after sigma
      "Α\xCD\x85Σ Σ\xCD\x85",            // U+0345 is both cased and ignorable
      "İSTANBUL'DA ΣΟΦΊΑ'Σ",
      "Ἀ\xE2\x80\x8DΣ 2Σ2 _Σ_",  // ZWJ is ignorable, digits and '_' are neither
  };
  for (const char* text : texts) {
    std::u16string utf16;
    int32_t length = 0;
    UErrorCode err = U_ZERO_ERROR;
    UChar buf[128];
    u_strFromUTF8(buf, 128, &length, text, -1, &err);
    ASSERT_TRUE(U_SUCCESS(err));
    UChar lowered[128];
    const int32_t n = u_strToLower(lowered, 128, buf, length, "", &err);
    char expected[256];
    int32_t expected_length = 0;
    u_strToUTF8(expected, sizeof expected, &expected_length, lowered, n, &err);
    ASSERT_TRUE(U_SUCCESS(err));
    EXPECT_EQ(to_lower(text), std::string(expected, static_cast<std::size_t>(expected_length))) << text;
  }
}

}  // namespace
}  // namespace virtak
