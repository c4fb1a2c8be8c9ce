#include "search/calc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace virtak {
namespace {

struct DetectCase {
  const char* query;
  bool expected;
};

TEST(LooksLikeCalculation, Table) {
  const DetectCase cases[] = {
      {"12*3", true},
      {"  1+2  ", true},
      {"\xC2\xA0"
       "1+2"
       "\xE3\x80\x80",
       true},  // Unicode blanks are trimmed
      {"3\xC3\x97"
       "4",
       true},  // ×
      {"8\xC3\xB7"
       "2",
       true},  // ÷
      {"2x3", true},
      {"2X3", false},  // only lower-case x is an operator here
      {"(5)", true},
      {"2020-01-01", true},
      {"pi", true},
      {"PI", false},  // no digit, and "pi" must be lower case
      {"SQRT(16)", true},
      {"round 2", true},  // detection word without an operator
      {"ceil 2", false},  // ceil and floor are not detection words
      {"2", false},
      {"-5", false},  // an operator in first place does not count
      {"\xC3\x97"
       "5",
       false},  // nor does a two-byte one
      {"e", false},
      {"", false},
      {" \t ", false},
      {"1+\xED\x95\x9C", false},       // Hangul
      {"1+2\xF0\x9F\x98\x80", false},  // emoji
  };
  for (const auto& c : cases) {
    EXPECT_EQ(looks_like_calculation(c.query), c.expected) << "query: " << c.query;
  }
}

struct EvalCase {
  const char* query;
  const char* value;
  const char* display;
};

TEST(Calculate, ValueAndDisplay) {
  const EvalCase cases[] = {
      {"12*3", "36", "36"},
      {"1234567*10", "12345670", "12,345,670"},
      {"-1234567*1000", "-1234567000", "-1,234,567,000"},
      {"1/3", "0.3333333333", "0.3333333333"},
      {"0.1+0.2", "0.3", "0.3"},
      {"2^60", "1.152921504606847e18", "1.152921504606847e18"},
      {"10^15", "1e15", "1e15"},
      {"-10^15", "-1e15", "-1e15"},
      {"999999999999999", "999999999999999", "999,999,999,999,999"},
      {"999999999999999.5", "999999999999999.5", "999,999,999,999,999.5"},
      {"0.0000001*1", "1e-7", "1e-7"},
      {"0.000001", "0.000001", "0.000001"},
      {"-0.0000035/1000", "-3.5e-9", "-3.5e-9"},
      {"0*-1", "0", "0"},
      // Numbers, blanks and the alternative operator signs.
      {"1,000+2", "1002", "1,002"},
      {"1. + .5", "1.5", "1.5"},
      {"007+1", "8", "8"},
      {"  2 *  3 ", "6", "6"},
      {"3\xC3\x97"
       "4",
       "12", "12"},
      {"8\xC3\xB7"
       "2",
       "4", "4"},
      {"2x3", "6", "6"},
      {"(2X3)", "6", "6"},
      {"2**10", "1024", "1,024"},
      {"2020-01-01", "2018", "2,018"},
      // An "=" at either end asks for the value.
      {"1+2=", "3", "3"},
      {"=1+2", "3", "3"},
      {"= 1+2 ==", "3", "3"},
      // Precedence and associativity.
      {"1+2*3", "7", "7"},
      {"2*(3+4)-1", "13", "13"},
      {"8/4/2", "1", "1"},
      {"-2^2", "-4", "-4"},
      {"2^3^2", "512", "512"},
      {"2^-1", "0.5", "0.5"},
      {"1 - -1", "2", "2"},
      {"+-+3", "-3", "-3"},
      // Percent versus remainder.
      {"50%", "0.5", "0.5"},
      {"200*5%", "10", "10"},
      {"100-10%", "99.9", "99.9"},
      {"50%3", "2", "2"},
      {"50% + 10", "0", "0"},
      {"-7%3", "-1", "-1"},
      {"(50%)*4", "2", "2"},
      // Functions and constants.
      {"sin(30)", "0.5", "0.5"},
      {"cos(60)", "0.5", "0.5"},
      {"tan(45)", "1", "1"},
      {"sqrt(16)", "4", "4"},
      {"SQRT (16)", "4", "4"},
      {"log(1000)", "3", "3"},
      {"ln(e)", "1", "1"},
      {"abs(-3)", "3", "3"},
      {"round(2.5)", "3", "3"},
      {"round(-2.5)", "-3", "-3"},
      {"ceil(1.2)", "2", "2"},
      {"floor(-1.5)", "-2", "-2"},
      {"sqrt(1+3*5)", "4", "4"},
      {"pi", "3.1415926536", "3.1415926536"},
      {"e", "2.7182818285", "2.7182818285"},
      {"(5)", "5", "5"},
  };
  for (const auto& c : cases) {
    const auto r = calculate(c.query);
    ASSERT_TRUE(r.has_value()) << "query: " << c.query;
    EXPECT_EQ(r->value, c.value) << "query: " << c.query;
    EXPECT_EQ(r->display, c.display) << "query: " << c.query;
  }
}

TEST(Calculate, FailsWithoutAResult) {
  const char* const cases[] = {
      "1/0",
      "0/0",
      "5%0",
      "sqrt(-1)",
      "ln(-1)",
      "log(0)",
      "10^400",
      "2pi",
      "pi(2)",
      "sqrt 16",
      "sin",
      "foo(2)",
      "1.2.3",
      ".",
      "2e3",
      "(1+2",
      "1+2)",
      "()",
      "1+",
      "1 2",
      "2 * * 3",
      "10%-",            // percent must give back what its operand attempt ate
      "1\t+2",           // a tab is not a blank
      "1+\xED\x95\x9C",  // Hangul
      "",
      "   ",
      "=",
      "1+2=3",
      "1=1",  // an equation, not an expression
  };
  for (const char* q : cases) {
    EXPECT_FALSE(evaluate_expression(q).has_value()) << "query: " << q;
  }
  // A literal too large for a double is infinite, hence no result.
  EXPECT_FALSE(evaluate_expression("1" + std::string(400, '0')).has_value());
}

TEST(Calculate, TinyLiteralReadsAsZero) {
  const std::string tiny = "0." + std::string(400, '0') + "1";
  const auto v = evaluate_expression(tiny + "+1");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(*v, 1.0);
}

TEST(Calculate, NestingDepth) {
  const int levels = 100;
  const auto nested = std::string(levels, '(') + "1+1" + std::string(levels, ')');
  const auto v = evaluate_expression(nested);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(*v, 2.0);

  // A pasted wall of parentheses or signs fails instead of overflowing the stack.
  EXPECT_FALSE(evaluate_expression(std::string(200000, '(') + "1").has_value());
  EXPECT_FALSE(evaluate_expression(std::string(200000, '-') + "1").has_value());
}

// A "%" whose right operand fails backs up and the rest is parsed again as a
// sum; nested, that used to double the work with every level (hours at 160
// bytes). Each refuses, since the rest fails both ways; the test finishing is
// the check.
TEST(Calculate, NestedFailedRemaindersEndQuickly) {
  for (const char* unit : {"%-(1", "%+(1", "%--(1"}) {
    for (const std::size_t repeats : {40u, 1000u}) {
      std::string q = "1";
      for (std::size_t i = 0; i < repeats; ++i) q += unit;
      EXPECT_FALSE(evaluate_expression(q).has_value()) << unit << " x" << repeats;
    }
  }
}

// "1" + unit x nesting, then tail repeated up to `bytes`.
std::string paste(std::string_view unit, std::size_t nesting, std::string_view tail, std::size_t bytes) {
  std::string q = "1";
  for (std::size_t i = 0; i < nesting; ++i) q += unit;
  while (q.size() + tail.size() <= bytes) q += tail;
  return q;
}

// A paste longer than anything typed gets no calculator row, whatever its
// shape; up to that length long forms are worked out as before.
TEST(Calculate, LongPastes) {
  ASSERT_FALSE(evaluate_expression(paste("", 0, "+1", 2 << 20)).has_value());
  for (const std::size_t bytes : {20000u, 100000u, 1u << 20}) {
    for (const std::string_view unit : {"%-(1", "%x(1"}) {
      EXPECT_FALSE(evaluate_expression(paste(unit, 120, "+1", bytes)).has_value()) << unit << " " << bytes;
    }
  }

  const std::string sum = paste("", 0, "+1", 4096);  // 2,048 ones in 4,095 bytes
  EXPECT_EQ(evaluate_expression(sum), 2048.0);
  EXPECT_EQ(evaluate_expression("  " + sum + "  "), 2048.0);  // blanks around do not count
  EXPECT_FALSE(evaluate_expression(sum + "+1").has_value());
  EXPECT_FALSE(evaluate_expression(paste("%-(1", 120, "+1", 4096)).has_value());  // never closed

  // Each "50%" tries x(...) as a function, backs up and multiplies the
  // same text instead: 2 halved 100 times.
  std::string halves;
  for (int i = 0; i < 100; ++i) halves += "50%x(";
  halves += "2";
  while (halves.size() < 3800) halves += "+0";
  halves += std::string(100, ')');
  EXPECT_EQ(evaluate_expression(halves), std::ldexp(1.0, -99));
}

TEST(CalcValueText, Table) {
  const struct {
    double v;
    const char* expected;
  } cases[] = {
      {36.0, "36"},           {-6902.0, "-6902"},          {-0.0, "0"},
      {0.5, "0.5"},           {2.0 / 3.0, "0.6666666667"},  // rounded, not cut
      {-1.00000000004, "-1"},                               // rounds to an integer text
      {1e15, "1e15"},         {1.2e-7, "1.2e-7"},          {-3.5e-9, "-3.5e-9"},
      {1e300, "1e300"},       {1.5e-300, "1.5e-300"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calc_value_text(c.v), c.expected) << "v: " << c.v;
  }
}

TEST(CalcDisplayText, ExponentLeftAlone) {
  EXPECT_EQ(calc_display_text("1.152921504606847e18"), "1.152921504606847e18");
  EXPECT_EQ(calc_display_text("-1234567.891"), "-1,234,567.891");
}

}  // namespace
}  // namespace virtak
