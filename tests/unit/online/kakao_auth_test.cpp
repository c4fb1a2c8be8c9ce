/*
 * Tests Kakao authorisation: cleaning the relay address, building API URLs and headers for an own
 * key or a relay token, and turning a token answer into an Account with a fixed clock. It also
 * covers posting JSON to the relay with its error texts, and kakao_auth's choice between an own
 * key, a relay token and no auth. FakeRelay records each HTTP call and answers from a function the
 * test sets, while FakeAccountFiles backs a real AccountStore. kakao_auth tests can therefore
 * check what was sent, what reached the file and whether any file operation ran without the
 * cross-process lock. RelayTest wires these together with an atomic clock and a shared refresh
 * mutex, and KakaoAuthTest makes every refresh succeed by default.
 */
#include "online/kakao_auth.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "endpoints.h"
#include "online/fake_account_files.h"

namespace virtak {
namespace {

constexpr std::int64_t kNow = 1700000000;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Blanks are trimmed and trailing slashes dropped; if nothing is left, there is no relay.
TEST(KakaoAddresses, RelayBaseSetting) {
  EXPECT_EQ(relay_base_from("  https://relay.example//  "), "https://relay.example");
  EXPECT_EQ(relay_base_from("https://relay.example/v1/"), "https://relay.example/v1");
  EXPECT_EQ(relay_base_from(" \t"), std::nullopt);
  EXPECT_EQ(relay_base_from("///"), std::nullopt);
}

// NoAuth yields an empty URL rather than any base.
TEST(KakaoAddresses, UrlAndHeaderForms) {
  const KakaoAuth own = kakao::OwnKey{"rest"};
  const KakaoAuth relay = kakao::Relay{"https://relay.example", "tok"};
  const std::string path = "/v2/maps/staticmap?center=1,2";
  EXPECT_EQ(kakao_api_url(own, path), std::string(endpoints::kKakaoApiBase) + path);
  EXPECT_EQ(kakao_api_url(relay, path), "https://relay.example/kakao" + path);
  EXPECT_EQ(kakao_auth_header(own), "KakaoAK rest");
  EXPECT_EQ(kakao_auth_header(relay), "Bearer tok");
  EXPECT_EQ(kakao_api_url(kakao::NoAuth{}, path), "");
}

TEST(TokenResponse, ReadsTheAnswerWithAFixedClock) {
  Account previous;
  previous.nickname = "라이언";
  previous.user_id = 9;
  previous.access_token = "old";
  previous.refresh_token = "old-ref";
  previous.access_expires_at = 1;
  previous.refresh_expires_at = 2;
  previous.connected_at = 3;

  struct Case {
    const char* answer;
    bool with_previous;
    std::optional<Account> expected;
  };
  auto account = [](std::string nick, std::int64_t id, std::string acc, std::string ref, std::int64_t acc_at,
                    std::int64_t ref_at, std::int64_t connected) {
    return Account{std::move(nick), id, std::move(acc), std::move(ref), acc_at, ref_at, connected};
  };
  // An expires_in of 3600 with the clock at kNow gives kNow + 3600, while a missing or unusable
  // lifetime gives kNow + 21599 for access and kNow + 5184000 for refresh. A refresh token that is
  // not a string counts as missing. Nickname, id and connect time come only from the previous
  // account. kNow plus kMin fits and is kept, while kNow plus kMax would overflow and is clamped
  // to kMax. An answer with no string access_token, or one that is not an object, gives nullopt.
  const Case cases[] = {
      {R"({"access_token":"a","expires_in":3600,"refresh_token":"r","refresh_token_expires_in":100})", false,
       account("", 0, "a", "r", kNow + 3600, kNow + 100, 0)},
      // No refresh token in the answer: the previous one and its expiry stay.
      {R"({"access_token":"a","expires_in":3600})", true, account("라이언", 9, "a", "old-ref", kNow + 3600, 2, 3)},
      {R"({"access_token":"a","expires_in":3600,"refresh_token":7})", true,
       account("라이언", 9, "a", "old-ref", kNow + 3600, 2, 3)},
      // Lifetimes that are no signed 64-bit integer fall back to the defaults.
      {R"({"access_token":"a","expires_in":3600.5,"refresh_token":"r"})", false,
       account("", 0, "a", "r", kNow + 21599, kNow + 5184000, 0)},
      {R"({"access_token":"a","expires_in":"3600","refresh_token":"r","refresh_token_expires_in":null})", false,
       account("", 0, "a", "r", kNow + 21599, kNow + 5184000, 0)},
      {R"({"access_token":"a","expires_in":9223372036854775808})", false, account("", 0, "a", "", kNow + 21599, 0, 0)},
      {R"({"access_token":"a","expires_in":-50})", false, account("", 0, "a", "", kNow - 50, 0, 0)},
      // Extremes saturate instead of wrapping.
      {R"({"access_token":"a","expires_in":9223372036854775807,"refresh_token":"r",
           "refresh_token_expires_in":-9223372036854775808})",
       false, account("", 0, "a", "r", kMax, kMin + kNow, 0)},
      {R"({"expires_in":3600})", true, std::nullopt},
      {R"({"access_token":null})", true, std::nullopt},
      {R"(["access_token"])", true, std::nullopt},
      {"null", true, std::nullopt},
  };
  for (const Case& c : cases) {
    const Json answer = Json::parse(c.answer);
    EXPECT_EQ(parse_token_response(answer, c.with_previous ? std::optional(previous) : std::nullopt, kNow), c.expected)
        << c.answer;
  }
  // The clock at its far end does not overflow either.
  std::optional<Account> late = parse_token_response(Json::parse(R"({"access_token":"a","expires_in":10})"), {}, kMax);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->access_expires_at, kMax);
}

