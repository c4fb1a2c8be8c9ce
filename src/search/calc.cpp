#include "search/calc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <vector>

#include "base/number_format.h"
#include "base/unicode.h"

namespace virtak {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;
constexpr double kDegToRad = 0.017453292519943295;

// A pasted wall of "(" or "-" must fail instead of exhausting the stack of the
// search thread; no real expression nests anywhere near this deep.
constexpr int kMaxDepth = 256;

// Longer text is a paste, not something typed to be worked out: it gets no
// calculator row, and the search worker does not spend frames parsing it.
constexpr std::size_t kMaxExpressionBytes = 4096;

// UTF-8 of U+00D7 and U+00F7.
constexpr std::string_view kTimes = "\xC3\x97";
constexpr std::string_view kDivide = "\xC3\xB7";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_detection_operator(char c) {
  switch (c) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case '%':
    case '(':
    case ')':
    case 'x':
      return true;
    default:
      return false;
  }
}

// trim() decodes every character to find the last one; when the first and
// last bytes are printable ASCII there is no white space to remove, and a
// pasted megabyte is not decoded for nothing.
std::string_view trim_query(std::string_view query) {
  auto printable = [](char c) { return c > ' ' && c < '\x7F'; };
  if (!query.empty() && printable(query.front()) && printable(query.back())) return query;
  return trim(query);
}

// What parse_unary gave at one position: its value (none on failure) and
// where it stopped; `end` 0 while not parsed there yet (a success consumes
// at least one byte).
struct UnaryOutcome {
  std::size_t end = 0;
  bool failed = false;
  double value = 0;
};

struct CalcParser {
  std::string_view text;
  std::size_t pos = 0;
  int depth = 0;
  // Past the nesting limit the whole evaluation fails, so no outcome depends
  // on the depth it was reached at.
  bool too_deep = false;
  // A "%" whose right operand fails backs up and the same text is parsed
  // again as a sum; nested, every level would double the work. While such an
  // operand is being tried, parse_unary keeps its outcome by position, so
  // each position is parsed once; text parsed with no attempt open is never
  // parsed again and keeps nothing.
  int attempts = 0;
  std::vector<UnaryOutcome> unary_seen{};

  bool at_end() const { return pos >= text.size(); }
  char peek() const { return text[pos]; }
  // Only U+0020 separates tokens; a tab is an unknown character.
  void skip_blanks() {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
};

std::optional<double> parse_term(CalcParser& p);

// "+"/"-" chain after a first term; shared by the top level and parentheses.
std::optional<double> parse_sum_rest(CalcParser& p, double v) {
  while (!p.at_end()) {
    p.skip_blanks();
    if (p.at_end()) break;
    const char c = p.peek();
    if (c != '+' && c != '-') break;
    ++p.pos;
    const auto t = parse_term(p);
    if (!t) return std::nullopt;
    v = (c == '+') ? v + *t : v - *t;
  }
  return v;
}

// "(" already consumed.
std::optional<double> parse_parenthesized(CalcParser& p) {
  auto v = parse_term(p);
  if (!v) return std::nullopt;
  v = parse_sum_rest(p, *v);
  if (!v) return std::nullopt;
  p.skip_blanks();
  if (p.at_end() || p.peek() != ')') return std::nullopt;
  ++p.pos;
  return v;
}

// Digits with at most one "."; commas already removed.
std::optional<double> parse_decimal(std::string digits) {
  const std::size_t dot = digits.find('.');
  if (dot != std::string::npos && digits.find('.', dot + 1) != std::string::npos) return std::nullopt;
  if (digits.size() == (dot == std::string::npos ? 0 : 1)) return std::nullopt;  // "" or "."
  // Normalise "1." and ".5" so every standard library reads them alike.
  if (digits.back() == '.') digits.pop_back();
  if (digits.front() == '.') digits.insert(digits.begin(), '0');

  double v = 0;
  const char* first = digits.data();
  const char* last = first + digits.size();
  const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::fixed);
  if (ec == std::errc::result_out_of_range) {
    // Read as IEEE would round it: too large is infinite (rejected at the
    // end unless divided away), too small is zero.
    const std::string_view integer = std::string_view(digits).substr(0, digits.find('.'));
    return integer.find_first_not_of('0') != std::string_view::npos ? HUGE_VAL : 0.0;
  }
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return v;
}

