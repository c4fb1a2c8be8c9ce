// Requests to the data portal against a scripted portal.
#include "online/portal.h"

#include <gtest/gtest.h>

#include "endpoints.h"
#include "online/fake_portal.h"
#include "online/last_error.h"

namespace virtak {
namespace {

using test::FakePortal;
using test::PortalRequest;

// A short description of an answer: "items 2", "not found", "failed <text>".
std::string describe(const PortalAnswer& a) {
  // Unwraps the three forms of a PortalAnswer into short text that a table can compare.
  if (const auto* items = std::get_if<PortalItems>(&a)) return "items " + std::to_string(items->size());
  if (std::holds_alternative<portal::NotFound>(a)) return "not found";
  return "failed " + std::get<portal::Failed>(a).text;
}

// Wraps the inner tags in the envelope the gateway uses for its XML error bodies.
std::string xml(std::string_view inner) {
  return "<OpenAPI_ServiceResponse><cmmMsgHeader>" + std::string(inner) + "</cmmMsgHeader></OpenAPI_ServiceResponse>";
}

// The table pins the reading order: a 404 is not found whatever the body; a JSON body with a
// response object is read at any status; the gateway's error envelope, as JSON or as XML, is
// mapped by its reason code; anything else fails with the status.
TEST(PortalAnswer, MapsEveryForm) {
  // Two items in an array, so a readable answer here yields "items 2".
  const std::string two_items = R"({"response":{"header":{"resultCode":"00","resultMsg":"NORMAL SERVICE."},
      "body":{"items":{"item":[{"basDt":"20240104"},{"basDt":"20240105"}]}}}})";
  // A single item object counts as one, and an items or item that is not a container counts as
  // none; a missing header or an empty resultCode is treated as normal, while any other code fails
  // with the code and any string message, so a numeric message shows as nothing.
  struct Case {
    // In the gateway envelope, reason codes 30, 31, 20, 32 and 22 give fixed messages, and code 12
    // is not found, as is 99 only when the auth message names no service; otherwise the auth
    // message is shown, then errMsg, then the status.
    std::uint32_t status;
    std::string body;
    // Plain text is not found when it says the API is not found, or when it is an
    // unexpected-errors page at 500; at 200 that page is a status failure.
    std::string expected;
  } cases[] = {
      {404, two_items, "not found"},
      {404, "", "not found"},
      {200, two_items, "items 2"},
      {500, two_items, "items 2"},  // a JSON answer is read whatever the status
      {200, R"({"response":{"header":{"resultCode":"00"},"body":{"items":{"item":{"basDt":"1"}}}}})", "items 1"},
      {200, R"({"response":{"body":{"items":{"item":[{"a":1}]}}}})", "items 1"},
      {200, R"({"response":{"header":{"resultCode":""},"body":{"items":{"item":[{}]}}}})", "items 1"},
      {200, R"({"response":{"header":{"resultCode":"00"},"body":{"items":""}}})", "items 0"},
      {200, R"({"response":{"header":{"resultCode":"00"},"body":{"items":{"item":"x"}}}})", "items 0"},
      {200, R"({"response":{"header":{"resultCode":"00"}}})", "items 0"},
      // JSON that is neither the portal's answer nor the gateway's error.
      {200, "[1,2]", "failed 응답 오류 (HTTP 200)"},
      {403, "{}", "failed 응답 오류 (HTTP 403)"},
      {200, R"({"response":"x"})", "failed 응답 오류 (HTTP 200)"},
      {200, R"({"header":{"resultCode":"00"},"body":{"items":{"item":[{}]}}})", "failed 응답 오류 (HTTP 200)"},
      // The gateway's errors in JSON, as sent.
      {403,
       R"({"OpenAPI_ServiceResponse":{"cmmMsgHeader":{"errMsg":"SERVICE_KEY_IS_NOT_REGISTERED_ERROR",
           "returnAuthMsg":"등록되지 않은 서비스키","returnReasonCode":"30"}}})",
       "failed 인증키가 아직 등록되지 않았습니다 (발급 직후라면 1~2시간 뒤 다시 시도)"},
      {200,
       R"({"OpenAPI_ServiceResponse":{"cmmMsgHeader":{"errMsg":"LIMITED_NUMBER_OF_SERVICE_REQUESTS_EXCEEDS_ERROR",
           "returnReasonCode":"22"}}})",
       "failed 오늘 호출 한도를 넘었습니다"},
      {403, R"({"OpenAPI_ServiceResponse":{"cmmMsgHeader":{"returnReasonCode":31}}})",
       "failed 인증키 사용 기간이 끝났습니다"},
      {200, R"({"OpenAPI_ServiceResponse":{"cmmMsgHeader":{"returnAuthMsg":"잘못된 요청"}}})", "failed 잘못된 요청"},
      {403, R"({"OpenAPI_ServiceResponse":{"cmmMsgHeader":{}}})", "failed 응답 오류 (HTTP 403)"},
      {403, R"({"OpenAPI_ServiceResponse":{}})", "failed 응답 오류 (HTTP 403)"},
      {200, R"({"response":{"header":{"resultCode":"99","resultMsg":"LIMITED NUMBER OF SERVICE REQUESTS"}}})",
       "failed 공공데이터포털 오류 99 LIMITED NUMBER OF SERVICE REQUESTS"},
      {200, R"({"response":{"header":{"resultCode":3}}})", "failed 공공데이터포털 오류 3 "},
      {200, R"({"response":{"header":{"resultCode":"10","resultMsg":7}}})", "failed 공공데이터포털 오류 10 "},
      {200, xml("<returnReasonCode>12</returnReasonCode>"), "not found"},
      {200, xml("<returnAuthMsg>NO_OPENAPI_SERVICE_ERROR</returnAuthMsg><returnReasonCode>99</returnReasonCode>"),
       "not found"},
      {200, "API not found", "not found"},
      {500, "Unexpected errors", "not found"},
      {200, "Unexpected errors", "failed 응답 오류 (HTTP 200)"},
      {200, xml("<returnReasonCode>30</returnReasonCode>"),
       "failed 인증키가 아직 등록되지 않았습니다 (발급 직후라면 1~2시간 뒤 다시 시도)"},
      {200, xml("<returnReasonCode>31</returnReasonCode>"), "failed 인증키 사용 기간이 끝났습니다"},
      {200, xml("<returnReasonCode>20</returnReasonCode>"),
       "failed 이 API에 활용신청이 되어 있지 않습니다 (지수시세정보·주식시세정보 둘 다 신청 필요)"},
      {200, xml("<returnReasonCode>32</returnReasonCode>"),
       "failed 이 API에 활용신청이 되어 있지 않습니다 (지수시세정보·주식시세정보 둘 다 신청 필요)"},
      {200,
       xml("<returnAuthMsg>LIMITED_NUMBER_OF_SERVICE_REQUESTS_EXCEEDS_ERROR</returnAuthMsg>"
           "<returnReasonCode>22</returnReasonCode>"),
       "failed 오늘 호출 한도를 넘었습니다"},
      {200,
       xml("<errMsg>SERVICE ERROR</errMsg><returnAuthMsg>HTTP_ERROR</returnAuthMsg>"
           "<returnReasonCode>04</returnReasonCode>"),
       "failed HTTP_ERROR"},
      {200, xml("<errMsg>SERVICE ERROR</errMsg><returnReasonCode>99</returnReasonCode>"), "failed SERVICE ERROR"},
      {502, "<html>Bad Gateway</html>", "failed 응답 오류 (HTTP 502)"},
      {200, "", "failed 응답 오류 (HTTP 200)"},
  };
  // The body is streamed with each failure so the failing case can be told apart.
  for (const Case& c : cases) EXPECT_EQ(describe(portal_answer(c.status, c.body)), c.expected) << c.body;
}

