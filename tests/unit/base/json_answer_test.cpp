#include "base/json_answer.h"

#include <gtest/gtest.h>

#include <string>

namespace virtak {
namespace {

// `levels` containers inside one another, arrays and objects by turns.
std::string nested(int levels) {
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += i % 2 ? R"({"k":)" : "[";
    close += i % 2 ? '}' : ']';
  }
  return open + "1" + std::string(close.rbegin(), close.rend());
}

TEST(JsonAnswer, ReadsWhatServicesSendUpToTheDepthBound) {
  const std::string deepest = nested(kJsonAnswerMaxDepth);
  struct Case {
    std::string text;
    std::optional<std::string> dump;  // none: not JSON
  } cases[] = {
      {R"({"a":[1,{"b":"c"}]})", R"({"a":[1,{"b":"c"}]})"},
      {" 7 \r\n\t", "7"},
      {"\xEF\xBB\xBF{}", "{}"},            // a byte-order mark is passed over
      {R"({"a":1,"a":2})", R"({"a":2})"},  // the last of a repeated key
      {std::string("{}\0x", 4), {}},       // nothing hides behind a NUL
      {"{} x", {}},
      {"{}{}", {}},
      {"", {}},
      {"<html/>", {}},
      {deepest, deepest},
      {nested(kJsonAnswerMaxDepth + 1), {}},
      {nested(100'000), {}},
  };
  for (const Case& c : cases) {
    const std::optional<nlohmann::json> j = parse_json_answer(c.text);
    EXPECT_EQ(j ? std::optional(j->dump()) : std::nullopt, c.dump) << c.text.substr(0, 40);
  }
}

}  // namespace
}  // namespace virtak
