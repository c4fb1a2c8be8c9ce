#include "base/http.h"

#include <gtest/gtest.h>

namespace virtak {
namespace {

TEST(HttpAddress, Parsing) {
  struct Case {
    const char* address;
    std::variant<HttpAddress, std::string> want;
  } cases[] = {
      {"https://example.com", HttpAddress{true, "example.com", 443, "/"}},
      {"http://127.0.0.1:8080/a?b=1", HttpAddress{false, "127.0.0.1", 8080, "/a?b=1"}},
      {"https://h:+443/x/y", HttpAddress{true, "h", 443, "/x/y"}},
      {"http://h:0", HttpAddress{false, "h", 0, "/"}},
      {"http://[::1]:81/", HttpAddress{false, "[::1]", 81, "/"}},
      {"http://h/p:1", HttpAddress{false, "h", 80, "/p:1"}},
      {"ftp://h/", std::string("bad scheme")},
      {"HTTPS://h/", std::string("bad scheme")},
      {"h/", std::string("bad scheme")},
      {"http://h:/", std::string("bad port")},
      {"http://h:99999/", std::string("bad port")},
      {"http://h:8a/", std::string("bad port")},
      {"http://h:-1/", std::string("bad port")},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_http_address(c.address), c.want) << c.address;
}

TEST(HttpHeaders, FixedHeadersFirstAndNoLineBreaks) {
  EXPECT_EQ(build_header_block({}),
            "Accept: application/json, image/png, */*\r\nAccept-Language: ko-KR,ko;q=0.9,en;q=0.5\r\n");
  EXPECT_EQ(build_header_block({{"Authorization", "KakaoAK abc"}, {"X-A", ""}}),
            "Accept: application/json, image/png, */*\r\nAccept-Language: ko-KR,ko;q=0.9,en;q=0.5\r\n"
            "Authorization: KakaoAK abc\r\nX-A: \r\n");
  EXPECT_FALSE(build_header_block({{"X-A", "v\r\nX-Injected: 1"}}));
  EXPECT_FALSE(build_header_block({{"X-A\n", "v"}}));
}

}  // namespace
}  // namespace virtak
