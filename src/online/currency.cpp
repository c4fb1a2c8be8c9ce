/*
 * Recognises currency questions and converts their amounts. parse_currency_query accepts either a
 * currency word followed by an amount, or an amount followed by a currency word. It reads amounts
 * with parse_amount and words with match_currency_word. After that, the text must name a different
 * target currency after optional joining words, or be empty or a question. convert_currency goes
 * through US dollar rates, extra_currency_codes and extra_conversions build the side rows, and
 * currency_copy_text formats the final amount.
 */
#include "online/currency.h"

#include <charconv>
#include <cmath>
#include <initializer_list>

#include "base/unicode.h"

namespace virtak {

// Each code here is what match_currency_word returns and what currency_info looks up; the first
// row is also what currency_info returns for a code it does not find.
const std::array<CurrencyInfo, 21> CURRENCIES = {{
    {"KRW", "대한민국 원", "원"},
    {"USD", "미국 달러", "달러"},
    {"JPY", "일본 엔", "엔"},
    {"EUR", "유로", "유로"},
    {"CNY", "중국 위안", "위안"},
    {"GBP", "영국 파운드", "파운드"},
    {"HKD", "홍콩 달러", "홍콩달러"},
    {"TWD", "대만 달러", "대만달러"},
    {"AUD", "호주 달러", "호주달러"},
    {"CAD", "캐나다 달러", "캐나다달러"},
    {"SGD", "싱가포르 달러", "싱가포르달러"},
    {"NZD", "뉴질랜드 달러", "뉴질랜드달러"},
    {"CHF", "스위스 프랑", "프랑"},
    {"THB", "태국 바트", "바트"},
    {"VND", "베트남 동", "동"},
    {"PHP", "필리핀 페소", "페소"},
    {"IDR", "인도네시아 루피아", "루피아"},
    {"INR", "인도 루피", "루피"},
    {"MYR", "말레이시아 링깃", "링깃"},
    {"RUB", "러시아 루블", "루블"},
    {"MXN", "멕시코 페소", "멕시코페소"},
}};

// The first alias that prefixes the text wins, so a longer alias must precede any shorter one it
// begins with: dollars before dollar, 위안화 before 위안, 엔화 before 엔; otherwise 100 dollars would
// match dollar and leave an s that no joining or question word accepts.
const std::array<CurrencyAlias, 43> CURRENCY_ALIASES = {{
    {"뉴질랜드달러", "NZD"},
    {"싱가포르달러", "SGD"},
    {"캐나다달러", "CAD"},
    {"멕시코페소", "MXN"},
    {"필리핀페소", "PHP"},
    {"스위스프랑", "CHF"},
    {"베트남동", "VND"},
    {"홍콩달러", "HKD"},
    {"대만달러", "TWD"},
    {"호주달러", "AUD"},
    {"미국달러", "USD"},
    {"미국 달러", "USD"},
    {"루피아", "IDR"},
    {"파운드", "GBP"},
    {"위안화", "CNY"},
    {"dollars", "USD"},
    {"dollar", "USD"},
    {"달러", "USD"},
    {"유로", "EUR"},
    {"euro", "EUR"},
    {"위안", "CNY"},
    {"yuan", "CNY"},
    {"엔화", "JPY"},
    {"원화", "KRW"},
    {"바트", "THB"},
    {"페소", "PHP"},
    {"루피", "INR"},
    {"링깃", "MYR"},
    {"루블", "RUB"},
    {"프랑", "CHF"},
    {"yen", "JPY"},
    {"won", "KRW"},
    {"rmb", "CNY"},
    {"불", "USD"},
    {"엔", "JPY"},
    {"원", "KRW"},
    {"$", "USD"},
    {"€", "EUR"},
    {"\u00A5", "JPY"},
    {"\uFFE5", "JPY"},
    {"£", "GBP"},
    {"₩", "KRW"},
    {"元", "CNY"},
}};

namespace {

struct AmountUnit {
  std::string_view unit;
  double factor;
  bool latin;  // not a unit when an ASCII letter follows it (5krw is 5 won)
};
// The first unit the text starts with is taken, so 천만 must precede 천: 5천만 gives 5e7, whereas 천
// first would give 5000 and leave 만 unread. Because m is latin, in 5mxn it is not a unit and mxn
// is read as the currency.
constexpr AmountUnit kUnits[] = {
    {"천만", 1e7, false}, {"백만", 1e6, false}, {"억", 1e8, false}, {"만", 1e4, false},
    {"천", 1e3, false},   {"k", 1e3, true},     {"m", 1e6, true},
};

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Bytes of white space at the start of the text.
std::size_t blank_bytes(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t next = pos;
    char32_t cp = 0;
    if (!next_code_point(s, next, cp) || !is_white_space(cp)) break;
    pos = next;
  }
  return pos;
}

std::string_view skip_blanks(std::string_view s) { return s.substr(blank_bytes(s)); }

bool starts_with_ascii_folded(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && equal_ignoring_ascii_case(text.substr(0, word.size()), word);
}

// Digits with at most one '.', which may stand first or last.
std::optional<double> read_decimal(std::string_view digits) {
  if (digits.empty() || digits == ".") return std::nullopt;
  double value = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, value, std::chars_format::fixed);
  // A non-empty remainder rejects whatever from_chars stopped short of, such as the second '.' in
  // 1.2.3, and an out-of-range value sets ec.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Joining words between the source and the target: "100 usd to eur",
// "100달러 = 원", "100달러는 얼마", "100달러에서 엔".
constexpr std::string_view kTailWords[] = {"to ", "in ", "->", "→",  "=",    "을", "를",
                                           "은",  "는",  "이", "가", "에서", "에"};
constexpr std::string_view kQuestionWords[] = {"환율", "환전", "얼마", "는 얼마", "?"};

}  // namespace

