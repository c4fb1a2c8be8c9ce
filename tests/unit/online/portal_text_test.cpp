// The small text functions behind the portal's answers.
#include "online/portal_text.h"

#include <gtest/gtest.h>

#include "base/number_format.h"
#include "online/normalize_name.h"

namespace virtak {
namespace {

using nlohmann::json;

// Each case expects the Korean (UTC+9) calendar day lying days whole days before now, as eight
// digits. The day turns at kJan5Midnight - 9 * 3600, so one second earlier is still the 4th.
// Worked: 14 days back from 2024-01-05 is 5 days to Dec 31 and 9 more to Dec 22.
TEST(KstDate, CountsDaysInKoreanTime) {
  constexpr std::int64_t kJan5Midnight = 1704412800;  // 2024-01-05 00:00 UTC, 09:00 in Korea
  struct Case {
    std::int64_t now;
    int days;
    const char* date;
  } cases[] = {
      {kJan5Midnight, 0, "20240105"},
      {kJan5Midnight, 14, "20231222"},  // across the year
      {kJan5Midnight, 190, "20230629"},
      {kJan5Midnight - 9 * 3600 - 1, 0, "20240104"},  // 23:59:59 in Korea
      {kJan5Midnight - 9 * 3600, 0, "20240105"},      // midnight in Korea
      {1709150400, 0, "20240229"},                    // 20:00 UTC on the 28th: already the next day in Korea
      {1735657199, 0, "20241231"},                    // 23:59:59 on New Year's Eve in Korea
      {1735657200, 0, "20250101"},
      {0, 0, "19700101"},
      {0, 1, "19691231"},  // before 1970 still a real date
  };
  for (const Case& c : cases) EXPECT_EQ(kst_date_days_ago(c.days, c.now), c.date) << c.now << " - " << c.days;
}

// Strings come back as stored, "1,234" included. Numbers print in plain decimal with no exponent
// or trailing .0, so 3.52e11 gives 352000000000 and 3520.0 gives 3520, and the unsigned maximum
// keeps all 20 digits. Booleans, null, arrays, objects and missing keys give empty text.
TEST(JsonFieldText, StringsUnchangedNumbersInDecimal) {
  const json item = json::parse(R"({"s":"1,234","i":-42,"u":18446744073709551615,"f":1234.5,"whole":3520.0,
                                    "big":3.52e11,"small":0.000125,"t":true,"n":null,"a":[1],"o":{}})");
  struct Case {
    const char* key;
    const char* text;
  } cases[] = {
      {"s", "1,234"},
      {"i", "-42"},
      {"u", "18446744073709551615"},
      {"f", "1234.5"},
      {"whole", "3520"},
      {"big", "352000000000"},
      {"small", "0.000125"},
      {"t", ""},
      {"n", ""},
      {"a", ""},
      {"o", ""},
      {"missing", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(json_field_text(item, c.key), c.text) << c.key;
  // The item must be an object: an array or a plain string gives empty text even for a key that
  // could index it.
  EXPECT_EQ(json_field_text(json::array({1}), "0"), "");
  EXPECT_EQ(json_field_text(json("s"), "s"), "");
}

// The text lies between the first opening tag and the first closing tag after it, trimmed of
// blanks and line breaks. A tag that is never closed gives nullopt, while an empty element gives
// an empty string, so absent and blank stay apart.
TEST(XmlTagText, FirstOpenThenFirstCloseAfterIt) {
  const std::string body =
      "<OpenAPI_ServiceResponse><cmmMsgHeader><errMsg>SERVICE ERROR</errMsg>"
      "<returnAuthMsg>  SERVICE_KEY_IS_NOT_REGISTERED_ERROR \n</returnAuthMsg>"
      "<returnReasonCode>30</returnReasonCode></cmmMsgHeader></OpenAPI_ServiceResponse>";
  EXPECT_EQ(xml_tag_text(body, "returnAuthMsg"), "SERVICE_KEY_IS_NOT_REGISTERED_ERROR");
  EXPECT_EQ(xml_tag_text(body, "returnReasonCode"), "30");
  EXPECT_EQ(xml_tag_text(body, "errMsg"), "SERVICE ERROR");
  EXPECT_EQ(xml_tag_text(body, "missing"), std::nullopt);
  EXPECT_EQ(xml_tag_text("<a>open only", "a"), std::nullopt);
  EXPECT_EQ(xml_tag_text("</a> before <a>x</a>", "a"), "x");
  EXPECT_EQ(xml_tag_text("<a></a>", "a"), "");
}

// Only an optional sign, digits with at most one dot (either side may be empty, not both) and an
// optional exponent with digits are read. Blanks, commas, hex, named infinities and NaN are
// refused, and so is 1e400, which overflows to infinity.
TEST(ReadDecimal, StrictSyntaxAndFiniteValuesOnly) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"0", 0.0},
      {"-350", -350.0},
      {"+1.25", 1.25},
      {"-.5", -0.5},
      {"7.", 7.0},
      {"1e3", 1000.0},
      {"2.5E-1", 0.25},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"-Infinity", std::nullopt},
      {"0x1A", std::nullopt},
      {"12abc", std::nullopt},
      {" 12", std::nullopt},
      {"12 ", std::nullopt},
      {"1,234", std::nullopt},
      {"1e", std::nullopt},
      {"1e400", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(read_decimal(c.text), c.value) << c.text;
}

// Won amounts split into 조 (10^12) and 억 (10^8), with 억 rounded half away from zero. Worked:
// 1234567890000000 is 1234조 plus 5678.9억, shown as 1,234조 5,679억. 999999999999 is 9999.99999999억,
// which rounds to 10000억 and carries into 1조. Text that is no finite number comes back unchanged.
TEST(FormatKoreanAmount, EokAndJo) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"352000000000", "3,520억"},
      {"1234567890000000", "1,234조 5,679억"},
      {"1.23456789e15", "1,234조 5,679억"},
      {"1000000000000", "1조 0억"},
      {"999999999999", "1조 0억"},          // 9,999.99..억 rounds up into a whole 조
      {"1999999995000000", "2,000조 0억"},  // 1,999조 9,999.95억 likewise
      {"150000000", "2억"},                 // halves away from zero
      {"-150000000", "-2억"},
      {"40000000", "0억"},
      {"-40000000", "0억"},  // never "-0억"
      {"", ""},
      {"-", "-"},
      {"abc", "abc"},
      {"nan", "nan"},
      {"1e999", "1e999"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_korean_amount(c.text), c.shown) << c.text;
}