// One recorded HTTP call, with method, address and body copied into strings.
struct Sent {
  std::string method, address, body;
  HttpHeaders headers;
};

// A scripted relay that records what reached it.
class FakeRelay {
 public:
  // Until a test sets answer, every call gets a plain string result, which relay_post_json passes
  // on as error text, as the ErrorTexts cases show.
  std::function<HttpResult(const Sent&)> answer = [](const Sent&) { return HttpResult(std::string("unset")); };

  HttpCall call() {
    // The record is pushed under mutex_, but answer runs outside it, so two threads can call at
    // once and an answer that sleeps does not block the other thread's recording.
    return [this](std::string_view m, std::string_view a, const HttpHeaders& h, std::string_view b) {
      Sent s{std::string(m), std::string(a), std::string(b), h};
      {
        std::lock_guard g(mutex_);
        sent_.push_back(s);
      }
      return answer(s);
    };
  }
  // Returns a copy taken under the mutex, so callers can iterate while other threads still send.
  std::vector<Sent> sent() const {
    std::lock_guard g(mutex_);
    return sent_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Sent> sent_;
};

HttpResult respond(std::uint32_t status, std::string body) { return HttpResponse{status, std::move(body)}; }

// Members are built in declaration order, so files exists before store takes its io(). The clock
// is atomic because kakao_auth may read it from several threads.
class RelayTest : public ::testing::Test {
 protected:
  FakeRelay relay;
  test::FakeAccountFiles files;
  AccountStore store{files.io()};
  std::mutex refresh_lock;
  std::atomic<std::int64_t> now{kNow};

