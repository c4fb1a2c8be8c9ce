// The real client against the project's fake server (tests/e2e/fake_server.py),
// which tests/e2e/http_client_check.py starts before it runs these: plain HTTP
// with built-in paths named in VIRTAK_FAKE_SERVER, and the fake services at
// the program's own https addresses inside the test route.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "base/http.h"
#include "base/platform.h"
#include "endpoints.h"

namespace virtak {
namespace {

HttpResponse ok(const HttpResult& r) {
  if (const std::string* e = std::get_if<std::string>(&r)) ADD_FAILURE() << *e;
  return std::holds_alternative<HttpResponse>(r) ? std::get<HttpResponse>(r) : HttpResponse{};
}

std::string error(const HttpResult& r) {
  const std::string* e = std::get_if<std::string>(&r);
  return e ? *e : "(no error)";
}

class HttpClient : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<std::string> server = env_var("VIRTAK_FAKE_SERVER");
    if (!server) GTEST_SKIP() << "needs the fake server";
    base = "http://" + *server;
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
  HttpResponse r =
      ok(http_request("POST", base + "/echo?q=%EA%B0%80&x=1", {{"Authorization", "KakaoAK key"}}, "{\"a\":1}"));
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

TEST_F(HttpClient, ABodyCutOffByTheServerIsAFailedRequest) {
  // The reset reaches the client as a failed read or, on some systems, as an
  // early end of the body; either way the request fails and says why.
  const std::string e = error(http_get(base + "/broken/16777216"));
  EXPECT_TRUE(e.starts_with("read failed (") || e.starts_with("body cut short (")) << e;
}

TEST_F(HttpClient, ATricklingServerIsGivenUpOnAtTheDeadline) {
  // One byte every 100 ms never trips the receive time-out.
  HttpTimeouts t;
  t.total_ms = 3000;
  EXPECT_EQ(error(http_request("GET", base + "/trickle/100", {}, {}, t)), "deadline passed (3000 ms)");
}

TEST_F(HttpClient, LineBreaksInHeadersAreNeverSent) {
  EXPECT_EQ(error(http_get(base + "/echo", {{"X-A", "v\r\nX-Injected: 1"}})), "bad header");
}

// The scenario comes from http_client_check.py, which afterwards checks what
// the fake recorded of these requests.
class HttpsRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!env_var("VIRTAK_FAKE_SERVICES")) GTEST_SKIP() << "needs the fake services";
  }
};

TEST_F(HttpsRoute, AServiceAddressIsAnsweredByTheFakeWithItsCertificateChecked) {
  const std::string address = std::string(endpoints::kExchangeRateApi) + "/route-check?q=%EA%B0%80&n=1";
  HttpResponse first = ok(http_request("POST", address, {{"Authorization", "KakaoAK key"}}, "{\"a\":1}"));
  EXPECT_EQ(first.status, 200u);
  EXPECT_EQ(first.body, "첫 응답");
  HttpResponse second = ok(http_get(address));
  EXPECT_EQ(second.status, 503u);
  EXPECT_EQ(second.body, "busy");
}

TEST_F(HttpsRoute, ACertificateNotNamingTheHostIsRefused) {
  // The fake answers on 127.0.0.1:443 too, but its certificate names only
  // the service hosts.
  const std::string e = error(http_get("https://127.0.0.1/route-check"));
  EXPECT_EQ(e.rfind("send failed (", 0), 0u) << e;
}

TEST_F(HttpsRoute, HostsOutsideTheRouteAreUnreachable) {
  // One of the program's real addresses that the route does not lead to:
  // there is no name service at all.
  EXPECT_EQ(error(http_get(std::string(endpoints::kSearchNaver) + "/")), "send failed (12007)");
}

}  // namespace
}  // namespace virtak