// For each gateway code, the XML and JSON error answers built by the test helpers must read alike
// at both 403 and 200.
TEST(PortalAnswer, GatewayErrorsReadAlikeInBothForms) {
  const std::string not_applied =
      "failed 이 API에 활용신청이 되어 있지 않습니다 (지수시세정보·주식시세정보 둘 다 신청 필요)";
  struct Case {
    const char* code;
    const char* name;
    std::string expected;
  } cases[] = {
      {"30", "SERVICE_KEY_IS_NOT_REGISTERED_ERROR",
       "failed 인증키가 아직 등록되지 않았습니다 (발급 직후라면 1~2시간 뒤 다시 시도)"},
      {"31", "DEADLINE_HAS_EXPIRED_ERROR", "failed 인증키 사용 기간이 끝났습니다"},
      {"20", "SERVICE_ACCESS_DENIED_ERROR", not_applied},
      {"32", "UNREGISTERED_IP_ERROR", not_applied},
      {"22", "LIMITED_NUMBER_OF_SERVICE_REQUESTS_EXCEEDS_ERROR", "failed 오늘 호출 한도를 넘었습니다"},
      {"12", "NO_OPENAPI_SERVICE_ERROR", "not found"},
      {"99", "NO_OPENAPI_SERVICE_ERROR", "not found"},
      {"04", "HTTP_ERROR", "failed HTTP_ERROR"},
      {"", "", ""},  // nothing named: the status is shown
  };
  for (std::uint32_t status : {403u, 200u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(status) + " " + c.code);
      // With an empty expectation the status text is built from the loop, e.g. 403 gives the
      // failure with "(HTTP 403)".
      const std::string expected =
          c.expected.empty() ? "failed 응답 오류 (HTTP " + std::to_string(status) + ")" : c.expected;
      for (const HttpResult& answer :
           {test::xml_error_answer(c.code, c.name, status), test::json_error_answer(c.code, c.name, status)}) {
        // The helpers return HttpResult, so the body is taken from the response alternative they
        // build.
        EXPECT_EQ(describe(portal_answer(status, std::get<HttpResponse>(answer).body)), expected);
      }
    }
  }
}

