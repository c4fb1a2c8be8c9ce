#include "base/json_strict.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/status.h"
#include "online/account.h"
#include "support/test_support.h"
#include "update/update_info.h"

namespace virtak {
namespace {

using namespace std::string_literals;

TEST(JsonStrict, NulIsNeverPartOfARecord) {
  const struct {
    std::string text;
    bool ok;
  } cases[] = {
      {"{}", true},
      {"{} \r\n\t", true},
      {"{}\0x"s, false},  // the lexer would stop at the NUL and call it the end
      {"{}\0"s, false},
      {"{} \n\0 "s, false},
      {"[1]\0]"s, false},
      {"1\0"s, false},
      {"\0{}"s, false},
      {"{\"a\":\"b\0c\"}"s, false},  // a raw control character inside a string
      {"{\"a\":\"b\\u0000c\"}", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_json_strict(c.text).has_value(), c.ok) << testing::PrintToString(c.text);
  }
}

// Every stored record reads a NUL with anything after its value as a damaged
// file: none (update.json: the all-default record).
TEST(JsonStrict, RecordsWithANulAfterTheValueAreDamaged) {
  const Config defaults = default_config(test::fake_env({}));
  const struct {
    const char* record;
    std::string valid;
    std::function<bool(std::string_view)> reads;
  } readers[] = {
      {"config.json", R"({"blur": false})", [&](std::string_view t) { return parse_config(t, defaults).has_value(); }},
      {"status.json", R"({"indexed_items": 5})", [](std::string_view t) { return parse_status(t).has_value(); }},
      {"update.json", R"({"latest": "2.4.0"})",
       [](std::string_view t) { return parse_update_info(t) != UpdateInfo{}; }},
      {"account", R"({"nickname":"a"})", [](std::string_view t) { return parse_account_json(t).has_value(); }},
  };
  for (const auto& r : readers) {
    SCOPED_TRACE(r.record);
    EXPECT_TRUE(r.reads(r.valid));
    for (const std::string& tail : {"\0x"s, "\0"s, "\r\n\0{}"s}) {
      EXPECT_FALSE(r.reads(r.valid + tail)) << testing::PrintToString(tail);
    }
  }
}

}  // namespace
}  // namespace virtak
