#pragma once
// Places for a query from the Kakao Local keyword search, authorised with
// the user's own key or through the relay.
#include <optional>
#include <string>
#include <string_view>

#include "online/http_call.h"
#include "online/kakao_auth.h"
#include "online/results.h"

namespace virtak {

// The map site's search page for a text, opened in the browser.
std::string map_search_url(std::string_view text);

// The keyword-search path with its query, for kakao_api_url.
std::string place_search_path(std::string_view place_text);

// The places of a keyword-search answer; none when the body is not an object
// with a `documents` array. A document without two finite coordinates is
// skipped. Links that are not https after the http rewrite become the map
// site's search for `place_text`.
std::optional<PlaceList> parse_place_documents(std::string_view body, std::string_view place_text);

// None when the search failed (no answer, a status other than 200, an
// unreadable answer) or `auth` is NoAuth.
std::optional<PlaceList> search_places(std::string_view place_text, const KakaoAuth& auth, const HttpCall& http);
std::optional<PlaceList> search_places(std::string_view place_text, const KakaoAuth& auth);

}  // namespace virtak