TEST(PortalGet, NetworkErrorAndLogging) {
  FakePortal fake;
  // A string result is a network error, so portal_get never sees a status.
  fake.answer = [](const PortalRequest&) -> HttpResult { return std::string("timed out"); };
  const PortalIo io = fake.io();
  // The log keeps the label given as the third argument, never the request URL, and records a
  // network error as "ERR" with its text.
  EXPECT_EQ(describe(portal_get(io, "https://x/a?serviceKey=k&resultType=json", "logged")),
            "failed 네트워크 오류 (timed out)");
  ASSERT_EQ(fake.log.size(), 1u);
  EXPECT_EQ(fake.log[0].url, "logged");
  EXPECT_EQ(fake.log[0].status, "ERR");
  EXPECT_EQ(fake.log[0].text, "timed out");

  // Broken UTF-8 in the answer is replaced before it is read or logged.
  fake.answer = [](const PortalRequest&) -> HttpResult { return HttpResponse{503, "bad \xff byte"}; };
  // The body is not JSON, so the answer falls back to the status failure, and the log stores the
  // body with the bad byte replaced by U+FFFD.
  EXPECT_EQ(describe(portal_get(io, "https://x/a", "logged")), "failed 응답 오류 (HTTP 503)");
  ASSERT_EQ(fake.log.size(), 2u);
  EXPECT_EQ(fake.log[1].status, "HTTP 503");
  EXPECT_EQ(fake.log[1].text, "bad \uFFFD byte");
}

// portal_key_text percent-encodes '+', '/' and '='; a key that already holds escapes is sent
// unchanged, so it is never encoded twice.
TEST(PortalKey, EncodedOnceOnly) {
  EXPECT_EQ(portal_key_text("abc123"), "abc123");
  EXPECT_EQ(portal_key_text("a+b/c=="), "a%2Bb%2Fc%3D%3D");
  EXPECT_EQ(portal_key_text("a%2Bb%2Fc%3D%3D"), "a%2Bb%2Fc%3D%3D");  // already encoded: sent as it is
  // portal_url puts serviceKey, resultType=json and pageNo=1 first, then the extra query text.
  EXPECT_EQ(portal_url("https://h/p", "K", "numOfRows=1"),
            "https://h/p?serviceKey=K&resultType=json&pageNo=1&numOfRows=1");
}

TEST(PortalLog, KeyNeverLoggedInTheClear) {
  // Keys the user pasted, one with a text that fools a search for "&resultType".
  for (const std::string key : {"a+b/c==", "abc%2F&resultType=x%3D"}) {
    FakePortal fake;
    fake.answer = [](const PortalRequest&) { return test::no_items_answer(); };
    EndpointMemo memo;
    const std::string key_text = portal_key_text(key);
    // An answer with no items still counts as served, so the first endpoint alone is asked.
    ASSERT_TRUE(stock_api_call(fake.io(), memo, key_text, "numOfRows=100&likeItmsNm=x"));
    ASSERT_EQ(fake.requests.size(), 1u);
    // The request itself carries the key in the clear; only the log line is masked.
    EXPECT_EQ(fake.requests[0].url, std::string(endpoints::kDataPortalApi) + std::string(kStockEndpoints[0]) +
                                        "?serviceKey=" + key_text +
                                        "&resultType=json&pageNo=1&numOfRows=100&likeItmsNm=x");
    ASSERT_EQ(fake.log.size(), 1u);
    EXPECT_EQ(fake.log[0].url, std::string(endpoints::kDataPortalApi) + std::string(kStockEndpoints[0]) +
                                   "?serviceKey=***&resultType=json&pageNo=1&numOfRows=100&likeItmsNm=x");
    // Not even the first three characters of the key text reach the log.
    EXPECT_EQ(fake.log[0].url.find(key_text.substr(0, 3)), std::string::npos);
  }
}

