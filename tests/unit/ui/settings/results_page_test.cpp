/*
 * Tests the logic of the results page, with all outside effects injected. The Kakao status text
 * and button choice are checked across every combination of own key, connect status, account and
 * build. Other tests cover key labels, the line under the API card, and the category rows.
 * Disconnecting runs through an AccountStore over fake account files, the unlink request is
 * checked against a recording HttpCall, and start_connection is driven through a ConnectIo whose
 * browser, listener, clock, sleep and random bytes are replaced.
 */
#include "ui/settings/results_page.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "endpoints.h"
#include "online/fake_account_files.h"

namespace virtak {
namespace {

// A fixed clock, so that expiry comparisons against it are exact.
constexpr std::int64_t kNow = 1'700'000'000;

// Only the refresh expiry varies between the accounts the tests build; the nickname and both
// tokens stay fixed.
Account account(std::int64_t refresh_expires_at) {
  Account a;
  a.nickname = "라이언";
  a.access_token = "acc-1";
  a.refresh_token = "ref-1";
  a.refresh_expires_at = refresh_expires_at;
  return a;
}

// The grid has 5 keys × 4 statuses × 5 accounts × 2 builds = 200 combinations. The expected text
// is chosen by priority: own key, then a running connection, then a missing account, then expiry,
// then connected.
TEST(ResultsPage, KakaoRowForEveryKeyStatusAccountAndBuild) {
  const std::vector<std::string> own_keys = {"", "   ", "\t\n", "rest-key", "  rest-key  "};
  const std::vector<ConnectStatus> statuses = {connect_state::Idle{}, connect_state::Running{},
                                               connect_state::Connected{"라이언"}, connect_state::Failed{"오류"}};
  // None; a valid refresh token; one without a known expiry; one that
  // expired a second ago; one that expires this very second.
  const std::vector<std::optional<Account>> accounts = {std::nullopt, account(kNow + 3600), account(0),
                                                        account(kNow - 1), account(kNow)};
  for (const std::string& own : own_keys) {
    for (const ConnectStatus& status : statuses) {
      for (std::size_t a = 0; a < accounts.size(); ++a) {
        for (bool login : {false, true}) {
          SCOPED_TRACE("key '" + own + "' status " + std::to_string(status.index()) + " account " + std::to_string(a) +
                       " login " + std::to_string(login));
          const std::optional<Account>& acc = accounts[a];
          // A key counts as set when it holds any character other than a space, tab or newline.
          const bool own_set = own.find_first_not_of(" \t\n") != std::string::npos;
          const bool running = status.index() == 1;
          // An expiry at or before kNow counts as expired. account(0) counts as valid, since 0
          // means the expiry is not known.
          const bool expired = a == 3 || a == 4;

          std::string text;
          if (own_set) {
            text = "직접 입력한 REST API 키 사용 중";
          } else if (running) {
            text = "브라우저에서 카카오 로그인을 마쳐 주세요…";
          } else if (!acc) {
            text =
                login ? "연결 안 됨 · 계정만 연결하면 키 없이 사용" : "이 빌드는 계정 연결 미지원 · 고급에서 키 입력";
          } else if (expired) {
            text = "라이언 · 연결이 만료되었습니다. 다시 연결해 주세요.";
          } else {
            text = "라이언 님의 카카오 계정으로 연결됨";
          }
          EXPECT_EQ(kakao_status_text({key_present(own), status, acc, login, kNow}), text);

          KakaoButtons buttons = KakaoButtons::None;
          // Buttons appear only when the build offers login and no own key is set. Cancel takes
          // priority while a connection is running.
          if (login && !own_set) {
            buttons = running   ? KakaoButtons::Cancel
                      : !acc    ? KakaoButtons::Connect
                      : expired ? KakaoButtons::DisconnectAndReconnect
                                : KakaoButtons::Disconnect;
          }
          EXPECT_EQ(kakao_buttons(kakao_offered(own, login), status, acc, kNow), buttons);
        }
      }
    }
  }
}

// A key made only of whitespace, including the non-ASCII space, counts as absent.
TEST(ResultsPage, KeyLabels) {
  struct Case {
    const char* key;
    const char* text;
  } cases[] = {
      {"", "인증키 필요"},       {"    ", "인증키 필요"},
      {"\t\r\n", "인증키 필요"}, {"\u3000", "인증키 필요"},  // ideographic space
      {"k", "인증키 입력됨"},    {"  portal-key \n", "인증키 입력됨"},
  };
  for (const Case& c : cases) EXPECT_EQ(key_status_text(key_present(c.key)), c.text) << c.key;
  // The description must begin with the data portal's site name.
  EXPECT_EQ(portal_key_description().find(std::string(endpoints::kDataPortalSite) + "에서 주식시세정보"), 0u);
}

// Connected gives a green line, Failed gives a red line carrying its message, and Idle or Running
// give no line, unless the second argument is true.
TEST(ResultsPage, LineUnderTheApiCard) {
  std::optional<ResultLine> line = connect_result_line(connect_state::Connected{"라이언"}, false);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "라이언 님의 카카오 계정을 연결했습니다.");
  EXPECT_EQ(line->colour, (Rgba8{52, 199, 89, 255}));
  line = connect_result_line(connect_state::Failed{"취소했습니다."}, false);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "카카오 연결 실패: 취소했습니다.");
  EXPECT_EQ(line->colour, (Rgba8{255, 69, 58, 255}));
  EXPECT_FALSE(connect_result_line(connect_state::Idle{}, false));
  EXPECT_FALSE(connect_result_line(connect_state::Running{}, false));
  // An account file that stayed after "연결 해제" says so, in red.
  line = connect_result_line(connect_state::Idle{}, true);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "계정 파일을 지우지 못했습니다. 잠시 후 다시 시도해 주세요.");
  EXPECT_EQ(line->colour, (Rgba8{255, 69, 58, 255}));
}

