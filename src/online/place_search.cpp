/*
 * Builds the Kakao Local keyword-search request, sends it with the Kakao authorisation header and
 * turns the answer into places. Every kept document has two finite coordinates; its category is
 * cut to the last level, and its link is made https or replaced by a map-site search.
 */
#include "online/place_search.h"

#include <charconv>
#include <cmath>

#include "base/encoding.h"
#include "base/json_answer.h"
#include "base/json_strict.h"
#include "core/shell_open.h"
#include "endpoints.h"
#include "online/portal_text.h"

namespace virtak {
namespace {

// A coordinate given as a number or as a text holding a decimal number;
// only finite values count, so nothing downstream ever sees NaN.
std::optional<double> coordinate(const Json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end()) return std::nullopt;
  double v = 0;
  if (it->is_number()) {
    v = it->get<double>();
  } else if (it->is_string()) {
    const std::string& text = it->get_ref<const std::string&>();
    const char* end = text.data() + text.size();
    // The whole text must parse, so "127.5abc" is rejected instead of being read as 127.5.
    auto [ptr, ec] = std::from_chars(text.data(), end, v, std::chars_format::general);
    if (ec != std::errc() || ptr != end) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // Texts such as "nan" or "inf" parse, so this test covers strings as well as numbers.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::string last_category(std::string_view name) {
  constexpr std::string_view kSeparator = " > ";
  // The last separator is the one found: "Food > Cafe > Coffee" gives "Coffee"; a name without a
  // separator is kept whole.
  std::size_t at = name.rfind(kSeparator);
  if (at == std::string_view::npos) return std::string(name);
  return std::string(name.substr(at + kSeparator.size()));
}

// The place's own page only when it is an https address; anything else the
// service might send goes no further than the map site's search.
std::string place_link(std::string url, std::string_view place_text) {
  constexpr std::string_view kHttp = "http://";
  constexpr std::string_view kHttps = "https://";
  if (url.starts_with(kHttp)) url.replace(0, kHttp.size(), kHttps);
  if (url.starts_with(kHttps) && is_web_address(url)) return url;
  return map_search_url(place_text);
}

}  // namespace

std::string map_search_url(std::string_view text) {
  return std::string(endpoints::kMapSite) + "/?q=" + url_encode(text);
}

std::string place_search_path(std::string_view place_text) {
  return "/v2/local/search/keyword.json?query=" + url_encode(place_text) + "&size=15";
}

std::optional<PlaceList> parse_place_documents(std::string_view body, std::string_view place_text) {
  const std::optional<Json> answer = parse_json_answer(body);
  if (!answer || !answer->is_object()) return std::nullopt;
  auto documents = answer->find("documents");
  if (documents == answer->end() || !documents->is_array()) return std::nullopt;
  PlaceList places;
  for (const Json& doc : *documents) {
    // A bad entry is skipped instead of failing the whole answer, so an answer may give an empty
    // list.
    if (!doc.is_object()) continue;
    std::optional<double> x = coordinate(doc, "x");
    std::optional<double> y = coordinate(doc, "y");
    if (!x || !y) continue;
    PlaceResult p;
    p.place_name = json_field_text(doc, "place_name");
    p.road_address_name = json_field_text(doc, "road_address_name");
    p.address_name = json_field_text(doc, "address_name");
    p.phone = json_field_text(doc, "phone");
    p.category = last_category(json_field_text(doc, "category_name"));
    p.link = place_link(json_field_text(doc, "place_url"), place_text);
    p.y = *y;
    p.x = *x;
    places.push_back(std::move(p));
  }
  // An empty list is returned as a list, not as none, so "no places" stays distinct from a failed
  // search.
  return places;
}

std::optional<PlaceList> search_places(std::string_view place_text, const KakaoAuth& auth, const HttpCall& http) {
  // Without authorisation no request is sent at all.
  if (!has_auth(auth)) return std::nullopt;
  const std::string address = kakao_api_url(auth, place_search_path(place_text));
  HttpResult result = http("GET", address, {{"Authorization", kakao_auth_header(auth)}}, {});
  const HttpResponse* response = std::get_if<HttpResponse>(&result);
  // A transport error and any status other than 200 both give none; the body of such an answer is
  // never parsed.
  if (response == nullptr || response->status != 200) return std::nullopt;
  return parse_place_documents(response->body, place_text);
}

std::optional<PlaceList> search_places(std::string_view place_text, const KakaoAuth& auth) {
  return search_places(place_text, auth, product_http());
}

}  // namespace virtak