std::optional<double> apply_function(std::string_view name, double x) {
  if (name == "ln") return std::log(x);
  if (name == "log") return std::log10(x);
  if (name == "sin") return std::sin(x * kDegToRad);
  if (name == "cos") return std::cos(x * kDegToRad);
  if (name == "tan") return std::tan(x * kDegToRad);
  if (name == "abs") return std::fabs(x);
  if (name == "sqrt") return std::sqrt(x);
  if (name == "ceil") return std::ceil(x);
  if (name == "floor") return std::floor(x);
  if (name == "round") return std::round(x);  // halves away from zero
  return std::nullopt;
}

std::optional<double> parse_primary(CalcParser& p) {
  p.skip_blanks();
  if (p.at_end()) return std::nullopt;
  const char c = p.peek();

  if (c == '(') {
    ++p.pos;
    return parse_parenthesized(p);
  }

  if (is_digit(c) || c == '.') {
    std::string digits;
    while (!p.at_end() && (is_digit(p.peek()) || p.peek() == '.' || p.peek() == ',')) {
      if (p.peek() != ',') digits.push_back(p.peek());
      ++p.pos;
    }
    return parse_decimal(std::move(digits));
  }

  if (is_letter(c)) {
    const std::size_t start = p.pos;
    while (!p.at_end() && is_letter(p.peek())) ++p.pos;
    const std::string name = ascii_lower(p.text.substr(start, p.pos - start));
    if (name == "pi") return kPi;
    if (name == "e") return kE;
    p.skip_blanks();
    if (p.at_end() || p.peek() != '(') return std::nullopt;
    ++p.pos;
    const auto arg = parse_parenthesized(p);
    if (!arg) return std::nullopt;
    return apply_function(name, *arg);
  }

  return std::nullopt;  // no implicit multiplication either: "2pi" ends up here
}

std::optional<double> parse_unary(CalcParser& p);

std::optional<double> parse_unary_once(CalcParser& p) {
  if (p.too_deep || p.depth >= kMaxDepth) {
    p.too_deep = true;
    return std::nullopt;
  }
  struct DepthGuard {
    CalcParser& p;
    explicit DepthGuard(CalcParser& parser) : p(parser) { ++p.depth; }
    ~DepthGuard() { --p.depth; }
  } guard(p);

  p.skip_blanks();
  if (!p.at_end() && p.peek() == '+') {
    ++p.pos;
    return parse_unary(p);
  }
  if (!p.at_end() && p.peek() == '-') {
    ++p.pos;
    const auto v = parse_unary(p);  // binds looser than "^": -2^2 is -4
    if (!v) return std::nullopt;
    return -*v;
  }

  const auto v = parse_primary(p);
  if (!v) return std::nullopt;
  p.skip_blanks();
  std::size_t op_len = 0;
  if (!p.at_end() && p.peek() == '^') {
    op_len = 1;
  } else if (p.text.substr(p.pos).starts_with("**")) {
    op_len = 2;
  }
  if (op_len == 0) return v;
  p.pos += op_len;
  const auto r = parse_unary(p);  // right-associative
  if (!r) return std::nullopt;
  return std::pow(*v, *r);
}

std::optional<double> parse_unary(CalcParser& p) {
  const std::size_t start = p.pos;
  if (!p.unary_seen.empty() && p.unary_seen[start].end != 0) {
    const UnaryOutcome& seen = p.unary_seen[start];
    p.pos = seen.end;
    return seen.failed ? std::nullopt : std::optional<double>(seen.value);
  }
  const std::optional<double> v = parse_unary_once(p);
  if (p.attempts > 0) {
    if (p.unary_seen.empty()) p.unary_seen.resize(p.text.size() + 1);
    p.unary_seen[start] = {std::max(p.pos, start + 1), !v, v.value_or(0)};
  }
  return v;
}