// The online rows cover exactly currency, stocks and places. The local rows add the rest without
// repeating any category, and together they reach kCategoryCount distinct categories.
TEST(ResultsPage, CategoryRowsCoverEverySwitchOnceAndSelectAllSetsThemAll) {
  std::set<std::size_t> seen;
  for (const CategoryRow& row : kOnlineCategoryRows) EXPECT_TRUE(seen.insert(row.category).second);
  EXPECT_EQ(seen, (std::set<std::size_t>{category::kCurrency, category::kStocks, category::kPlaces}));
  for (const CategoryRow& row : kLocalCategoryRows) EXPECT_TRUE(seen.insert(row.category).second);
  EXPECT_EQ(seen.size(), kCategoryCount);
  EXPECT_EQ(kLocalCategoryRows.back().title, "웹 검색");

  Categories c;
  c.stocks = false;
  set_all_categories(c, false);
  for (std::size_t i = 0; i < kCategoryCount; ++i) EXPECT_FALSE(c.get(i)) << i;
  set_all_categories(c, true);
  // Setting everything on gives the default Categories, so every category is on by default.
  EXPECT_EQ(c, Categories{});
}

// later records each token it is handed, in place of sending an unlink request.
class DisconnectTest : public ::testing::Test {
 protected:
  test::FakeAccountFiles files;
  AccountStore store{files.io()};
  SharedConnectStatus status;
  std::vector<std::string> unlinks;
  std::function<void(std::string)> later = [this](std::string token) { unlinks.push_back(std::move(token)); };
};

TEST_F(DisconnectTest, TheFileGoesAtOnceAndTheTokenIsHandedOn) {
  files.put_account(account(kNow + 3600));
  status.set(connect_state::Connected{"라이언"});
  // Disconnecting removes the file and the stored account at once, resets the status to Idle and
  // hands on the access token. unlocked_ops of 0 means no file operation ran outside the lock.
  EXPECT_TRUE(disconnect_account(store, status, later));
  EXPECT_EQ(files.raw(), std::nullopt);
  EXPECT_EQ(store.load(), std::nullopt);
  EXPECT_EQ(status.get(), ConnectStatus(connect_state::Idle{}));
  EXPECT_EQ(unlinks, std::vector<std::string>{"acc-1"});
  EXPECT_EQ(files.unlocked_ops, 0);
}

// With an empty access token the file still goes and the status still resets, but nothing is
// handed on. A second call, with no account left, hands on nothing either.
TEST_F(DisconnectTest, WithoutATokenOrAnAccountNothingIsSent) {
  Account tokenless = account(kNow + 3600);
  tokenless.access_token.clear();
  files.put_account(tokenless);
  status.set(connect_state::Failed{"오류"});
  disconnect_account(store, status, later);
  EXPECT_EQ(files.raw(), std::nullopt);
  EXPECT_EQ(status.get(), ConnectStatus(connect_state::Idle{}));

  disconnect_account(store, status, later);
  EXPECT_TRUE(unlinks.empty());
}

// Both failures, a file that cannot be removed and a lock held elsewhere, make disconnect_account
// return false. The account stays both on disk and in the store, and no token is handed on.
TEST_F(DisconnectTest, AFileThatStaysKeepsTheAccountAndSendsNoUnlink) {
  // Held open without delete sharing; the other process holding the lock.
  for (bool* knob : {&files.fail_remove, &files.refuse_lock}) {
    files.put_account(account(kNow + 3600));
    ASSERT_TRUE(store.load());
    status.set(connect_state::Connected{"라이언"});
    *knob = true;
    EXPECT_FALSE(disconnect_account(store, status, later));
    *knob = false;
    EXPECT_EQ(files.stored(), account(kNow + 3600));
    EXPECT_EQ(store.load(), account(kNow + 3600));
    EXPECT_TRUE(unlinks.empty());
  }
}