  // Each call builds a fresh KakaoIo pointing at the same store and refresh mutex, so any state
  // carried between kakao_auth calls lives in the store and the file.
  KakaoIo io() {
    KakaoIo io;
    io.http = relay.call();
    io.now = [this] { return now.load(); };
    io.relay_base = "https://relay.example";
    io.accounts = &store;
    io.refresh_lock = &refresh_lock;
    return io;
  }
};

// The trailing blank and line break after the relay's JSON are tolerated. The request body goes
// out as compact JSON with no spaces.
TEST_F(RelayTest, PostsCompactJsonAndReadsTheAnswer) {
  relay.answer = [](const Sent&) { return respond(200, "{\"access_token\":\"a\"} \r\n"); };
  Json body = Json::object();
  body["code"] = "c";
  body["redirect_uri"] = "http://localhost:53682/kakao/callback";
  RelayResult r = relay_post_json(io(), "/auth/token", body);
  ASSERT_TRUE(std::holds_alternative<Json>(r));
  EXPECT_EQ(std::get<Json>(r)["access_token"], "a");
  ASSERT_EQ(relay.sent().size(), 1u);
  const Sent s = relay.sent()[0];
  EXPECT_EQ(s.method, "POST");
  EXPECT_EQ(s.address, "https://relay.example/auth/token");
  EXPECT_EQ(s.headers, (HttpHeaders{{"Content-Type", "application/json"}}));
  EXPECT_EQ(s.body, R"({"code":"c","redirect_uri":"http://localhost:53682/kakao/callback"})");
}

TEST_F(RelayTest, ErrorTexts) {
  struct Case {
    HttpResult response;
    std::variant<Json, std::string> expected;
  };
  // A 200 whose body is not exactly one JSON value gives a null Json rather than an error. A plain
  // string result passes through unchanged. A non-200 gives the fixed prefix and the status, then
  // error_description if it is a string, or error if the description is absent and error is a
  // string, or nothing. Other JSON shapes add nothing.
  const Case cases[] = {
      {respond(200, "<html>"), Json(nullptr)},
      {respond(200, "{} x"), Json(nullptr)},  // trailing text makes it no JSON
      {std::string("connection refused (12029)"), std::string("connection refused (12029)")},
      {respond(401, R"({"error_description":"expired","error":"invalid_grant"})"),
       std::string("중계 서버 오류 401 expired")},
      {respond(401, R"({"error_description":null,"error":"invalid_grant"})"), std::string("중계 서버 오류 401 ")},
      {respond(400, R"({"error":"invalid_grant"})"), std::string("중계 서버 오류 400 invalid_grant")},
      {respond(400, R"({"error":5})"), std::string("중계 서버 오류 400 ")},
      {respond(400, R"(["error_description"])"), std::string("중계 서버 오류 400 ")},
      {respond(502, "<html><body>Bad gateway</body></html>"), std::string("중계 서버 오류 502 ")},
      // Kakao's own error shapes, passed on by the relay: no raw JSON shown.
      {respond(401, R"({"errorType":"AccessDeniedError","message":"cannot find JWK"})"),
       std::string("중계 서버 오류 401 ")},
      {respond(403, R"({"errorType":"NotAuthorizedError","message":"App disabled"})"),
       std::string("중계 서버 오류 403 ")},
      {respond(401, R"({"msg":"this access token does not exist","code":-401})"), std::string("중계 서버 오류 401 ")},
  };
  for (const Case& c : cases) {
    relay.answer = [&](const Sent&) { return c.response; };
    RelayResult r = relay_post_json(io(), "/auth/refresh", Json::object());
    EXPECT_EQ(r, c.expected);
  }
  // With the relay base cleared, the call returns its fixed no-address message in the string
  // alternative.
  KakaoIo without = io();
  without.relay_base.reset();
  EXPECT_EQ(relay_post_json(without, "/auth/refresh", Json::object()),
            RelayResult(std::in_place_index<1>, "중계 서버 주소가 없는 빌드입니다"));
}

// The refresh token lasts a million seconds past kNow, so only the access expiry varies between
// tests.
Account account_expiring_in(std::int64_t seconds) {
  Account a;
  a.nickname = "라이언";
  a.user_id = 77;
  a.access_token = "old-token";
  a.refresh_token = "refresh-1";
  a.access_expires_at = kNow + seconds;
  a.refresh_expires_at = kNow + 1000000;
  a.connected_at = kNow - 5000;
  return a;
}

Config no_key() { return Config{}; }

// By default every refresh succeeds with a new token lasting 21599 seconds; refreshes counts only
// calls to the refresh path.
class KakaoAuthTest : public RelayTest {
 protected:
  void SetUp() override {
    relay.answer = [](const Sent&) { return respond(200, R"({"access_token":"new-token","expires_in":21599})"); };
  }
  int refreshes() const {
    int n = 0;
    for (const Sent& s : relay.sent()) n += s.address == "https://relay.example/auth/refresh";
    return n;
  }
};

// A non-blank own key is trimmed and returned before the account file's time is even queried, so
// the relay is never called. The second key holds only ASCII blanks and an ideographic space, so
// it counts as blank; the stored account is used, and its 10-second token is refreshed.
TEST_F(KakaoAuthTest, OwnKeyWinsWithoutReadingTheAccount) {
  files.put_account(account_expiring_in(10));
  Config c;
  c.kakao_key = "  rest-key \t";
  EXPECT_EQ(kakao_auth(c, io()), KakaoAuth(kakao::OwnKey{"rest-key"}));
  EXPECT_EQ(files.mtime_queries, 0);
  EXPECT_TRUE(relay.sent().empty());
  // Blanks only: the account is used.
  c.kakao_key = " \u3000 ";
  EXPECT_EQ(kakao_auth(c, io()), KakaoAuth(kakao::Relay{"https://relay.example", "new-token"}));
}

// First with no account file, then with an account but a KakaoIo whose relay base is cleared.
TEST_F(KakaoAuthTest, NothingToAuthoriseWith) {
  EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::NoAuth{}));  // no account
  files.put_account(account_expiring_in(3600));
  KakaoIo without = io();
  without.relay_base.reset();
  EXPECT_EQ(kakao_auth(no_key(), without), KakaoAuth(kakao::NoAuth{}));
}

