// Native builds make no requests; the online parts are tested through fakes.
#include "base/http.h"

namespace virtak {

HttpResult http_request(std::string_view, std::string_view, const HttpHeaders&, std::string_view, const HttpTimeouts&) {
  return std::string("not available");
}

}  // namespace virtak