std::optional<AmountMatch> parse_amount(std::string_view text) {
  std::size_t prefix = 0;
  // The amount is the longest run of digits, '.' and ','; commas are dropped wherever they stand,
  // so 1,500 reads as 1500.
  while (prefix < text.size() && (is_ascii_digit(text[prefix]) || text[prefix] == '.' || text[prefix] == ',')) {
    ++prefix;
  }
  if (prefix == 0) return std::nullopt;
  std::string digits;
  for (char c : text.substr(0, prefix)) {
    if (c != ',') digits += c;
  }
  std::optional<double> value = read_decimal(digits);
  if (!value) return std::nullopt;

  AmountMatch out{*value, prefix};
  const std::string_view after = text.substr(prefix);
  // Blanks between the digits and a unit are allowed, but used counts them only when a unit
  // follows: 3 만원 gives value 30000 and used 1 + 1 + 3 bytes (만 is three bytes in UTF-8), while
  // for 3 usd used stays 1.
  const std::size_t blanks = blank_bytes(after);
  const std::string_view rest = after.substr(blanks);
  for (const AmountUnit& u : kUnits) {
    if (!rest.starts_with(u.unit)) continue;
    // A latin unit counts at the end of the text or before a non-letter, so 5k and 5k usd mean
    // 5000, while 5krw stays 5 and krw is left for the currency word.
    if (u.latin && rest.size() > u.unit.size() && is_ascii_letter(rest[u.unit.size()])) continue;
    out.value *= u.factor;
    out.used = prefix + blanks + u.unit.size();
    break;
  }
  // Hundreds of digits or a huge unit: not an amount anyone means.
  if (!std::isfinite(out.value)) return std::nullopt;
  return out;
}

std::optional<CurrencyWordMatch> match_currency_word(std::string_view text) {
  // Folding only ASCII letters keeps every byte where it was, so the count
  // of bytes used always ends on a character boundary of the original.
  for (const CurrencyInfo& c : CURRENCIES) {
    if (!starts_with_ascii_folded(text, c.code)) continue;
    // A code needs a non-letter or the end after it, so usd20 gives USD, while usda fails here and
    // falls through to the aliases, which have no such boundary test.
    if (text.size() == c.code.size() || !is_ascii_letter(text[c.code.size()])) {
      return CurrencyWordMatch{c.code, c.code.size()};
    }
  }
  for (const CurrencyAlias& a : CURRENCY_ALIASES) {
    if (starts_with_ascii_folded(text, a.alias)) return CurrencyWordMatch{a.code, a.alias.size()};
  }
  return std::nullopt;
}

