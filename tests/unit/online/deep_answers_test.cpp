// Answers nested far deeper than any real one, read on a worker-sized stack:
// every reader of an outside service refuses them as a failed look-up, and
// nothing recurses once per level of the value.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/status.h"
#include "online/account.h"
#include "online/exchange_rates.h"
#include "online/fake_portal.h"
#include "online/kakao_auth.h"
#include "online/kakao_connect.h"
#include "online/last_error.h"
#include "online/place_search.h"
#include "online/quotes.h"
#include "support/small_stack.h"
#include "update/manifest.h"
#include "update/update_check.h"
#include "update/update_info.h"

namespace virtak {
namespace {

constexpr std::size_t kLevels = 100'000;

// `before`, then arrays nested kLevels deep, then `after`.
std::string nested(std::string_view before, std::string_view after) {
  // The brackets balance, so the text is well-formed JSON and only its depth is unusual: `before`,
  // kLevels '[' in a row, kLevels ']' in a row, then `after`, which closes whatever `before`
  // opened.
  return std::string(before) + std::string(kLevels, '[') + std::string(kLevels, ']') + std::string(after);
}

// Every fake answer has status 200, so each failure below comes from the body alone, and the
// expected error texts carry "(HTTP 200)".
HttpResult ok(std::string body) { return HttpResponse{200, std::move(body)}; }

// Each reader, fed its usual answer with a deep value inside, tells what it
// made of it.
struct Reader {
  // Printed beside a failed expectation, to tell which reader it was.
  const char* name;
  // Runs the reader on its deep answer and sums up the result as text, so each row compares
  // against one string.
  std::function<std::string()> outcome;
  // The summary expected when the deep value is refused.
  const char* failed;
};

// The last-error slot is seeded with "earlier" so the summary shows whether lookup_quote replaced
// it; it is read before clearing so the next reader starts empty, and ", remembered" appears only
// if the memo kept a stock or index endpoint.
std::string quote_outcome(std::string body, std::string_view query) {
  test::FakePortal portal;
  portal.answer = [&body](const test::PortalRequest&) { return ok(body); };
  EndpointMemo memo;
  set_last_online_error("earlier");
  const std::optional<QuoteResult> quote = lookup_quote(portal.io(), memo, query, "KEY");
  const std::optional<std::string> error = last_online_error();
  clear_last_online_error();
  if (quote) return "quote";
  return "no quote, " + error.value_or("no error") + (memo.stock() || memo.index() ? ", remembered" : "");
}

// An error text from relay_post_json is returned as it stands; only a parsed answer reaches
// parse_token_response.
std::string relay_token_outcome(std::string body) {
  KakaoIo io;
  io.http = [&body](std::string_view, std::string_view, const HttpHeaders&, std::string_view) { return ok(body); };
  io.now = [] { return std::int64_t{1700000000}; };
  io.relay_base = "https://relay.example";
  RelayResult answer = relay_post_json(io, "/auth/token", Json{{"code", "c"}});
  if (const auto* error = std::get_if<std::string>(&answer)) return *error;
  return parse_token_response(std::get<Json>(answer), std::nullopt, 0) ? "account" : "no account";
}

// Loading gives an empty record, saving discards and verify passes any text through, so only the
// reading of the fetched body decides the result.
std::string update_outcome(std::string body) {
  UpdateCheckIo io;
  io.fetch = [&body](std::string_view) { return ok(body); };
  io.now = [] { return std::int64_t{1700000000}; };
  io.load = [] { return UpdateInfo{}; };
  io.save = [](const UpdateInfo&) {};
  io.verify = [](std::string_view text) { return std::optional<std::string>(text); };
  const UpdateCheckResult result = check_for_update(true, io);
  if (const auto* error = std::get_if<std::string>(&result)) return *error;
  return "offered " + std::get<UpdateInfo>(result).latest;
}

// A well-formed manifest, so the deep sibling value is the only fault in the update answer built
// from it.
const std::string kManifest = R"({"kind":"update","version":"9.0.0","url":"https://virtak.app/a.exe","sha256":"ab"})";

TEST(DeepAnswers, EveryOutsideReaderFailsAndTheStackHolds) {
  // Each row buries the deep value where its reader walks: inside the items array, as the result
  // code, beside the rates, after a real place document, beside a token, beside a profile id, and
  // beside an embedded manifest.
  const Reader readers[] = {
      {"portal items",
       [] { return quote_outcome(nested(R"({"response":{"body":{"items":{"item":[)", "]}}}}"), "삼성전자"); },
       "no quote, 응답 오류 (HTTP 200)"},
      {"portal result code",
       [] { return quote_outcome(nested(R"({"response":{"header":{"resultCode":)", "}}}"), "코스피"); },
       "no quote, 응답 오류 (HTTP 200)"},
      {"exchange rates",
       [] {
         RatesCache cache;
         const std::string body = nested(R"({"rates":{"USD":1,"KRW":1350,"deep":)", "}}");
         const auto answer = currency_answer(CurrencyQuery{"USD", 100, std::nullopt}, cache, [&] { return ok(body); });
         return std::string(answer ? "converted" : "no rates");
       },
       "no rates"},
      {"places",
       [] {
         const std::string body = nested(R"({"documents":[{"x":"127","y":"37"},)", "]}");
         const auto places = search_places(
             "강남역", kakao::OwnKey{"rest"},
             [&](std::string_view, std::string_view, const HttpHeaders&, std::string_view) { return ok(body); });
         return std::string(places ? "places" : "no places");
       },
       "no places"},
      {"token answer", [] { return relay_token_outcome(nested(R"({"access_token":"a","deep":)", "}")); }, "no account"},
      {"profile answer",
       [] {
         // The answer carries id 7 before the deep value, yet the whole profile is dropped and
         // user_id stays 0.
         const ProfileFacts facts = read_profile(ok(nested(R"({"id":7,"deep":)", "}")));
         return std::to_string(facts.user_id);
       },
       "0"},
      {"update check",
       [] { return update_outcome(nested(R"({"manifest":)" + Json(kManifest).dump() + R"(,"deep":)", "}")); },
       "업데이트 정보를 가져오지 못했습니다 (HTTP 200)."},
  };
  std::vector<std::string> outcomes;
  // All seven readers run inside one call on a stack of worker size, and the assertion requires
  // run_on_stack to report success.
  ASSERT_TRUE(test::run_on_stack(test::kWorkerStackBytes, [&] {
    for (const Reader& r : readers) outcomes.push_back(r.outcome());
  }));
  // Guards the indexed loop below in case the run stopped before every reader gave an outcome.
  ASSERT_EQ(outcomes.size(), std::size(readers));
  for (std::size_t i = 0; i < outcomes.size(); ++i) EXPECT_EQ(outcomes[i], readers[i].failed) << readers[i].name;
}

// The stored records and the signed manifest keep their strict reader; a
// deep value read there must not recurse either.
TEST(DeepAnswers, StrictReadersHoldTheStack) {
  // A bare nested array with nothing around it, spliced into each strict reader's input.
  const std::string deep = nested("", "");
  std::vector<bool> read;
  ASSERT_TRUE(test::run_on_stack(test::kWorkerStackBytes, [&] {
    // The manifest's closing brace is cut off so that "notes" with the deep value becomes one more
    // field, closed again by `after`.
    read.push_back(parse_manifest(nested(kManifest.substr(0, kManifest.size() - 1) + R"(,"notes":)", "}")).has_value());
    read.push_back(parse_config(R"({"index_folders":)" + deep + "}", Config{}).has_value());
    read.push_back(parse_status(R"({"roots":)" + deep + "}").has_value());
    read.push_back(parse_account_json(R"({"nickname":)" + deep + "}").has_value());
    // parse_update_info returns a record rather than an optional, so refusal shows as `latest` not
    // being "1"; the expected false means the whole record was dropped, not only the deep field.
    read.push_back(parse_update_info(R"({"latest":"1","url":)" + deep + "}").latest == "1");
  }));
  // All five strict reads must refuse their input.
  EXPECT_EQ(read, std::vector<bool>(5, false));
}

}  // namespace
}  // namespace virtak
