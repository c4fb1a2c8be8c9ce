#pragma once
// Requests to the public data portal (market indexes and stock prices): the
// endpoints of each operation and the order they are tried in, the request
// address with the user's service key, and the portal's answers mapped to
// items, "not found" or a Korean error text.
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/http.h"

namespace virtak {

using PortalItem = nlohmann::json;
using PortalItems = std::vector<PortalItem>;

// Three paths per operation, tried by number: the portal has moved its
// services more than once and keys are approved for one version or another.
inline constexpr std::array<std::string_view, 3> kIndexEndpoints = {
    "/1160100/GetMarketIndexInfoService_V2/getStockMarketIndex_V2",
    "/1160100/GetMarketIndexInfoService_V2/getStockMarketIndex",
    "/1160100/service/GetMarketIndexInfoService/getStockMarketIndex",
};
inline constexpr std::array<std::string_view, 3> kStockEndpoints = {
    "/1160100/GetStockSecuritiesInfoService_V2/getStockPriceInfo_V2",
    "/1160100/GetStockSecuritiesInfoService_V2/getStockPriceInfo",
    "/1160100/service/GetStockSecuritiesInfoService/getStockPriceInfo",
};

namespace portal {
struct NotFound {  // this endpoint does not serve the operation: try the next
  bool operator==(const NotFound&) const = default;
};
struct Failed {
  std::string text;  // Korean, shown to the user
  bool operator==(const Failed&) const = default;
};
}  // namespace portal
using PortalAnswer = std::variant<PortalItems, portal::NotFound, portal::Failed>;

// What the portal code needs from outside; each part replaceable in tests.
struct PortalIo {
  std::function<HttpResult(const std::string& url)> fetch;
  std::function<std::int64_t()> unix_now;  // request dates are counted from it
  // One call per request, from the requesting thread, with the address as
  // logged (key masked), "HTTP <status>" or "ERR", and the body or error.
  std::function<void(std::string_view url, std::string_view status, std::string_view text)> log;
};
// The real portal, the system clock and online.log.
PortalIo system_portal_io();

// The endpoint that last worked, per operation. Set on success, never cleared.
class EndpointMemo {
 public:
  std::optional<int> index() const;
  std::optional<int> stock() const;
  void set_index(int endpoint);
  void set_stock(int endpoint);

 private:
  mutable std::mutex mutex_;
  std::optional<int> index_, stock_;
};
// The process's memo; never destroyed, as detached workers may outlive exit.
EndpointMemo& process_endpoint_memo();

// The user's key as sent: unchanged when it already holds a '%' (taken as
// percent-encoded), else percent-encoded.
std::string portal_key_text(std::string_view key);

// "{endpoint}?serviceKey={key}&resultType=json&pageNo=1&{query}".
std::string portal_url(std::string_view endpoint_address, std::string_view key_text, std::string_view query);

// One GET of `url`, logged as `logged_url`, its answer mapped.
PortalAnswer portal_get(const PortalIo& io, const std::string& url, std::string_view logged_url);
// How a response maps: the portal's JSON items, or the gateway's error in
// its XML or JSON form.
PortalAnswer portal_answer(std::uint32_t status, std::string_view body);

// One request to index endpoint 0 to 2. Leaves the memo and the last error
// to the caller.
PortalAnswer index_api_call(const PortalIo& io, int endpoint, std::string_view key_text, std::string_view query);

// Walks the stock endpoints (only the remembered one once one worked),
// keeping the memo and the last error. None on failure.
std::optional<PortalItems> stock_api_call(const PortalIo& io, EndpointMemo& memo, std::string_view key_text,
                                          std::string_view query);

}  // namespace virtak
