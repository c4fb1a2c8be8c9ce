/*
 * Drives connect_kakao_account and its worker through a fully faked ConnectIo, recording each
 * outside call as a text event so a test checks the order of steps as well as the result. The
 * fixture's lambdas stand in for randomness, the browser, the two loopback listeners, the relay
 * token exchange, the profile request, the account save and a steady clock whose sleep only
 * advances a counter. Fake browser connections are queued per address and handed out by
 * try_accept, with on_accept as a hook run at the top of each accept pass. Tests reach the flow
 * through run(), or through the worker and start functions to check cancellation and status
 * changes.
 */
#include "online/kakao_connect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>
#include <vector>

#include "online/kakao_callback.h"

namespace virtak {
namespace {

using connect_state::Connected;
using connect_state::Failed;
using namespace std::chrono_literals;

// Expected state: the fake random source yields bytes 0 to 15, and the attempt is expected to put
// exactly these 32 hex digits into the sign-in address and demand them back in the callback.
constexpr std::string_view kState = "000102030405060708090a0b0c0d0e0f";
// The redirect address percent-encoded, as it must appear inside the sign-in address; the relay
// request carries the same address unencoded.
const std::string kRedirect = "http%3A%2F%2Flocalhost%3A53682%2Fkakao%2Fcallback";

// Builds the raw request a browser sends to the callback path, with the query placed verbatim so a
// test controls the order and encoding of code and state.
std::string request_for(std::string_view query) {
  return "GET /kakao/callback?" + std::string(query) + " HTTP/1.1\r\nHost: localhost:53682\r\n\r\n";
}

// A browser connection: what it asks and what it is answered.
struct FakeConnection {
  // Returned as the whole request text when the connection is read.
  std::string request;
  // Collects every write in order, so a test compares the full reply.
  std::string written;
  // Set by the connection's close callback.
  bool closed = false;
};

// Every call of the connection to the outside, recorded in order.
class ConnectTest : public ::testing::Test {
 protected:
  ConnectTest() {
    // begin() yields the id of a new running attempt; value() throws if none was started, and the
    // id is passed to every run() call.
    attempt = status->begin().value();
    // The client id carries surrounding spaces; the expected sign-in address holds it trimmed.
    io.settings = {" abcdef0123456789abcdef0123456789 ", "https://relay.test", "https://auth.test",
                   "https://user.test"};
    // Logs the requested size, then gives n bytes counting up from 0, or nothing when random_ok is
    // false to act as a failing system source.
    io.random_bytes = [this](std::size_t n) -> std::optional<std::string> {
      log("random " + std::to_string(n));
      if (!random_ok) return std::nullopt;
      std::string bytes;
      for (std::size_t i = 0; i < n; ++i) bytes += static_cast<char>(i);
      return bytes;
    };
    io.open_browser = [this](const std::string& address) {
      log("browser");
      std::lock_guard lock(mu);
      opened.push_back(address);
    };
    // Returns the configured failure for the address, or a listener whose accept pulls the queued
    // fake connections for that address.
    io.open_listener = [this](LoopbackAddress at, std::uint16_t port) -> ListenerOpening {
      const std::string name = at == LoopbackAddress::V4 ? "v4" : "v6";
      log("listen " + name + " " + std::to_string(port));
      const std::optional<ListenFailure> failure = at == LoopbackAddress::V4 ? v4_failure : v6_failure;
      if (failure) return *failure;
      CallbackListener l;
      // Each call is one accept pass, counted across both listeners; on_accept runs before the
      // queue is looked at, so a connection the hook queues can be handed out in that same pass.
      l.try_accept = [this, at]() -> std::optional<CallbackConnection> {
        ++passes;
        if (on_accept) on_accept();
        auto& queue = at == LoopbackAddress::V4 ? v4_queue : v6_queue;
        if (queue.empty()) return std::nullopt;
        FakeConnection* c = queue.front();
        queue.pop_front();
        // The three callbacks read the stored request, append writes, and log and mark the close;
        // they keep a raw pointer, so each FakeConnection must outlive the run.
        return CallbackConnection{[c] { return c->request; }, [c](std::string_view b) { c->written += b; },
                                  [this, c] {
                                    log("close connection");
                                    c->closed = true;
                                  }};
      };
      // Logs which address was released, so tests see whether and in what order listeners close.
      l.close = [this, name] { log("close " + name); };
      return l;
    };
    // Logs path and JSON body and returns relay_answer: a Json is the relay's answer, while a
    // string is taken as an error and, as the failure tests show, becomes the failure message.
    io.account.relay_post_json = [this](std::string_view path, const Json& body) -> std::variant<Json, std::string> {
      log("relay " + std::string(path) + " " + body.dump());
      return relay_answer;
    };
    // Accepts only an object holding access_token, pairing it with a fixed refresh token and
    // expiries 1000 and 2000 that the saved account is checked against.
    io.account.parse_token_response = [this](const Json& answer) -> std::optional<Account> {
      log("parse");
      if (!answer.is_object() || !answer.contains("access_token")) return std::nullopt;
      Account a;
      a.access_token = answer["access_token"];
      a.refresh_token = "r";
      a.access_expires_at = 1000;
      a.refresh_expires_at = 2000;
      return a;
    };
    // Logs method, address, the first header and the body; at(0) throws if no header is sent, and
    // the expected log requires that header to carry the bearer token.
    io.http_request = [this](std::string_view method, std::string_view address, const HttpHeaders& headers,
                             std::string_view body) -> HttpResult {
      log(std::string(method) + " " + std::string(address) + " " + headers.at(0).first + ": " + headers.at(0).second +
          " [" + std::string(body) + "]");
      return profile;
    };
    // Keeps a copy of what was saved and reports save_ok, so a failed save is tried without
    // touching disk.
    io.account.save_account = [this](const Account& a) {
      log("save");
      saved = a;
      return save_ok;
    };
    // The steady clock reads the fake millisecond counter, and sleep below only adds to it, so the
    // five-minute deadline passes without real waiting.
    io.now = [this] { return std::chrono::steady_clock::time_point(elapsed()); };
    // Fixed wall time; it reappears as the last field of the saved account.
    io.unix_now = [] { return std::int64_t{1700000000}; };
    io.sleep = [this](std::chrono::milliseconds ms) { clock_ms += ms.count(); };
  }

