#include "online/portal.h"

#include <initializer_list>

#include "base/encoding.h"
#include "base/json_answer.h"
#include "base/time_text.h"
#include "base/unicode.h"
#include "endpoints.h"
#include "online/last_error.h"
#include "online/online_log.h"
#include "online/portal_text.h"

namespace virtak {
namespace {

using nlohmann::json;

// The member at a path of object keys; null when any step is missing.
const json* member_at(const json& root, std::initializer_list<std::string_view> path) {
  const json* at = &root;
  for (std::string_view key : path) {
    if (!at->is_object()) return nullptr;
    auto it = at->find(key);
    if (it == at->end()) return nullptr;
    at = &*it;
  }
  return at;
}

PortalAnswer response_error(std::uint32_t status) {
  return portal::Failed{"응답 오류 (HTTP " + std::to_string(status) + ")"};
}

// The portal's own answer, under its "response" member.
PortalAnswer json_answer(const json& response) {
  if (const json* code = member_at(response, {"header", "resultCode"})) {
    const std::string text = code->is_string() ? code->get_ref<const std::string&>()
                                               : code->dump(-1, ' ', false, json::error_handler_t::replace);
    if (!text.empty() && text != "00") {
      const json* msg = member_at(response, {"header", "resultMsg"});
      const std::string message = msg && msg->is_string() ? msg->get_ref<const std::string&>() : std::string();
      return portal::Failed{"공공데이터포털 오류 " + text + " " + message};
    }
  }
  PortalItems items;
  if (const json* item = member_at(response, {"body", "items", "item"})) {
    if (item->is_array()) {
      items.assign(item->begin(), item->end());
    } else if (item->is_object()) {
      items.push_back(*item);
    }
  }
  return items;
}

std::string_view reason_text(const std::optional<std::string>& code) {
  if (!code) return {};
  if (*code == "30") return "인증키가 아직 등록되지 않았습니다 (발급 직후라면 1~2시간 뒤 다시 시도)";
  if (*code == "31") return "인증키 사용 기간이 끝났습니다";
  if (*code == "20" || *code == "32") {
    return "이 API에 활용신청이 되어 있지 않습니다 (지수시세정보·주식시세정보 둘 다 신청 필요)";
  }
  if (*code == "22") return "오늘 호출 한도를 넘었습니다";
  return {};
}

// The gateway in front of the portal answers key and quota errors itself.
struct GatewayError {
  std::string name;  // the error's code name, or the gateway's own message
  std::optional<std::string> code;
};

// Whichever form it came in, one error maps to one answer.
PortalAnswer gateway_answer(std::uint32_t status, std::string_view body, const GatewayError& error) {
  if (error.code == "12" || error.name.find("NO_OPENAPI_SERVICE") != std::string::npos ||
      body.find("API not found") != std::string_view::npos ||
      (body.find("Unexpected errors") != std::string_view::npos && status >= 500)) {
    return portal::NotFound{};
  }
  if (std::string_view known = reason_text(error.code); !known.empty()) return portal::Failed{std::string(known)};
  if (!error.name.empty()) return portal::Failed{error.name};
  return response_error(status);
}

// The XML form: errMsg only says "SERVICE ERROR"; returnAuthMsg names the error.
GatewayError xml_gateway_error(std::string_view body) {
  std::optional<std::string> name = xml_tag_text(body, "returnAuthMsg");
  if (!name) name = xml_tag_text(body, "errMsg");
  return {name.value_or(std::string()), xml_tag_text(body, "returnReasonCode")};
}

// The JSON form, sent when JSON was asked for, swaps the two: errMsg names
// the error and returnAuthMsg describes it in Korean.
GatewayError json_gateway_error(const json& header) {
  GatewayError error{json_field_text(header, header.contains("errMsg") ? "errMsg" : "returnAuthMsg"), std::nullopt};
  if (header.contains("returnReasonCode")) error.code = json_field_text(header, "returnReasonCode");
  return error;
}

struct Request {
  std::string url, logged_url;
};

Request request(std::string_view path, std::string_view key_text, std::string_view query) {
  const std::string address = std::string(endpoints::kDataPortalApi) + std::string(path);
  // The logged address is built with "***" in place of the key, so the key
  // never reaches the log whatever it holds.
  return {portal_url(address, key_text, query), portal_url(address, "***", query)};
}

}  // namespace

PortalIo system_portal_io() {
  return {
      .fetch = [](const std::string& url) { return http_request("GET", url, {}, {}); },
      .unix_now = [] { return unix_now(); },
      .log = [](std::string_view url, std::string_view status,
                std::string_view text) { log_online_call(url, status, text); },
  };
}

std::optional<int> EndpointMemo::index() const {
  std::lock_guard lock(mutex_);
  return index_;
}

std::optional<int> EndpointMemo::stock() const {
  std::lock_guard lock(mutex_);
  return stock_;
}

void EndpointMemo::set_index(int endpoint) {
  std::lock_guard lock(mutex_);
  index_ = endpoint;
}

void EndpointMemo::set_stock(int endpoint) {
  std::lock_guard lock(mutex_);
  stock_ = endpoint;
}

EndpointMemo& process_endpoint_memo() {
  static EndpointMemo* const memo = new EndpointMemo;
  return *memo;
}

std::string portal_key_text(std::string_view key) {
  if (key.find('%') != std::string_view::npos) return std::string(key);
  return url_encode(key);
}

std::string portal_url(std::string_view endpoint_address, std::string_view key_text, std::string_view query) {
  std::string url(endpoint_address);
  url += "?serviceKey=";
  url += key_text;
  url += "&resultType=json&pageNo=1&";
  url += query;
  return url;
}

PortalAnswer portal_answer(std::uint32_t status, std::string_view body) {
  if (status == 404) return portal::NotFound{};
  const std::optional<json> doc = parse_json_answer(body);
  if (!doc) return gateway_answer(status, body, xml_gateway_error(body));
  if (const json* response = member_at(*doc, {"response"}); response && response->is_object()) {
    return json_answer(*response);
  }
  if (const json* header = member_at(*doc, {"OpenAPI_ServiceResponse", "cmmMsgHeader"})) {
    return gateway_answer(status, body, json_gateway_error(*header));
  }
  // JSON that is neither form answers nothing; it is no empty list.
  return response_error(status);
}

PortalAnswer portal_get(const PortalIo& io, const std::string& url, std::string_view logged_url) {
  HttpResult result = io.fetch(url);
  if (const std::string* error = std::get_if<std::string>(&result)) {
    if (io.log) io.log(logged_url, "ERR", *error);
    return portal::Failed{"네트워크 오류 (" + *error + ")"};
  }
  const HttpResponse& response = std::get<HttpResponse>(result);
  const std::string body = utf8_lossy(response.body);
  if (io.log) io.log(logged_url, "HTTP " + std::to_string(response.status), body);
  return portal_answer(response.status, body);
}

PortalAnswer index_api_call(const PortalIo& io, int endpoint, std::string_view key_text, std::string_view query) {
  const Request r = request(kIndexEndpoints.at(static_cast<std::size_t>(endpoint)), key_text, query);
  return portal_get(io, r.url, r.logged_url);
}

std::optional<PortalItems> stock_api_call(const PortalIo& io, EndpointMemo& memo, std::string_view key_text,
                                          std::string_view query) {
  std::vector<int> order{0, 1, 2};
  // Once an endpoint has worked it is the only one asked for the rest of the run.
  if (std::optional<int> remembered = memo.stock()) order = {*remembered};
  for (int endpoint : order) {
    const Request r = request(kStockEndpoints.at(static_cast<std::size_t>(endpoint)), key_text, query);
    PortalAnswer answer = portal_get(io, r.url, r.logged_url);
    if (auto* items = std::get_if<PortalItems>(&answer)) {
      memo.set_stock(endpoint);
      clear_last_online_error();
      return std::move(*items);
    }
    if (auto* failed = std::get_if<portal::Failed>(&answer)) {
      set_last_online_error(failed->text);
      return std::nullopt;
    }
  }
  set_last_online_error("API 주소를 찾지 못했습니다");
  return std::nullopt;
}

}  // namespace virtak