// Without a memo the endpoints are walked in order; 404 or code 12 moves on, and the first to
// answer, even with no items, is remembered and ends the walk. Quota, key and network errors or
// JSON of neither form stop the walk without a memo, and when none serves the error says no
// address was found. With a memo only that endpoint is asked, and a failure there keeps the memo.
TEST(StockApiCall, WalksEndpointsAndKeepsMemoAndError) {
  const std::string kKeyNotRegistered = "인증키가 아직 등록되지 않았습니다 (발급 직후라면 1~2시간 뒤 다시 시도)";
  using test::not_found_answer;
  using test::xml_error_answer;
  const HttpResult items = test::items_answer({{{"itmsNm", "삼성전자"}}});
  struct Case {
    const char* name;
    std::optional<int> memo_before;
    // Indexed by endpoint number: S0 is answers[0], and walk() lists each endpoint asked in order.
    std::vector<HttpResult> answers;  // by endpoint number
    std::vector<std::string> walk;
    std::optional<std::size_t> items;
    std::optional<int> memo_after;
    std::optional<std::string> error;
  } cases[] = {
      {"first works", {}, {items, not_found_answer(), not_found_answer()}, {"S0"}, 1, 0, {}},
      {"404 and code 12 skip", {}, {not_found_answer(), xml_error_answer("12"), items}, {"S0", "S1", "S2"}, 1, 2, {}},
      {"empty list is an answer", {}, {not_found_answer(), test::no_items_answer(), items}, {"S0", "S1"}, 0, 1, {}},
      {"code 22 stops",
       {},
       {not_found_answer(), xml_error_answer("22"), items},
       {"S0", "S1"},
       {},
       {},
       "오늘 호출 한도를 넘었습니다"},
      {"none serves",
       {},
       {not_found_answer(), not_found_answer(), not_found_answer()},
       {"S0", "S1", "S2"},
       {},
       {},
       "API 주소를 찾지 못했습니다"},
      {"memo only", 1, {items, items, items}, {"S1"}, 1, 1, {}},
      {"memo not found", 1, {items, not_found_answer(), items}, {"S1"}, {}, 1, "API 주소를 찾지 못했습니다"},
      {"network", {}, {std::string("cannot connect"), items, items}, {"S0"}, {}, {}, "네트워크 오류 (cannot connect)"},
      // The gateway's key errors stop the walk alike in both forms, and the
      // endpoint is not taken for a working one.
      {"json key error 403",
       {},
       {not_found_answer(), test::json_error_answer("30", "SERVICE_KEY_IS_NOT_REGISTERED_ERROR", 403), items},
       {"S0", "S1"},
       {},
       {},
       kKeyNotRegistered},
      {"xml key error 403",
       {},
       {not_found_answer(), xml_error_answer("30", "SERVICE_KEY_IS_NOT_REGISTERED_ERROR", 403), items},
       {"S0", "S1"},
       {},
       {},
       kKeyNotRegistered},
      {"json quota 200",
       {},
       {test::json_error_answer("22", "LIMITED_NUMBER_OF_SERVICE_REQUESTS_EXCEEDS_ERROR"), items, items},
       {"S0"},
       {},
       {},
       "오늘 호출 한도를 넘었습니다"},
      {"json key error on the remembered endpoint",
       2,
       {items, items, test::json_error_answer("30", "SERVICE_KEY_IS_NOT_REGISTERED_ERROR", 403)},
       {"S2"},
       {},
       2,
       kKeyNotRegistered},
      {"json of neither form",
       {},
       {HttpResponse{200, R"({"header":{"resultCode":"00"}})"}, items, items},
       {"S0"},
       {},
       {},
       "응답 오류 (HTTP 200)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before every case, so a success must clear it and a failure must replace it.
    set_last_online_error("earlier");
    FakePortal fake;
    fake.answer = [&](const PortalRequest& r) { return c.answers.at(static_cast<std::size_t>(r.endpoint)); };
    EndpointMemo memo;
    if (c.memo_before) memo.set_stock(*c.memo_before);
    const std::optional<PortalItems> got = stock_api_call(fake.io(), memo, "K", "q=1");
    EXPECT_EQ(fake.walk(), c.walk);
    EXPECT_EQ(got ? std::optional(got->size()) : std::nullopt, c.items);
    EXPECT_EQ(memo.stock(), c.memo_after);
    // The stock walk never touches the index memo.
    EXPECT_EQ(memo.index(), std::nullopt);
    EXPECT_EQ(last_online_error(), c.error);
  }
  // The last online error is shared state, so it is cleared for the tests that follow.
  clear_last_online_error();
}

// index_api_call asks only the endpoint number it is given, returns the raw answer, and leaves the
// last error to its caller.
TEST(IndexApiCall, OneRequestOnTheGivenEndpointOnly) {
  FakePortal fake;
  fake.answer = [](const PortalRequest&) { return test::xml_error_answer("31"); };
  set_last_online_error("kept");
  EXPECT_EQ(describe(index_api_call(fake.io(), 2, "K", "numOfRows=60&idxNm=x")),
            "failed 인증키 사용 기간이 끝났습니다");
  EXPECT_EQ(fake.walk(), std::vector<std::string>{"I2"});
  EXPECT_EQ(last_online_error(), "kept");  // the caller decides
  clear_last_online_error();
}

}  // namespace
}  // namespace virtak