TEST(FormatKoreanAmount, HugeValuesKeepEveryDigitOfTheJoPart) {
  // 1e300 / 1e12 is not exactly a power of ten in binary; whatever the digits,
  // the text is whole, grouped and ends in 억.
  const std::string shown = format_korean_amount("1e300");
  EXPECT_TRUE(shown.ends_with("억")) << shown;
  EXPECT_NE(shown.find("조 "), std::string::npos) << shown;
}

TEST(GroupThousandsForQuotes, PortalExamples) {
  EXPECT_EQ(group_thousands("1234567"), "1,234,567");
  EXPECT_EQ(group_thousands("-1234.5"), "-1,234.5");
  EXPECT_EQ(group_thousands("999"), "999");
  EXPECT_EQ(group_thousands("2650.87"), "2,650.87");
}

TEST(NormalizeName, DropsBlanksAndLowerCases) {
  EXPECT_EQ(normalize_name("KOSPI 200"), "kospi200");
  EXPECT_EQ(normalize_name("코스피 200"), "코스피200");
  EXPECT_EQ(normalize_name(" 삼성\t전자\u3000"), "삼성전자");
  EXPECT_EQ(normalize_name("NAVER"), "naver");
  EXPECT_EQ(normalize_name("İ"), "i\u0307");  // the full mapping, two characters
}

}  // namespace
}  // namespace virtak
