/*
 * Builds a PortalIo for tests whose fetch parses each URL into a PortalRequest, appends it to
 * requests and returns what the test's answer function gives, with a 404 page as the default. The
 * clock is the settable now field, and log lines are kept in order. Helper functions produce the
 * body shapes the portal code must handle: a JSON item list, an empty list, an HTML 404, and
 * gateway key or quota errors in XML and JSON form. walk condenses the recorded requests into
 * short tags, so a test can assert the order of operations and endpoints.
 */
#pragma once
// A scripted data portal for the unit tests: every request is recorded and
// answered by the test's own function of operation, endpoint and query.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "online/portal.h"

namespace virtak::test {

enum class Op { Index, Stock, Other };

struct PortalRequest {
  Op op = Op::Other;
  int endpoint = -1;
  std::map<std::string, std::string> query;  // values as sent (percent-encoded)
  std::string url;
};

inline constexpr std::int64_t kTestNow = 1704412800;  // 2024-01-05 09:00 in Korea

// The endpoint is found by matching the path's suffix against each index and stock endpoint. A
// later match in the loop overwrites an earlier one, and no match leaves Op::Other with endpoint
// -1. The loop walks both tables with the index table's size, so it relies on them having equal
// length.
inline PortalRequest parse_portal_request(const std::string& url) {
  PortalRequest r;
  r.url = url;
  const std::size_t q = url.find('?');
  const std::string path = url.substr(0, q);
  for (std::size_t i = 0; i < kIndexEndpoints.size(); ++i) {
    if (path.ends_with(kIndexEndpoints[i])) r = {Op::Index, static_cast<int>(i), {}, url};
    if (path.ends_with(kStockEndpoints[i])) r = {Op::Stock, static_cast<int>(i), {}, url};
  }
  if (q == std::string::npos) return r;
  std::string_view rest = std::string_view(url).substr(q + 1);
  // Pairs are split on '&' and then on the first '='. A key without '=' maps to an empty value, a
  // repeated key keeps its last value, and values stay percent-encoded: "a=1&b&a=2" gives a → "2"
  // and b → "".
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    const std::size_t eq = pair.find('=');
    r.query[std::string(pair.substr(0, eq))] = eq == std::string_view::npos ? "" : std::string(pair.substr(eq + 1));
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return r;
}

// A JSON answer holding these items.
inline HttpResult items_answer(const nlohmann::json& items) {
  // Wraps the items under response.body.items.item with result code 00, the shape of a normal
  // answer, always with status 200.
  nlohmann::json doc = {{"response",
                         {{"header", {{"resultCode", "00"}, {"resultMsg", "NORMAL SERVICE."}}},
                          {"body", {{"items", {{"item", items}}}, {"numOfRows", 10}}}}}};
  return HttpResponse{200, doc.dump()};
}
inline HttpResult no_items_answer() { return items_answer(nlohmann::json::array()); }
inline HttpResult not_found_answer() { return HttpResponse{404, "<html>Not Found</html>"}; }
// The gateway's key and quota errors. In XML, errMsg only says SERVICE ERROR
// and returnAuthMsg names the error; the JSON form swaps the two.
inline HttpResult xml_error_answer(std::string_view code, std::string_view name = "SERVICE ERROR",
                                   std::uint32_t status = 200) {
  // The reason code and name are spliced into the XML unescaped, so callers pass plain text.
  return HttpResponse{status, "<OpenAPI_ServiceResponse><cmmMsgHeader><errMsg>SERVICE ERROR</errMsg><returnAuthMsg>" +
                                  std::string(name) + "</returnAuthMsg><returnReasonCode>" + std::string(code) +
                                  "</returnReasonCode></cmmMsgHeader></OpenAPI_ServiceResponse>"};
}
inline HttpResult json_error_answer(std::string_view code, std::string_view name, std::uint32_t status = 200) {
  const nlohmann::json doc = {
      {"OpenAPI_ServiceResponse",
       {{"cmmMsgHeader", {{"errMsg", name}, {"returnAuthMsg", "서비스 오류"}, {"returnReasonCode", code}}}}}};
  return HttpResponse{status, doc.dump()};
}

struct LogLine {
  std::string url, status, text;
};

struct FakePortal {
  // Every request gets the HTML 404 until a test sets answer.
  std::function<HttpResult(const PortalRequest&)> answer = [](const PortalRequest&) { return not_found_answer(); };
  std::vector<PortalRequest> requests;
  std::vector<LogLine> log;
  std::int64_t now = kTestNow;

  PortalIo io() {
    return {
        .fetch =
            [this](const std::string& url) {
              // The request is recorded before answer runs, so the answer function can inspect
              // requests, including the current one at the back.
              requests.push_back(parse_portal_request(url));
              return answer(requests.back());
            },
        .unix_now = [this] { return now; },
        .log =
            [this](std::string_view url, std::string_view status, std::string_view text) {
              log.push_back({std::string(url), std::string(status), std::string(text)});
            },
    };
  }

  // "I0", "S2": operation and endpoint of each request, in order.
  std::vector<std::string> walk() const {
    std::vector<std::string> out;
    for (const PortalRequest& r : requests) {
      // A request that matched no endpoint shows as "?-1".
      out.push_back((r.op == Op::Index ? "I" : r.op == Op::Stock ? "S" : "?") + std::to_string(r.endpoint));
    }
    return out;
  }
};

}  // namespace virtak::test
