/*
 * Checks the currency query parser piece by piece, then lookup, conversion and copy text.
 * parse_amount reads a number with an optional multiplier and reports how many bytes it used.
 * match_currency_word maps a code, alias or symbol at the start of text to a code and its byte
 * length. parse_currency_query combines the two, in either order, with an optional target
 * currency. Rates give units per US dollar, and conversions pass through the dollar.
 */
#include "online/currency.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace virtak {
namespace {

// Units of each currency per dollar: 90 EUR to JPY is 90 / 0.9 * 150 = 15000.
const Rates kRates = {{"USD", 1}, {"KRW", 1350}, {"JPY", 150}, {"EUR", 0.9}, {"CNY", 7.2}, {"GBP", 0.8}};

TEST(ParseAmount, NumbersUnitsAndBytesUsed) {
  // Lengths are UTF-8 bytes. In 1.5천만 원 the digits take 3 and each Hangul syllable 3, so 9 in all,
  // and the multipliers stack as 1.5 × 1000 × 10000. The blank and 원 after the units are left
  // unread.
  const std::string huge_digits(400, '9');
  // 1e305 times 1e8 overflows a double, so the amount is refused even though its digits parse.
  const std::string huge_with_unit = "1" + std::string(305, '0') + "억";
  const struct {
    std::string text;
    std::optional<AmountMatch> want;
  } cases[] = {
      {"5만원", AmountMatch{50000, 4}},
      {"1.5천만 원", AmountMatch{15000000, 9}},
      {"2 억", AmountMatch{200000000, 5}},     // the blank before a unit counts
      {"5\u3000만원", AmountMatch{50000, 7}},  // so does an ideographic one
      {"3백만", AmountMatch{3000000, 7}},
      {"7천", AmountMatch{7000, 4}},
      {"3k usd", AmountMatch{3000, 2}},
      {"100 k", AmountMatch{100000, 5}},
      {"7m", AmountMatch{7000000, 2}},
      {"5krw", AmountMatch{5, 1}},  // k before a letter is not a unit
      {"7 mile", AmountMatch{7, 1}},
      {"12 달러", AmountMatch{12, 2}},  // no unit: blanks are not used
      {"1,000,000원", AmountMatch{1000000, 9}},
      {".5", AmountMatch{0.5, 2}},
      {"5.", AmountMatch{5, 2}},
      {"0", AmountMatch{0, 1}},
      {"1.2.3달러", std::nullopt},
      {".", std::nullopt},
      {",,,", std::nullopt},
      {"", std::nullopt},
      {"달러 5", std::nullopt},
      {huge_digits, std::nullopt},     // beyond any double
      {huge_with_unit, std::nullopt},  // finite digits, endless with the unit
  };
  for (const auto& c : cases) EXPECT_EQ(parse_amount(c.text), c.want) << c.text;
}

TEST(MatchCurrencyWord, CodesBeforeAliasesAsciiCaseFolded) {
  // Lengths are bytes used: 미국 달러로 takes 13, two syllables, a blank and two more, leaving the
  // trailing particle. A code is tried first but refused when a letter follows it.
  const struct {
    std::string text;
    std::optional<CurrencyWordMatch> want;
  } cases[] = {
      {"usd", CurrencyWordMatch{"USD", 3}},
      {"USD100", CurrencyWordMatch{"USD", 3}},
      {"krw 5", CurrencyWordMatch{"KRW", 3}},
      {"usdt", std::nullopt},  // a code followed by a letter is another word
      {"EURO", CurrencyWordMatch{"EUR", 4}},
      {"Dollars!", CurrencyWordMatch{"USD", 7}},
      {"미국 달러로", CurrencyWordMatch{"USD", 13}},
      {"뉴질랜드달러", CurrencyWordMatch{"NZD", 18}},
      {"위안화", CurrencyWordMatch{"CNY", 9}},
      {"원화", CurrencyWordMatch{"KRW", 6}},
      {"원", CurrencyWordMatch{"KRW", 3}},
      {"불", CurrencyWordMatch{"USD", 3}},
      {"$", CurrencyWordMatch{"USD", 1}},
      {"€", CurrencyWordMatch{"EUR", 3}},
      {"\u00A5", CurrencyWordMatch{"JPY", 2}},
      {"\uFFE5", CurrencyWordMatch{"JPY", 3}},
      {"£", CurrencyWordMatch{"GBP", 2}},
      {"₩", CurrencyWordMatch{"KRW", 3}},
      {"元", CurrencyWordMatch{"CNY", 3}},
      // The Kelvin sign lower-cases to k; only ASCII letters fold here.
      {"\u212ARW", std::nullopt},
      {"엔화", CurrencyWordMatch{"JPY", 6}},
      {"얼마", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(match_currency_word(c.text), c.want) << c.text;
}

TEST(ParseCurrencyQuery, AcceptsAndRejects) {
  using Q = CurrencyQuery;
  // Too large for any double, like the amount tests, so the whole query is refused.
  const std::string huge = std::string(400, '9') + "달러";
  // The amount and its currency may come in either order, and a target follows a connector or
  // particle, with anything after it ignored. A few trailing words such as 얼마 are allowed, while
  // an unknown word fails. A zero amount or a target equal to the source also fails.
  const struct {
    std::string query;
    std::optional<CurrencyQuery> want;
  } cases[] = {
      {"100달러", Q{"USD", 100, {}}},
      {"10000원", Q{"KRW", 10000, {}}},
      {"100 usd to eur", Q{"USD", 100, "EUR"}},
      {"usd 100", Q{"USD", 100, {}}},
      {"usd100", Q{"USD", 100, {}}},
      {"5만원", Q{"KRW", 50000, {}}},
      {"5만원 엔화", Q{"KRW", 50000, "JPY"}},
      {"1.5천만 원", Q{"KRW", 15000000, {}}},
      {"3k usd", Q{"USD", 3000, {}}},
      {"5krw", Q{"KRW", 5, {}}},
      {"1,000,000원", Q{"KRW", 1000000, {}}},
      {"€50은 얼마", Q{"EUR", 50, {}}},
      {"$100", Q{"USD", 100, {}}},
      {"  100 dollars in yen  ", Q{"USD", 100, "JPY"}},
      {"100달러 환율", Q{"USD", 100, {}}},
      {"100달러 환전", Q{"USD", 100, {}}},
      {"100달러는 얼마", Q{"USD", 100, {}}},
      {"100달러?", Q{"USD", 100, {}}},
      {"100달러 = 원", Q{"USD", 100, "KRW"}},
      {"100달러->유로", Q{"USD", 100, "EUR"}},
      {"100달러 → 유로로 얼마", Q{"USD", 100, "EUR"}},  // whatever follows the target
      {"100달러에서 엔", Q{"USD", 100, "JPY"}},
      {"100달러를 엔으로", Q{"USD", 100, "JPY"}},
      {"2억", std::nullopt},  // no currency word
      {"1.2.3달러", std::nullopt},
      {"USDT 100", std::nullopt},
      {"100달러 사기", std::nullopt},
      {"100 usd to usd", std::nullopt},
      {"0달러", std::nullopt},
      {"usd 0.00", std::nullopt},
      {"달러", std::nullopt},
      {"usd", std::nullopt},
      {"usd 1.2.3", std::nullopt},  // a currency before digits needs an amount there
      {"\u212Arw 100", std::nullopt},
      {huge, std::nullopt},
      {"1" + std::string(305, '0') + "억 원", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_currency_query(c.query), c.want) << c.query;
}

TEST(CurrencyInfo, ExactCodeElseWon) {
  // Only an exact upper-case code matches; anything else falls back to the KRW row.
  EXPECT_EQ(currency_info("USD").name, "미국 달러");
  EXPECT_EQ(currency_info("MXN").short_name, "멕시코페소");
  EXPECT_EQ(currency_info("usd").code, "KRW");
  EXPECT_EQ(currency_info("XYZ").code, "KRW");
  // Rows are referred to, never copied.
  EXPECT_EQ(&currency_info("EUR"), &CURRENCIES[3]);
}

TEST(ConvertCurrency, ThroughTheDollar) {
  // 100 dollars at 1350 per dollar.
  EXPECT_DOUBLE_EQ(*convert_currency(kRates, 100, "USD", "KRW"), 135000);
  EXPECT_DOUBLE_EQ(*convert_currency(kRates, 10000, "KRW", "USD"), 10000.0 / 1350);
  EXPECT_DOUBLE_EQ(*convert_currency(kRates, 90, "EUR", "JPY"), 15000);
  EXPECT_FALSE(convert_currency(kRates, 1, "USD", "THB"));
  // A rate missing on either side gives no answer.
  EXPECT_FALSE(convert_currency(kRates, 1, "THB", "USD"));
  // An answer too large for a double is no answer.
  EXPECT_FALSE(convert_currency({{"A", 1e-300}, {"B", 1e300}}, 1e10, "A", "B"));
}

TEST(ConvertCurrency, ExtraCurrencies) {
  using Codes = std::vector<std::string_view>;
  // Four codes are taken from the fixed order KRW, USD, JPY, EUR, CNY, GBP, skipping the source
  // and target, as the three cases show.
  EXPECT_EQ(extra_currency_codes("USD", "KRW"), (Codes{"JPY", "EUR", "CNY", "GBP"}));
  EXPECT_EQ(extra_currency_codes("EUR", "USD"), (Codes{"KRW", "JPY", "CNY", "GBP"}));
  EXPECT_EQ(extra_currency_codes("THB", "VND"), (Codes{"KRW", "USD", "JPY", "EUR"}));

  Rates without_yuan = kRates;
  without_yuan.erase("CNY");
  // A code without a rate is dropped, so three results remain, each pointing at its CURRENCIES
  // row.
  const auto extras = extra_conversions(extra_currency_codes("USD", "KRW"), without_yuan, 100, "USD");
  ASSERT_EQ(extras.size(), 3u);
  EXPECT_EQ(extras[0].first, &currency_info("JPY"));
  EXPECT_DOUBLE_EQ(extras[0].second, 15000);
  EXPECT_EQ(extras[1].first->code, "EUR");
  EXPECT_DOUBLE_EQ(extras[1].second, 90);
  EXPECT_EQ(extras[2].first->code, "GBP");
  EXPECT_DOUBLE_EQ(extras[2].second, 80);
}

TEST(CurrencyCopyText, WholeUnitsOrTwoDecimalsWithoutSeparators) {
  const struct {
    std::string_view to;
    double converted;
    std::string want;
  } cases[] = {
      {"JPY", 1234.6, "1235"}, {"USD", 12.3456, "12.35"}, {"KRW", 50, "50"},    {"KRW", 135000, "135000"},
      {"USD", 12.3, "12.30"},  {"VND", 5.4, "5"},         {"IDR", 99.7, "100"}, {"EUR", 1234567.891, "1234567.89"},
      {"GBP", 0.004, "0.00"},
  };
  // JPY, KRW, VND and IDR round to whole units, so 1234.6 gives 1235. Others keep two decimals,
  // and no thousands separator is written.
  for (const auto& c : cases) {
    CurrencyResult r;
    r.from = &currency_info("USD");
    r.to = &currency_info(c.to);
    r.converted = c.converted;
    EXPECT_EQ(currency_copy_text(r), c.want) << c.to << " " << c.converted;
  }
}

}  // namespace
}  // namespace virtak
