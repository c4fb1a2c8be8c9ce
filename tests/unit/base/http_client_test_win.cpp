// The real client against the fake server of tests/e2e/fake_server.py, which
// the http_client test starts and names in VIRTAK_FAKE_SERVER.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "base/http.h"
#include "base/platform.h"

namespace virtak {
namespace {

class HttpClient : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<std::string> server = env_var("VIRTAK_FAKE_SERVER");
    if (!server) GTEST_SKIP() << "needs the fake server";
    base = "http://" + *server;
  }
  HttpResponse ok(const HttpResult& r) {
    if (const std::string* e = std::get_if<std::string>(&r)) ADD_FAILURE() << *e;
    return std::holds_alternative<HttpResponse>(r) ? std::get<HttpResponse>(r) : HttpResponse{};
  }
  std::string error(const HttpResult& r) {
    const std::string* e = std::get_if<std::string>(&r);
    return e ? *e : "(no error)";
  }
  std::string base;
};

TEST_F(HttpClient, StatusAndBodyOfEveryAnswer) {
  HttpResponse r = ok(http_get(base + "/status/404"));
  EXPECT_EQ(r.status, 404u);
  EXPECT_EQ(r.body, "status 404");
  EXPECT_EQ(ok(http_get(base + "/status/200")).status, 200u);
}

TEST_F(HttpClient, HeadersMethodPathAndBodyAsSent) {
  HttpResponse r = ok(http_request("POST", base + "/echo?q=%EA%B0%80&x=1", {{"Authorization", "KakaoAK key"}},
                                   "{\"a\":1}"));
  ASSERT_EQ(r.status, 200u);
  nlohmann::json echo = nlohmann::json::parse(r.body);
  EXPECT_EQ(echo["method"], "POST");
  EXPECT_EQ(echo["path"], "/echo?q=%EA%B0%80&x=1");
  EXPECT_EQ(echo["body"], "{\"a\":1}");
  std::vector<std::string> names;
  std::map<std::string, std::string> values;
  for (const auto& h : echo["headers"]) {
    names.push_back(h[0]);
    values[h[0]] = h[1];
  }
  EXPECT_EQ(values["Accept"], "application/json, image/png, */*");
  EXPECT_EQ(values["Accept-Language"], "ko-KR,ko;q=0.9,en;q=0.5");
  EXPECT_EQ(values["Authorization"], "KakaoAK key");
  EXPECT_EQ(values["User-Agent"], std::string(kUserAgent));
  auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_LT(at("Accept"), at("Accept-Language"));
  EXPECT_LT(at("Accept-Language"), at("Authorization"));
}

TEST_F(HttpClient, BodyIsCutAfterTheSizeLimit) {
  HttpResponse r = ok(http_get(base + "/bytes/31457280"));
  EXPECT_EQ(r.status, 200u);
  EXPECT_GT(r.body.size(), kHttpBodyLimit);
  EXPECT_LE(r.body.size(), kHttpBodyLimit + kHttpReadPiece);
}

TEST_F(HttpClient, ErrorTexts) {
  EXPECT_EQ(error(http_get("ftp://127.0.0.1/")), "bad scheme");
  EXPECT_EQ(error(http_get("http://127.0.0.1:99999/")), "bad port");
  // Nothing listens on port 1.
  EXPECT_EQ(error(http_get("http://127.0.0.1:1/")).rfind("send failed (", 0), 0u);
  HttpTimeouts quick;
  quick.receive_ms = 500;
  EXPECT_EQ(error(http_request("GET", base + "/slow/3000", {}, {}, quick)).rfind("receive failed (", 0), 0u);
}

TEST_F(HttpClient, LineBreaksInHeadersAreNeverSent) {
  EXPECT_EQ(error(http_get(base + "/echo", {{"X-A", "v\r\nX-Injected: 1"}})), "bad header");
}

}  // namespace
}  // namespace virtak