// The margin is 300 seconds: 301 seconds left keeps the old token, while 300 triggers a refresh.
// The refresh sends the stored refresh token and writes back only the new access token and its
// expiry, kNow + 21599, keeping every other field.
TEST_F(KakaoAuthTest, RefreshMargin) {
  files.put_account(account_expiring_in(301));
  EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::Relay{"https://relay.example", "old-token"}));
  EXPECT_EQ(refreshes(), 0);

  files.put_account(account_expiring_in(300));
  EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::Relay{"https://relay.example", "new-token"}));
  ASSERT_EQ(refreshes(), 1);
  EXPECT_EQ(relay.sent()[0].body, R"({"refresh_token":"refresh-1"})");
  Account expected = account_expiring_in(300);
  expected.access_token = "new-token";
  expected.access_expires_at = kNow + 21599;
  EXPECT_EQ(files.stored(), expected);
  // Now fresh: no second request.
  EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::Relay{"https://relay.example", "new-token"}));
  EXPECT_EQ(refreshes(), 1);
}

// With the access token inside the margin, a missing refresh token, a refresh expiry of 0, or one
// equal to kNow each gives NoAuth without contacting the relay. A zero refresh expiry only matters
// once the access token needs refreshing.
TEST_F(KakaoAuthTest, NoRefreshPossible) {
  Account no_refresh_token = account_expiring_in(100);
  no_refresh_token.refresh_token.clear();
  Account unknown_expiry = account_expiring_in(100);
  unknown_expiry.refresh_expires_at = 0;
  Account refresh_expired = account_expiring_in(100);
  refresh_expired.refresh_expires_at = kNow;
  for (const Account& a : {no_refresh_token, unknown_expiry, refresh_expired}) {
    files.put_account(a);
    EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::NoAuth{}));
  }
  EXPECT_EQ(refreshes(), 0);
  // Unknown expiry is fine while the access token lasts.
  unknown_expiry.access_expires_at = kNow + 301;
  files.put_account(unknown_expiry);
  EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::Relay{"https://relay.example", "old-token"}));
}