// The request is a POST with an empty body, sent once to the base address plus /v1/user/unlink,
// with the token as a Bearer header.
TEST(ResultsPage, UnlinkRequestCarriesTheCopiedToken) {
  std::vector<std::pair<std::string, HttpHeaders>> sent;
  HttpCall http = [&](std::string_view method, std::string_view address, const HttpHeaders& headers,
                      std::string_view body) {
    EXPECT_EQ(method, "POST");
    EXPECT_EQ(body, "");
    sent.emplace_back(std::string(address), headers);
    return HttpResult(std::string("offline"));
  };
  unlink_kakao_account(http, "https://kapi.example", "acc-1");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "https://kapi.example/v1/user/unlink");
  EXPECT_EQ(sent[0].second,
            (HttpHeaders{{"Authorization", "Bearer acc-1"}, {"Content-Type", "application/x-www-form-urlencoded"}}));
}

// A client id of only spaces counts as missing. Sleep does nothing and the clock is fixed, so the
// attempt ends without waiting.
ConnectIo build_without_client_id() {
  ConnectIo io;
  io.settings.client_id = "  ";
  io.settings.relay_base = "https://relay.example";
  io.sleep = [](std::chrono::milliseconds) {};
  io.unix_now = [] { return kNow; };
  return io;
}

TEST(ResultsPage, ConnectionRunsOnACountedWorkerAndOnlyOnceAtATime) {
  WorkerTracker workers;
  ConnectStatusPtr status = make_connect_status();
  start_connection(status, build_without_client_id(), workers);
  ASSERT_TRUE(workers.wait_idle(std::chrono::seconds(10)));
  EXPECT_EQ(status->get(), ConnectStatus(connect_state::Failed{"이 빌드에는 카카오 로그인 설정이 없습니다."}));

  // While one runs, a second start changes nothing and starts no worker.
  status->set(connect_state::Running{});
  start_connection(status, build_without_client_id(), workers);
  EXPECT_EQ(workers.running(), 0);
  EXPECT_EQ(status->get(), ConnectStatus(connect_state::Running{}));
}

// The callback port as the system hands it out: while one listener holds it,
// opening another fails. Shared with the workers, which may outlive a failed
// test.
struct FakePort {
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  int listeners = 0;  // opened so far
  // The number of times a browser was opened.
  int browsers = 0;

  // IPv6 is always unavailable and IPv4 is refused while the port is held. The listener never
  // yields a connection, and closing it frees the port and wakes wait_listeners.
  static ConnectIo io(const std::shared_ptr<FakePort>& port) {
    ConnectIo io;
    io.settings = {"abcdef0123456789abcdef0123456789", "https://relay.example", "https://auth.example",
                   "https://user.example"};
    // Always returns n 'r' characters, so random bytes never fail here.
    io.random_bytes = [](std::size_t n) { return std::optional<std::string>(std::string(n, 'r')); };
    io.open_browser = [port](const std::string&) {
      std::lock_guard lock(port->mutex);
      ++port->browsers;
    };
    io.open_listener = [port](LoopbackAddress at, std::uint16_t) -> ListenerOpening {
      std::lock_guard lock(port->mutex);
      if (at == LoopbackAddress::V6) return ListenFailure::Unavailable;
      if (port->held) return ListenFailure::Refused;
      port->held = true;
      ++port->listeners;
      port->changed.notify_all();
      return CallbackListener{[] { return std::optional<CallbackConnection>(); },
                              [port] {
                                std::lock_guard lock(port->mutex);
                                port->held = false;
                                port->changed.notify_all();
                              }};
    };
    io.unix_now = [] { return kNow; };
    io.sleep = [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); };
    return io;
  }

  // Waits up to 20 seconds for at least n listeners to have opened in total. It returns false if
  // that time runs out.
  bool wait_listeners(int n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return listeners >= n; });
  }
};

// The new attempt can only listen once the cancelled one has closed its listener, so reaching two
// listeners shows the port was freed. In the end, the worker has finished, the port is free, and
// both attempts opened a browser.
TEST(ResultsPage, CancelThenConnectAtOnceGetsThePortTheOldAttemptFrees) {
  WorkerTracker workers;
  auto port = std::make_shared<FakePort>();
  ConnectStatusPtr status = make_connect_status();
  start_connection(status, FakePort::io(port), workers);
  ASSERT_TRUE(port->wait_listeners(1));

  // A quick double click on "취소": the connect button sits where it was.
  reset_connect_status(status);
  start_connection(status, FakePort::io(port), workers);
  EXPECT_TRUE(port->wait_listeners(2)) << "the new attempt never listened";
  EXPECT_EQ(status->get(), ConnectStatus(connect_state::Running{}));

  reset_connect_status(status);
  EXPECT_TRUE(workers.wait_idle(std::chrono::seconds(20)));
  EXPECT_EQ(status->get(), ConnectStatus(connect_state::Idle{}));
  std::lock_guard lock(port->mutex);
  EXPECT_FALSE(port->held);
  EXPECT_EQ(port->browsers, 2);
}

}  // namespace
}  // namespace virtak
