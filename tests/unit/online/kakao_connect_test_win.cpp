// The connection over real loopback sockets, with the account side and the
// browser played by the test.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

#include "base/random_win.h"
#include "online/callback_listener_win.h"
#include "online/kakao_callback.h"
#include "online/kakao_connect.h"
#include "online/kakao_connect_win.h"

namespace virtak {
namespace {

using namespace std::chrono_literals;

// Starts Winsock 2.2 when the fixture is built, before any socket call in a test, and releases it
// when the fixture is destroyed.
struct Winsock {
  Winsock() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~Winsock() { WSACleanup(); }
};

// A plain socket bound to the callback port, as another program would hold
// it; INVALID_SOCKET when the address is not available here.
SOCKET bind_port(int family) {
  // A family the machine lacks fails here, returning INVALID_SOCKET just like a failed bind.
  SOCKET s = socket(family, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return s;
  int bound = SOCKET_ERROR;
  if (family == AF_INET) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(CALLBACK_PORT);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bound = bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
  } else {
    sockaddr_in6 at{};
    at.sin6_family = AF_INET6;
    at.sin6_port = htons(CALLBACK_PORT);
    // All bytes zero but the last set to 1 is the IPv6 loopback ::1.
    at.sin6_addr.s6_addr[15] = 1;
    bound = bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
  }
  // A failed bind closes the socket so no half-made socket keeps the handle.
  if (bound != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

// Probes the IPv4 callback address with a plain bind; the probe socket is closed at once so it
// never holds the port itself.
bool port_free() {
  SOCKET s = bind_port(AF_INET);
  if (s == INVALID_SOCKET) return false;
  closesocket(s);
  return true;
}

// Sends the pieces with a pause between them, then reads until the listener
// closes; none when no connection could be made.
std::optional<std::string> browse(const std::vector<std::string>& pieces) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(CALLBACK_PORT);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    closesocket(s);
    return std::nullopt;
  }
  // A 20-second receive timeout bounds the read, so a listener that never answers ends the loop
  // with an error instead of hanging.
  const DWORD wait = 20000;
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // The pause lets each piece arrive separately, so the listener must join one request across
    // reads.
    if (i > 0) std::this_thread::sleep_for(300ms);
    send(s, pieces[i].data(), static_cast<int>(pieces[i].size()), 0);
  }
  std::string answer;
  char buffer[4096];
  // recv returns 0 when the listener closes and a negative value on error or timeout; both end the
  // read with what came so far.
  for (int n; (n = recv(s, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  closesocket(s);
  return answer;
}

// The real Windows side with the account side faked and the browser's
// address recorded.
class KakaoConnectWin : public ::testing::Test {
 protected:
  KakaoConnectWin() {
    // The account side: the relay records path and JSON body under mu and always answers with the
    // token tok, the parser takes access_token or an empty string, and saving succeeds only for
    // tok.
    io = windows_connect_io({[this](std::string_view path, const Json& body) -> std::variant<Json, std::string> {
                               std::lock_guard lock(mu);
                               relayed = std::string(path) + " " + body.dump();
                               return Json{{"access_token", "tok"}};
                             },
                             [](const Json& answer) -> std::optional<Account> {
                               Account a;
                               a.access_token = answer.value("access_token", "");
                               return a;
                             },
                             [](const Account& a) { return a.access_token == "tok"; }});
    io.settings = {"abcdef0123456789abcdef0123456789", "https://relay.test", "https://auth.test", "https://user.test"};
    // Profile answer with id 1 and only a properties nickname.
    io.http_request = [](std::string_view, std::string_view, const HttpHeaders&, std::string_view) -> HttpResult {
      return HttpResponse{200, R"({"id":1,"properties":{"nickname":"테스트"}})"};
    };
    // Records the sign-in address under mu; the browsing thread polls it.
    io.open_browser = [this](const std::string& address) {
      std::lock_guard lock(mu);
      opened = address;
    };
  }

  // Runs one attempt's worker; a connection still waiting after a generous
  // bound is cancelled, so a fault never hangs the run.
  void run_worker(std::function<void()> meanwhile = {}) {
    // The id comes from begin(), so the status is Running when the worker starts; the worker
    // signals through the promise when it returns.
    const std::uint64_t attempt = status->begin().value();
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread worker([&] {
      kakao_connect_worker(status, attempt, io);
      done.set_value();
    });
    // The test thread plays the browser while the worker waits.
    if (meanwhile) meanwhile();
    // After 60 seconds the attempt is cancelled through a reset so the join below returns.
    if (finished.wait_for(60s) != std::future_status::ready) {
      ADD_FAILURE() << "the connection did not end";
      reset_connect_status(status);
    }
    worker.join();
  }

  Winsock winsock;
  ConnectStatusPtr status = make_connect_status();
  ConnectIo io;
  std::mutex mu;
  std::string opened, relayed;
};

// Holds both loopback addresses, or only [::1], before the worker runs; the attempt must fail with
// the port message and open no browser. After release, port_free checks that the worker left the
// IPv4 port unbound.
TEST_F(KakaoConnectWin, PortHeldByAnotherProgramFailsAtOnceWithoutTheBrowser) {
  // Both loopback addresses held, or only [::1] where the browser may still
  // go for "localhost".
  for (const bool hold_v4 : {true, false}) {
    SCOPED_TRACE(hold_v4 ? "both held" : "[::1] held");
    SOCKET v4 = hold_v4 ? bind_port(AF_INET) : INVALID_SOCKET;
    SOCKET v6 = bind_port(AF_INET6);
    if (hold_v4) ASSERT_NE(v4, INVALID_SOCKET);
    if (!hold_v4 && v6 == INVALID_SOCKET) continue;  // no IPv6 here
    run_worker();
    EXPECT_EQ(status->get(), ConnectStatus(connect_state::Failed{
                                 "포트 53682을(를) 열 수 없습니다. 다른 프로그램이 쓰고 있는지 확인하세요."}));
    EXPECT_EQ(opened, "");
    if (v4 != INVALID_SOCKET) closesocket(v4);
    if (v6 != INVALID_SOCKET) closesocket(v6);
    EXPECT_TRUE(port_free());
  }
}

// The failure kind when opening failed, or nothing when a listener came back.
std::optional<ListenFailure> failure_of(const ListenerOpening& opening) {
  if (const ListenFailure* failure = std::get_if<ListenFailure>(&opening)) return *failure;
  return std::nullopt;
}

// The callback listener binds exclusively: a socket asking for SO_REUSEADDR still cannot bind, and
// a second listener on the same address is Refused. Closing it frees the port.
TEST_F(KakaoConnectWin, ListenerHoldsThePortExclusively) {
  ListenerOpening opening = open_callback_listener(LoopbackAddress::V4, CALLBACK_PORT);
  CallbackListener* listener = std::get_if<CallbackListener>(&opening);
  ASSERT_TRUE(listener);
  // Not even a socket that asks to share the address may bind beside it.
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  const BOOL on = TRUE;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(CALLBACK_PORT);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_NE(bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  closesocket(s);
  EXPECT_EQ(failure_of(open_callback_listener(LoopbackAddress::V4, CALLBACK_PORT)), ListenFailure::Refused);
  listener->close();
  EXPECT_TRUE(port_free());
}

// A bound ::1 must be reported as Refused, distinct from the Unavailable of a machine without
// IPv6.
TEST_F(KakaoConnectWin, AHeldIpv6PortIsRefusedNotUnavailable) {
  SOCKET v6 = bind_port(AF_INET6);
  if (v6 == INVALID_SOCKET) {
    // No IPv6 here: then the listener finds the address missing, not held.
    EXPECT_EQ(failure_of(open_callback_listener(LoopbackAddress::V6, CALLBACK_PORT)), ListenFailure::Unavailable);
    return;
  }
  EXPECT_EQ(failure_of(open_callback_listener(LoopbackAddress::V6, CALLBACK_PORT)), ListenFailure::Refused);
  closesocket(v6);
}

TEST_F(KakaoConnectWin, CancelEndsTheWaitAndFreesThePort) {
  run_worker([&] {
    // Waits up to 10 seconds, 500 tries of 20 ms, for the listener to take the port, then cancels.
    for (int i = 0; i < 500 && port_free(); ++i) std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(port_free()) << "the listener never opened";
    reset_connect_status(status);
  });
  // Cancel leaves the status Idle, and the worker released the port before returning.
  EXPECT_EQ(status->get(), ConnectStatus(connect_state::Idle{}));
  EXPECT_TRUE(port_free());
}

// Reads the state back from the recorded sign-in address and answers as a browser. The favicon
// request gets the not-found reply while the wait continues, then the callback request line is
// split inside the state name across two sends.
TEST_F(KakaoConnectWin, BrowserComesBackInPieces) {
  std::optional<std::string> favicon, page;
  run_worker([&] {
    std::string address;
    for (int i = 0; i < 500 && address.empty(); ++i) {
      std::this_thread::sleep_for(20ms);
      std::lock_guard lock(mu);
      address = opened;
    }
    ASSERT_NE(address.find("&state="), std::string::npos);
    // State is taken as all text after &state=, so it must be the last parameter; 32 hex
    // characters are 16 random bytes.
    const std::string state = address.substr(address.find("&state=") + 7);
    EXPECT_EQ(state.size(), 32u);
    const std::string headers = "Host: localhost:53682\r\nUser-Agent: test\r\nAccept: text/html\r\n\r\n";
    favicon = browse({"GET /favicon.ico HTTP/1.1\r\n" + headers});
    // The request line split across two sends, the headers after it unread.
    page = browse({"GET /kakao/callback?code=c0de&st", "ate=" + state + " HTTP/1.1\r\n" + headers});
  });
  EXPECT_EQ(favicon, not_found_reply());
  EXPECT_EQ(page, callback_page_reply(true, "테스트 님의 계정으로 장소 검색과 지도를 사용할 수 있습니다."));
  EXPECT_EQ(status->get(), ConnectStatus(connect_state::Connected{"테스트"}));
  // The relay receives the code and the unencoded redirect address.
  EXPECT_EQ(relayed, R"(/auth/token {"code":"c0de","redirect_uri":"http://localhost:53682/kakao/callback"})");
  EXPECT_TRUE(port_free());
}

// Two 16-byte draws from the system source must each have full size and are expected to differ.
TEST(SystemRandom, SixteenBytesThatDiffer) {
  std::optional<std::string> a = system_random_bytes(16), b = system_random_bytes(16);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 16u);
  EXPECT_NE(*a, *b);
}

}  // namespace
}  // namespace virtak