// A transport error text, an error status, a non-JSON body and an answer without access_token each
// give NoAuth, and the file's bytes and write count stay as before. Nothing is remembered, so
// every call refreshes again.
TEST_F(KakaoAuthTest, FailedRefreshLeavesTheFileUntouched) {
  const HttpResult failures[] = {
      std::string("timed out"),
      respond(401, R"({"error":"invalid_grant"})"),
      respond(200, "not json"),
      respond(200, R"({"expires_in":5})"),
  };
  files.put_account(account_expiring_in(-10));
  const std::optional<std::string> before = files.raw();
  const int writes = files.writes;
  for (const HttpResult& f : failures) {
    relay.answer = [&](const Sent&) { return f; };
    EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::NoAuth{}));
  }
  EXPECT_EQ(refreshes(), 4);  // each call tries again
  EXPECT_EQ(files.raw(), before);
  EXPECT_EQ(files.writes, writes);
}

// An access expiry of kMin is treated as long past and refreshed. With the clock at kMax, the
// token is inside the margin, but the refresh expiry kNow + 1000000 already lies behind the clock.
TEST_F(KakaoAuthTest, ExtremeStoredTimesDoNotOverflow) {
  Account a = account_expiring_in(0);
  a.access_expires_at = kMin;
  files.put_account(a);
  EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::Relay{"https://relay.example", "new-token"}));
  a.access_expires_at = kMax;
  files.put_account(a);
  now = kMax;
  EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::NoAuth{}));  // no refresh after the end of time
}

// The answer function rewrites the file while the refresh is under way, and kakao_auth returns the
// file's token rather than storing its own. In the second half the file is erased during the
// refresh, and nothing is written back. unlocked_ops staying 0 shows every read, write, replace
// and remove ran under the cross-process lock.
TEST_F(KakaoAuthTest, RefreshOverAChangedFileIsDropped) {
  files.put_account(account_expiring_in(10));
  Account reconnected = account_expiring_in(7200);
  reconnected.nickname = "새 계정";
  reconnected.access_token = "reconnected-token";
  // The settings process writes while the refresh is under way.
  relay.answer = [&](const Sent&) {
    files.put_account(reconnected);
    return respond(200, R"({"access_token":"new-token"})");
  };
  EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::Relay{"https://relay.example", "reconnected-token"}));
  EXPECT_EQ(files.stored(), reconnected);

  // Disconnected meanwhile: no account comes back.
  files.put_account(account_expiring_in(10));
  relay.answer = [&](const Sent&) {
    files.erase();
    return respond(200, R"({"access_token":"new-token"})");
  };
  EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::NoAuth{}));
  EXPECT_EQ(files.raw(), std::nullopt);
  EXPECT_EQ(files.unlocked_ops, 0);
}

// With one failing read at storing time, the refreshed token is still returned while the file
// keeps the old account. The store holds the new tokens, and the next call writes them without
// refreshing again, after which store.load matches the file. In the last part the file is replaced
// before that retry, so the pending tokens give way to the file's account.
TEST_F(KakaoAuthTest, AFailedReadWhileStoringARefreshKeepsTheNewTokensUntilWritten) {
  files.put_account(account_expiring_in(10));
  relay.answer = [&](const Sent&) {
    files.failing_reads = 1;  // the file cannot be read when the refresh is to be stored
    return respond(200, R"({"access_token":"new-token","refresh_token":"refresh-2"})");
  };
  EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::Relay{"https://relay.example", "new-token"}));
  EXPECT_EQ(files.stored(), account_expiring_in(10));

  // The next use writes what the refresh brought; no second refresh.
  EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::Relay{"https://relay.example", "new-token"}));
  EXPECT_EQ(refreshes(), 1);
  ASSERT_TRUE(files.stored());
  EXPECT_EQ(files.stored()->access_token, "new-token");
  EXPECT_EQ(files.stored()->refresh_token, "refresh-2");
  EXPECT_EQ(store.load(), files.stored());

  // The settings process replaced the file before the retry: the file wins.
  files.put_account(account_expiring_in(10));
  relay.answer = [&](const Sent&) {
    files.failing_reads = 1;
    return respond(200, R"({"access_token":"newer-token"})");
  };
  EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::Relay{"https://relay.example", "newer-token"}));
  Account reconnected = account_expiring_in(7200);
  reconnected.access_token = "reconnected-token";
  files.put_account(reconnected);
  EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::Relay{"https://relay.example", "reconnected-token"}));
  EXPECT_EQ(files.stored(), reconnected);
}

