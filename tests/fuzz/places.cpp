// The place search's answer, read directly and through a search with the
// user's own key: every place has finite coordinates and a link that opens
// an https web page.
#include <cmath>

#include "core/shell_open.h"
#include "fuzz_support.h"
#include "online/place_search.h"

namespace virtak::fuzz {
namespace {

void check_places(const std::optional<PlaceList>& places) {
  if (!places) return;
  for (const PlaceResult& p : *places) {
    check(std::isfinite(p.x) && std::isfinite(p.y), "coordinates are finite");
    check(p.link.starts_with("https://") && is_web_address(p.link), "place links are https web addresses");
  }
}

}  // namespace

void one_input(std::string_view body) {
  constexpr std::string_view kPlace = "강남역 맛집";
  check_places(parse_place_documents(body, kPlace));
  const HttpCall http = [&](std::string_view, std::string_view, const HttpHeaders&, std::string_view) -> HttpResult {
    return HttpResponse{200, std::string(body)};
  };
  check_places(search_places(kPlace, kakao::OwnKey{"rest-key"}, http));
}

}  // namespace virtak::fuzz