std::optional<double> parse_term(CalcParser& p) {
  auto v = parse_unary(p);
  if (!v) return std::nullopt;
  for (;;) {
    p.skip_blanks();
    if (p.at_end()) return v;
    const char c = p.peek();
    if (c == '*' || c == 'x' || c == 'X' || c == '/') {
      ++p.pos;
      const auto r = parse_unary(p);
      if (!r) return std::nullopt;
      v = (c == '/') ? *v / *r : *v * *r;
    } else if (c == '%') {
      ++p.pos;
      const std::size_t after_percent = p.pos;
      // With a right operand it is the remainder; alone it is percent.
      ++p.attempts;
      const auto r = parse_unary(p);
      --p.attempts;
      if (r) {
        v = std::fmod(*v, *r);
      } else {
        p.pos = after_percent;
        v = *v / 100;
      }
    } else {
      return v;
    }
  }
}

std::string exponent_text(double v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = sci.find('e');
  if (e == std::string_view::npos) return std::string(sci);  // not finite

  std::string out(sci.substr(0, e + 1));
  std::string_view exp = sci.substr(e + 1);
  if (!exp.empty() && (exp.front() == '+' || exp.front() == '-')) {
    if (exp.front() == '-') out.push_back('-');
    exp.remove_prefix(1);
  }
  const std::size_t nz = exp.find_first_not_of('0');
  out.append(nz == std::string_view::npos ? std::string_view("0") : exp.substr(nz));
  return out;
}

}  // namespace

bool looks_like_calculation(std::string_view query) {
  const std::string_view s = trim_query(query);
  if (s.empty()) return false;

  if (std::none_of(s.begin(), s.end(), is_digit) && s.find("pi") == std::string_view::npos) return false;

  // Only ASCII, "×" and "÷" may appear; the first character is skipped for
  // operators so that "-5" alone is not arithmetic.
  bool operator_after_first = false;
  bool first = true;
  for (std::size_t i = 0; i < s.size();) {
    bool is_operator = false;
    const std::string_view rest = s.substr(i);
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      is_operator = is_detection_operator(s[i]);
      i += 1;
    } else if (rest.starts_with(kTimes) || rest.starts_with(kDivide)) {
      is_operator = true;
      i += 2;
    } else {
      return false;
    }
    if (!first && is_operator) operator_after_first = true;
    first = false;
  }
  if (operator_after_first) return true;

  const std::string lower = ascii_lower(s);
  for (const std::string_view word : {"sqrt", "sin", "cos", "tan", "log", "ln", "abs", "pi", "round"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

std::optional<double> evaluate_expression(std::string_view query) {
  std::string_view trimmed = trim_query(query);
  if (trimmed.size() > kMaxExpressionBytes) return std::nullopt;
  // "=1+2" and "1+2=" ask for the value; an "=" inside ("1+2=3") states an
  // equation, which is not something to evaluate.
  while (!trimmed.empty() && trimmed.front() == '=') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == '=') trimmed.remove_suffix(1);
  if (trimmed.find('=') != std::string_view::npos) return std::nullopt;
  std::string s;
  s.reserve(trimmed.size());
  for (std::size_t i = 0; i < trimmed.size();) {
    const std::string_view rest = trimmed.substr(i);
    if (rest.starts_with(kTimes)) {
      s.push_back('*');
      i += kTimes.size();
    } else if (rest.starts_with(kDivide)) {
      s.push_back('/');
      i += kDivide.size();
    } else {
      s.push_back(trimmed[i]);
      ++i;
    }
  }

  CalcParser p{s};
  auto v = parse_term(p);
  if (!v) return std::nullopt;
  v = parse_sum_rest(p, *v);
  if (!v) return std::nullopt;
  p.skip_blanks();
  if (p.too_deep || !p.at_end() || !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::string calc_value_text(double v) {
  const double magnitude = std::fabs(v);
  if (magnitude >= 1e15 || (v != 0 && magnitude < 1e-6)) return exponent_text(v);

  char buf[64];
  if (v == std::trunc(v)) {
    // Through an integer so that -0 prints as 0.
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(v));
    return std::string(buf, res.ptr);
  }
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 10);
  std::string out(buf, res.ptr);
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  return out;
}

std::string calc_display_text(std::string_view value) {
  if (value.find('e') != std::string_view::npos) return std::string(value);
  return group_thousands(value);
}

std::optional<CalcResult> calculate(std::string_view query) {
  const auto v = evaluate_expression(query);
  if (!v) return std::nullopt;
  CalcResult result;
  result.value = calc_value_text(*v);
  result.display = calc_display_text(result.value);
  return result;
}

}  // namespace virtak