  // Guarded by mu because the callbacks may run on a worker thread while the test reads events.
  void log(std::string event) {
    std::lock_guard lock(mu);
    events.push_back(std::move(event));
  }
  // Copies the log under the lock without browser entries; the browser address is checked
  // separately through opened.
  std::vector<std::string> wait_events() {
    std::lock_guard lock(mu);
    std::vector<std::string> out;
    for (const std::string& e : events) {
      if (e != "browser") out.push_back(e);
    }
    return out;
  }
  std::chrono::milliseconds elapsed() const { return std::chrono::milliseconds(clock_ms.load()); }
  // Runs one attempt synchronously on the test thread with the attempt id taken in the
  // constructor.
  ConnectResult run() { return connect_kakao_account(*status, attempt, io); }

  ConnectStatusPtr status = make_connect_status();
  std::uint64_t attempt = 0;
  ConnectIo io;
  std::mutex mu;
  std::vector<std::string> events, opened;
  std::atomic<std::int64_t> clock_ms{0};  // advanced by every sleep
  // Accept passes over both listeners together.
  std::atomic<int> passes{0};
  // Hook run at the start of every accept pass, used to queue a connection late or to cancel
  // mid-wait.
  std::function<void()> on_accept;
  bool random_ok = true, save_ok = true;
  std::optional<ListenFailure> v4_failure, v6_failure;
  // Pointers to test-owned connections; the deques do not own them.
  std::deque<FakeConnection*> v4_queue, v6_queue;
  // The default relay answer is a valid token, so a sign-in succeeds unless a test changes it.
  std::variant<Json, std::string> relay_answer = Json{{"access_token", "tok"}};
  HttpResult profile = HttpResponse{200, R"({"id":42,"kakao_account":{"profile":{"nickname":"홍길동"}}})"};
  std::optional<Account> saved;
};

// The first accepted connection is the favicon, given the not-found reply and closed at once while
// the wait goes on. The expected log then shows both listeners closed before the token exchange,
// while the callback connection stays open through relay, parse, profile and save and is closed
// last, after the success page.
TEST_F(ConnectTest, SignsInStepByStep) {
  FakeConnection favicon{"GET /favicon.ico HTTP/1.1\r\n\r\n"},
      back{request_for("code=c0de&state=" + std::string(kState))};
  v4_queue = {&favicon};
  on_accept = [&] {
    if (passes == 3) v6_queue.push_back(&back);  // the browser comes back over IPv6 a pass later
  };

  EXPECT_EQ(run(), ConnectResult(Connected{"홍길동"}));

  // Client id trimmed, redirect encoded and state from the fake random bytes, in this parameter
  // order.
  EXPECT_EQ(opened, std::vector<std::string>{"https://auth.test/oauth/authorize?response_type=code&client_id="
                                             "abcdef0123456789abcdef0123456789&redirect_uri=" +
                                             kRedirect + "&state=" + std::string(kState)});
  const std::vector<std::string> want = {
      "random 16",
      "listen v4 53682",
      "listen v6 53682",
      "close connection",  // the favicon, answered at once
      "close v4",
      "close v6",
      R"(relay /auth/token {"code":"c0de","redirect_uri":"http://localhost:53682/kakao/callback"})",
      "parse",
      "GET https://user.test/v2/user/me Authorization: Bearer tok []",
      "save",
      "close connection",  // the final page
  };
  EXPECT_EQ(wait_events(), want);
  EXPECT_EQ(favicon.written, not_found_reply());
  EXPECT_TRUE(favicon.closed);
  EXPECT_EQ(back.written, callback_page_reply(true, "홍길동 님의 계정으로 장소 검색과 지도를 사용할 수 있습니다."));
  EXPECT_TRUE(back.closed);
  // Nickname and id 42 come from the profile, tokens and expiries from the parse fake, and the
  // last field from unix_now.
  Account want_account{"홍길동", 42, "tok", "r", 1000, 2000, 1700000000};
  EXPECT_EQ(saved, want_account);
}

// Each case must fail before any listener or browser opens: a client id of only blanks counts as
// missing, as does an absent relay, and a failed random source stops the attempt with its own
// message.
TEST_F(ConnectTest, BuildChecksAndMissingRandomStopBeforeTheBrowser) {
  struct Case {
    std::string client_id;
    std::optional<std::string> relay;
    bool random;
    std::string message;
  };
  const Case cases[] = {
      {" \t", "https://relay.test", true, "이 빌드에는 카카오 로그인 설정이 없습니다."},
      {"abc", std::nullopt, true, "이 빌드에는 중계 서버 주소가 없습니다."},
      {"abc", "https://relay.test", false, "보안 난수를 만들지 못해 로그인을 시작할 수 없습니다."},
  };
  for (const Case& c : cases) {
    io.settings.client_id = c.client_id;
    io.settings.relay_base = c.relay;
    random_ok = c.random;
    // Each case starts from an empty log; opened is never cleared, so it stays empty only if no
    // case opens the browser.
    events.clear();
    EXPECT_EQ(run(), ConnectResult(Failed{c.message}));
    EXPECT_TRUE(opened.empty());
    // Only random requests may appear, whichever order the checks run in, so no listener was asked
    // for.
    for (const std::string& e : events) EXPECT_TRUE(e.starts_with("random")) << e;
  }
}

// Both addresses refused: the attempt fails with the port message, makes no accept pass and opens
// no browser.
TEST_F(ConnectTest, NeitherListenerOpens) {
  v4_failure = v6_failure = ListenFailure::Refused;
  EXPECT_EQ(run(), ConnectResult(Failed{"포트 53682을(를) 열 수 없습니다. 다른 프로그램이 쓰고 있는지 확인하세요."}));
  EXPECT_EQ(passes, 0);
  // Whoever holds the port would be handed the code: no sign-in page.
  EXPECT_TRUE(opened.empty());
}

// A refused address fails the attempt even when the other opens, and two unavailable addresses
// fail too. The closed lists trace cleanup: when IPv6 is refused, the IPv4 listener opened before
// it is closed; in the other two cases no close is logged.
TEST_F(ConnectTest, OneHeldAddressFailsLikeBoth) {
  using enum ListenFailure;
  struct Case {
    std::optional<ListenFailure> v4, v6;
    std::vector<std::string> closed;
  };
  // The browser may try either address for "localhost". One the machine
  // lacks altogether (no IPv6) is no risk, but some address must open.
  const Case cases[] = {
      {Refused, std::nullopt, {}},
      {std::nullopt, Refused, {"close v4"}},
      {Unavailable, Unavailable, {}},
  };
  for (const Case& c : cases) {
    v4_failure = c.v4;
    v6_failure = c.v6;
    events.clear();
    EXPECT_EQ(run(), ConnectResult(Failed{"포트 53682을(를) 열 수 없습니다. 다른 프로그램이 쓰고 있는지 확인하세요."}));
    // passes is never reset between cases, but stays 0 because no case reaches the wait.
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(opened.empty());
    std::vector<std::string> closed;
    for (const std::string& e : wait_events()) {
      if (e.starts_with("close")) closed.push_back(e);
    }
    EXPECT_EQ(closed, c.closed);
  }
}

// An unavailable IPv6 address is tolerated, and state before code shows the query order does not
// matter.
TEST_F(ConnectTest, OnlyIpv4ListensWhereTheMachineHasNoIpv6) {
  v6_failure = ListenFailure::Unavailable;
  FakeConnection back{request_for("state=" + std::string(kState) + "&code=x")};
  v4_queue = {&back};
  EXPECT_EQ(run(), ConnectResult(Connected{"홍길동"}));
  EXPECT_EQ(opened.size(), 1u);
}

// In these cases only the address- and protocol-not-supported errors count as Unavailable; every
// other error, including 0, is Refused.
TEST(ListenFailure, WhatASocketErrorSaysAboutTheAddress) {
  struct Case {
    int error;
    ListenFailure kind;
  };
  const Case cases[] = {
      {10047, ListenFailure::Unavailable},  // address family not supported: no IPv6 stack
      {10046, ListenFailure::Unavailable},  // protocol family not supported
      {10043, ListenFailure::Unavailable},  // protocol not supported
      {10049, ListenFailure::Unavailable},  // address not available: no ::1 configured
      {10048, ListenFailure::Refused},      // address in use
      {10013, ListenFailure::Refused},      // access denied: bound exclusively by another program
      {10055, ListenFailure::Refused},      // no buffer space
      {10093, ListenFailure::Refused},      // Winsock not started
      {0, ListenFailure::Refused},
  };
  for (const Case& c : cases) EXPECT_EQ(listen_failure_kind(c.error), c.kind) << c.error;
}

// The wrong state differs only in its last hex digit. The wait ends at that first mismatch with
// the failure page, so the correct callback queued behind it is never accepted and nothing is
// saved.
TEST_F(ConnectTest, WrongStateEndsTheWaitAndLaterCallbacksFindNoListener) {
  FakeConnection wrong{request_for("code=x&state=000102030405060708090a0b0c0d0e0e")},
      right{request_for("code=x&state=" + std::string(kState))};
  v4_queue = {&wrong, &right};
  EXPECT_EQ(run(), ConnectResult(Failed{"로그인 요청이 일치하지 않습니다."}));
  EXPECT_EQ(wrong.written, callback_page_reply(false, "요청이 일치하지 않습니다 (state). 설정에서 다시 시도하세요."));
  EXPECT_TRUE(wrong.closed);
  EXPECT_EQ(v4_queue.size(), 1u);
  EXPECT_EQ(saved, std::nullopt);
}

// Three failures after the code arrives: a relay error string is passed through as the message, a
// null answer fails parsing, and a failed save has its own message; each time the browser gets the
// failure page with that message and is closed.
TEST_F(ConnectTest, FailuresAfterTheCodeShowTheFailurePage) {
  struct Case {
    std::variant<Json, std::string> relay;
    bool save;
    std::string message;
  };
  const Case cases[] = {
      {std::string("중계 서버 오류 500 "), true, "중계 서버 오류 500 "},
      {Json(nullptr), true, "토큰을 받지 못했습니다."},
      {Json{{"access_token", "tok"}}, false,
       "카카오 계정 정보를 저장하지 못했습니다. 설정 폴더에 쓸 수 있는지 확인하세요."},
  };
  for (const Case& c : cases) {
    // A fresh connection per case, since the previous one was consumed and closed.
    FakeConnection back{request_for("code=x&state=" + std::string(kState))};
    v4_queue = {&back};
    relay_answer = c.relay;
    save_ok = c.save;
    EXPECT_EQ(run(), ConnectResult(Failed{c.message}));
    EXPECT_EQ(back.written, callback_page_reply(false, c.message));
    EXPECT_TRUE(back.closed);
  }
}

// The code holds a slash and a plus, so the browser sends it percent-encoded, and the relay error
// repeats it raw, encoded or twice. Neither the returned message nor the page may contain any
// form, not even the part before the slash, while the error's leading text stays.
TEST_F(ConnectTest, TheCodeIsNeverShownEvenWhenAnErrorRepeatsIt) {
  const std::string code = "Qm3_xZ9-pL2/vT8+c4";
  const std::string encoded = "Qm3_xZ9-pL2%2FvT8%2Bc4";
  const std::string errors[] = {
      "중계 서버 오류 400 authorization code not found for code=" + code,
      "중계 서버 오류 400 authorization code not found for code=" + encoded,
      "중계 서버 오류 400 " + code + " " + code,
  };
  for (const std::string& error : errors) {
    FakeConnection back{request_for("code=" + encoded + "&state=" + std::string(kState))};
    v4_queue = {&back};
    relay_answer = error;
    const ConnectResult result = run();
    ASSERT_TRUE(std::holds_alternative<Failed>(result));
    const std::string& message = std::get<Failed>(result).message;
    EXPECT_TRUE(message.starts_with("중계 서버 오류 400 ")) << message;
    for (const std::string& form : {code, encoded, std::string("Qm3_xZ9-pL2")}) {
      EXPECT_EQ(message.find(form), std::string::npos) << message;
      EXPECT_EQ(back.written.find(form), std::string::npos) << back.written;
    }
    // The page shows exactly the cleaned message the result carries.
    EXPECT_EQ(back.written, callback_page_reply(false, message));
  }
}

// The result keeps the nickname as received; only the HTML page escapes its angle brackets. The
// profile has no id here, which does not stop the sign-in.
TEST_F(ConnectTest, NicknameFromOutsideIsEscapedOnThePageOnly) {
  profile = HttpResponse{200, R"({"kakao_account":{"profile":{"nickname":"<b>x</b>"}}})"};
  FakeConnection back{request_for("code=x&state=" + std::string(kState))};
  v4_queue = {&back};
  EXPECT_EQ(run(), ConnectResult(Connected{"<b>x</b>"}));
  EXPECT_NE(back.written.find("&lt;b&gt;x&lt;/b&gt; 님의 계정으로"), std::string::npos);
}

// Nothing ever connects; each fake sleep advances the clock, and the wait must give up at five
// minutes, overshooting by less than a second.
TEST_F(ConnectTest, DeadlineAfterFiveMinutes) {
  EXPECT_EQ(run(), ConnectResult(Failed{"5분 안에 로그인이 끝나지 않아 취소했습니다."}));
  EXPECT_GE(elapsed(), 300s);
  EXPECT_LT(elapsed(), 301s);
}

// Only IPv4 listens, and the status is reset during the third accept pass. The worker must stop
// after that pass, close the listener as its last step and leave the status Idle instead of
// writing an outcome.
TEST_F(ConnectTest, CancelEndsTheWaitAndDropsTheOutcome) {
  v6_failure = ListenFailure::Unavailable;
  on_accept = [&] {
    if (passes == 3) reset_connect_status(status);
  };
  std::thread worker([&] { kakao_connect_worker(status, attempt, io); });
  worker.join();
  EXPECT_EQ(status->get(), ConnectStatus(connect_state::Idle{}));
  EXPECT_EQ(passes, 3);
  const std::vector<std::string> got = wait_events();
  EXPECT_EQ(got.back(), "close v4");
  EXPECT_EQ(run(), ConnectResult(Failed{"취소했습니다."}));  // not running: nothing is waited for
}

// Starts from a finished status, which start moves to Running at once. The random source blocks
// until released, so the second start comes while the first worker runs and must not launch
// another; starts stays 1.
TEST_F(ConnectTest, StartRunsOneWorkerAtATime) {
  status->set(connect_state::Failed{"old"});
  std::atomic<bool> release{false};
  std::atomic<int> starts{0};
  io.random_bytes = [&](std::size_t) -> std::optional<std::string> {
    ++starts;
    while (!release) std::this_thread::sleep_for(1ms);
    return std::nullopt;
  };
  start_kakao_connect(status, io);
  EXPECT_EQ(status->get(), ConnectStatus(connect_state::Running{}));
  start_kakao_connect(status, io);
  release = true;
  // Polls for up to about five seconds for the worker to store its failure.
  for (int i = 0; i < 5000 && status->running(); ++i) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(status->get(), ConnectStatus(Failed{"보안 난수를 만들지 못해 로그인을 시작할 수 없습니다."}));
  EXPECT_EQ(starts, 1);
  // Reset returns a finished status to Idle.
  reset_connect_status(status);
  EXPECT_EQ(status->get(), ConnectStatus(connect_state::Idle{}));
}

// A present but null profile nickname gives the default label without falling back to properties,
// while a missing one falls back, and an empty nickname is kept. A non-integer, out-of-range or
// absent id gives 0 and a negative one is kept; trailing whitespace is accepted, but trailing
// text, a non-object body, a non-200 status or a transport error give the defaults.
TEST(KakaoProfile, IdAndNickname) {
  struct Case {
    HttpResult answer;
    ProfileFacts want;
  };
  auto ok = [](std::string body) { return HttpResult(HttpResponse{200, std::move(body)}); };
  const Case cases[] = {
      {ok(R"({"id":7,"kakao_account":{"profile":{"nickname":null}},"properties":{"nickname":"old"}})"),
       {7, "카카오 계정"}},
      {ok(R"({"id":7,"properties":{"nickname":"옛이름"}})"), {7, "옛이름"}},
      {ok(R"({"id":7,"kakao_account":{"profile":{}},"properties":{"nickname":"옛이름"}})"), {7, "옛이름"}},
      {ok(R"({"kakao_account":{"profile":{"nickname":""}}})"), {0, ""}},
      {ok(R"({"id":7.5,"properties":{"nickname":1}})"), {0, "카카오 계정"}},
      {ok(R"({"id":18446744073709551615})"), {0, "카카오 계정"}},
      {ok(R"({"id":-3} )"), {-3, "카카오 계정"}},
      {ok(R"([1,2])"), {0, "카카오 계정"}},
      {ok(R"({"id":7} x)"), {0, "카카오 계정"}},
      {HttpResult(HttpResponse{401, R"({"id":7,"properties":{"nickname":"x"}})"}), {0, "카카오 계정"}},
      {HttpResult(std::string("timeout")), {0, "카카오 계정"}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_profile(c.answer), c.want);
}

// Login needs a non-blank client id and a relay; the sign-in and user addresses may be empty.
TEST(KakaoConnect, LoginAvailableAndReconnect) {
  EXPECT_TRUE(kakao_login_available(ConnectSettings{"id", "https://r", "", ""}));
  EXPECT_FALSE(kakao_login_available(ConnectSettings{"  ", "https://r", "", ""}));
  EXPECT_FALSE(kakao_login_available(ConnectSettings{"id", std::nullopt, "", ""}));

  // An account with only the refresh expiry set.
  auto stored = [](std::int64_t refresh_expires_at) {
    return std::optional<Account>(Account{.refresh_expires_at = refresh_expires_at});
  };
  const std::int64_t now = 1000;
  EXPECT_FALSE(account_needs_reconnect(std::nullopt, now));
  EXPECT_FALSE(account_needs_reconnect(stored(0), now));  // no known expiry
  // Due when the refresh expiry is at or before now; negative expiries, like zero or no account,
  // never ask to reconnect.
  EXPECT_TRUE(account_needs_reconnect(stored(1000), now));
  EXPECT_TRUE(account_needs_reconnect(stored(999), now));
  EXPECT_FALSE(account_needs_reconnect(stored(-5), now));
  EXPECT_FALSE(account_needs_reconnect(stored(1001), now));
}

}  // namespace
}  // namespace virtak