// n starts at 1 and is bumped before each answer, so answers carry suffixes 2 and 3. The first
// token lasts 600 seconds; after 400 more, 200 remain, inside the 300-second margin, so a second
// refresh runs while fail_replace keeps both results out of the file.
TEST_F(KakaoAuthTest, ASecondRefreshBeforeTheFirstIsWrittenStartsFromAndKeepsTheNewestTokens) {
  files.put_account(account_expiring_in(10));
  files.fail_replace = true;  // the file cannot be replaced for a while
  // Tokens as long as real ones live on the heap, where ASan sees any use
  // of them after their record was dropped.
  const std::string token = "token-of-a-realistic-length-", refresh = "refresh-of-a-realistic-length-";
  int n = 1;
  relay.answer = [&](const Sent&) {
    ++n;
    return respond(200, R"({"access_token":")" + token + std::to_string(n) + R"(","expires_in":600,)" +
                            R"("refresh_token":")" + refresh + std::to_string(n) + R"("})");
  };
  EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::Relay{"https://relay.example", token + "2"}));
  now += 400;  // the second token is now within the margin
  EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::Relay{"https://relay.example", token + "3"}));
  EXPECT_EQ(files.stored(), account_expiring_in(10));

  // The second refresh spent the refresh token the first one brought.
  ASSERT_EQ(refreshes(), 2);
  EXPECT_EQ(relay.sent()[1].body, R"({"refresh_token":")" + refresh + R"(2"})");
  // store.load already gives the newest pair even though the file still holds the original
  // account.
  EXPECT_EQ(store.load()->refresh_token, refresh + "3");

  // Once the file can be replaced, the newest tokens reach it.
  files.fail_replace = false;
  EXPECT_EQ(kakao_auth(no_key(), io()), KakaoAuth(kakao::Relay{"https://relay.example", token + "3"}));
  ASSERT_TRUE(files.stored());
  EXPECT_EQ(files.stored()->access_token, token + "3");
  EXPECT_EQ(files.stored()->refresh_token, refresh + "3");
  EXPECT_EQ(files.stored()->nickname, "라이언");
  EXPECT_EQ(refreshes(), 2);
}

// Two threads share one KakaoIo and so one refresh mutex. The answer waits up to about 200 ms for
// both threads to start, so the second thread queues on the lock and then finds the fresh token
// instead of refreshing.
TEST_F(KakaoAuthTest, TwoThreadsSendOneRefresh) {
  files.put_account(account_expiring_in(100));
  std::atomic<int> arrived{0};
  relay.answer = [&](const Sent&) {
    // Give the other thread the chance to queue up behind the lock.
    for (int i = 0; i < 200 && arrived.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return respond(200, R"({"access_token":"new-token","expires_in":21599})");
  };
  const KakaoIo shared = io();
  KakaoAuth answers[2];
  std::thread threads[2];
  for (int i = 0; i < 2; ++i) {
    threads[i] = std::thread([&, i] {
      arrived.fetch_add(1);
      answers[i] = kakao_auth(no_key(), shared);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(refreshes(), 1);
  for (const KakaoAuth& a : answers) EXPECT_EQ(a, KakaoAuth(kakao::Relay{"https://relay.example", "new-token"}));
  EXPECT_EQ(files.stored()->access_token, "new-token");
}

}  // namespace
}  // namespace virtak