std::optional<CurrencyQuery> parse_currency_query(std::string_view query) {
  const std::string_view text = trim(query);
  CurrencyQuery out;
  std::string_view rest;

  // Shape one is a currency word and then a digit, as in usd 20 to eur or €50은 얼마. A leading word
  // followed by anything else falls to shape two, which then needs the amount at the very start.
  const std::optional<CurrencyWordMatch> leading = match_currency_word(text);
  const std::string_view after_word = leading ? skip_blanks(text.substr(leading->used)) : std::string_view();
  if (leading && !after_word.empty() && is_ascii_digit(after_word.front())) {
    const std::optional<AmountMatch> amount = parse_amount(after_word);
    if (!amount) return std::nullopt;
    out.from = leading->code;
    out.amount = amount->value;
    rest = after_word.substr(amount->used);
  } else {
    // Shape two is the amount first, then a currency word, as in 100달러 or 5만원 엔화; without both the
    // query gives none.
    const std::optional<AmountMatch> amount = parse_amount(text);
    if (!amount) return std::nullopt;
    const std::string_view after_amount = skip_blanks(text.substr(amount->used));
    const std::optional<CurrencyWordMatch> word = match_currency_word(after_amount);
    if (!word) return std::nullopt;
    out.from = word->code;
    out.amount = amount->value;
    rest = after_amount.substr(word->used);
  }

  // Each joining word is tried once in table order, so several can be stripped in that order; for
  // €50은 얼마 the tail 은 얼마 loses 은 and becomes 얼마.
  std::string_view tail = trim(rest);
  for (std::string_view w : kTailWords) {
    if (tail.starts_with(w)) tail = skip_blanks(tail.substr(w.size()));
  }
  // A target equal to the source is not taken as a target: 100 usd to usd then fails, since usd is
  // no question word.
  if (const std::optional<CurrencyWordMatch> target = match_currency_word(tail); target && target->code != out.from) {
    out.to = target->code;
  } else {
    // Without a target, the tail must be empty or begin with a question word. So 100달러는 얼마 passes
    // with to unset, while 100달러 사과 gives none.
    tail = trim(tail);
    bool question = tail.empty();
    for (std::string_view w : kQuestionWords) question = question || tail.starts_with(w);
    if (!question) return std::nullopt;
  }
  if (!(out.amount > 0)) return std::nullopt;
  return out;
}

const CurrencyInfo& currency_info(std::string_view code) {
  for (const CurrencyInfo& c : CURRENCIES) {
    if (c.code == code) return c;
  }
  return CURRENCIES[0];
}

std::optional<double> convert_currency(const Rates& rates, double amount, std::string_view from, std::string_view to) {
  const auto source = rates.find(from);
  const auto target = rates.find(to);
  if (source == rates.end() || target == rates.end()) return std::nullopt;
  // Rates are units per US dollar, so the amount goes to dollars and then to the target. With KRW
  // at 1300 and JPY at 150, 100 JPY gives 100 / 150 * 1300, about 866.67 KRW.
  const double converted = amount / source->second * target->second;
  if (!std::isfinite(converted)) return std::nullopt;
  return converted;
}

std::vector<std::string_view> extra_currency_codes(std::string_view from, std::string_view to) {
  std::vector<std::string_view> out;
  for (std::string_view code : kExtraCurrencies) {
    // At most four codes: USD to KRW gives JPY, EUR, CNY, GBP; CHF to THB gives KRW, USD, JPY,
    // EUR.
    if (out.size() == 4) break;
    if (code != from && code != to) out.push_back(code);
  }
  return out;
}

std::vector<std::pair<const CurrencyInfo*, double>> extra_conversions(const std::vector<std::string_view>& codes,
                                                                      const Rates& rates, double amount,
                                                                      std::string_view from) {
  std::vector<std::pair<const CurrencyInfo*, double>> out;
  for (std::string_view code : codes) {
    if (std::optional<double> v = convert_currency(rates, amount, from, code)) {
      out.emplace_back(&currency_info(code), *v);
    }
  }
  return out;
}

bool whole_unit_currency(std::string_view code) {
  return code == "KRW" || code == "JPY" || code == "VND" || code == "IDR";
}

std::string currency_copy_text(const CurrencyResult& conversion) {
  const std::string_view code = conversion.to ? conversion.to->code : std::string_view();
  const bool whole_units = whole_unit_currency(code);
  // Room for the largest double in fixed notation with two decimals.
  char buf[400];
  // 1234.56 becomes 1235 for JPY and 1234.56 for USD; without a target the empty code is no
  // whole-unit currency, so two decimals are written.
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, conversion.converted, std::chars_format::fixed, whole_units ? 0 : 2);
  if (ec != std::errc()) return {};
  return std::string(buf, end);
}

}  // namespace virtak
