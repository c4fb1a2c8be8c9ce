#pragma once
// The HTTP client as a value, so look-ups can be run against scripted
// answers in tests; the product passes `http_request`.
#include <functional>
#include <string_view>

#include "base/http.h"

namespace virtak {

using HttpCall = std::function<HttpResult(std::string_view method, std::string_view address, const HttpHeaders& headers,
                                          std::string_view body)>;

inline HttpCall product_http() {
  return [](std::string_view method, std::string_view address, const HttpHeaders& headers, std::string_view body) {
    return http_request(method, address, headers, body);
  };
}

}  // namespace virtak
