/*
 * Exercises the HTTP client's pure parts without a network: address parsing, the header block, and
 * deadline arithmetic. It also covers the body reader, which is driven by a scripted read function
 * and a fake clock, and the rule for trusting an announced body length. HttpDeadline takes its
 * time from an injected clock, so FakeClock moves time only when a fake read says so.
 * read_http_response then asks the deadline for each read's time-out, and the tests record those
 * waits.
 */
#include "base/http.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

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
  // The cases show that a leading plus and port zero are accepted and that a bracketed IPv6 host
  // keeps its brackets. A colon after the first slash belongs to the path, and the scheme must be
  // lower case.
  for (const Case& c : cases) EXPECT_EQ(parse_http_address(c.address), c.want) << c.address;
}

// The two fixed headers always come first, and the caller's headers follow in the order given. An
// empty value is still sent with its colon and space.
TEST(HttpHeaders, FixedHeadersFirstAndNoLineBreaks) {
  EXPECT_EQ(build_header_block({}),
            "Accept: application/json, image/png, */*\r\nAccept-Language: ko-KR,ko;q=0.9,en;q=0.5\r\n");
  EXPECT_EQ(build_header_block({{"Authorization", "KakaoAK abc"}, {"X-A", ""}}),
            "Accept: application/json, image/png, */*\r\nAccept-Language: ko-KR,ko;q=0.9,en;q=0.5\r\n"
            "Authorization: KakaoAK abc\r\nX-A: \r\n");
  // A CR or LF in either a value or a name makes the whole block fail, not just that header.
  EXPECT_FALSE(build_header_block({{"X-A", "v\r\nX-Injected: 1"}}));
  EXPECT_FALSE(build_header_block({{"X-A\n", "v"}}));
}

// A clock that moves only when the fake network says so.
struct FakeClock {
  // Starts at the epoch of steady_clock; only the difference from the deadline's start matters.
  std::chrono::steady_clock::time_point now{};
  HttpClock clock() {
    // Captures this, so the FakeClock must outlive every HttpDeadline built from it.
    return [this] { return now; };
  }
  // Truncates to whole microseconds: 59999.6 ms becomes 59999600 us, leaving 0.4 ms before a 60000
  // ms deadline.
  void advance(double ms) { now += std::chrono::microseconds(static_cast<std::int64_t>(ms * 1000)); }
};

// With 55000 of 60000 ms gone, a 10000 ms phase gets the 5000 left. With 0.4 ms left it gets 1,
// rounded up so a phase never waits zero early. A 60001 ms phase is capped at the whole 60000.
// passed() is true exactly when the phase comes out zero.
TEST(HttpDeadline, APhaseWaitsItsOwnTimeAtMostAndNeverZeroWhileTimeIsLeft) {
  struct Case {
    double elapsed_ms;
    int timeout_ms;
    int want;
  } cases[] = {
      {0, 10000, 10000}, {55000, 10000, 5000}, {59999.6, 10000, 1},
      {60000, 10000, 0}, {70000, 10000, 0},    {0, 60001, 60000},
  };
  for (const Case& c : cases) {
    FakeClock t;
    HttpDeadline deadline(60000, t.clock());
    t.advance(c.elapsed_ms);
    EXPECT_EQ(deadline.phase_ms(c.timeout_ms), c.want) << c.elapsed_ms << " " << c.timeout_ms;
    EXPECT_EQ(deadline.passed(), c.want == 0) << c.elapsed_ms;
  }
}

// One read of the fake network: how long it takes and what it gives.
struct Step {
  double ms;
  HttpPiece piece;
};
// A successful piece of zero bytes is the end of the body; a failed piece carries the system's
// error code.
HttpPiece bytes(std::size_t n) { return {true, n, 0}; }
HttpPiece end() { return {true, 0, 0}; }
HttpPiece failure(std::uint32_t code) { return {false, 0, code}; }
HttpResult ok(const char* body) { return HttpResponse{200, body}; }
HttpResult err(const char* text) { return std::string(text); }

// In trickle, reads at 0 and 9000 ms get 10000 ms each, the read at 18000 gets the 7000 ms left,
// and at 27000 the deadline has passed. In silent, the second read ends at 15000, so the deadline
// wins over its failure. In the last case, 9000 plus 5999 ms leaves 1 ms, so the body is complete.
TEST(HttpBody, AFailedReadAShortBodyOrThePassedDeadlineFailsTheRequest) {
  struct Case {
    const char* name;
    int total_ms;
    std::optional<std::uint64_t> announced;
    std::vector<Step> steps;  // the last one repeats
    HttpResult want;
    std::vector<int> waits;  // the time-out given to each read
  } cases[] = {
      {"whole body", 60000, 5, {{5, bytes(3)}, {5, bytes(2)}, {1, end()}}, ok("xxxxx"), {10000, 10000, 10000}},
      {"no length announced", 60000, {}, {{5, bytes(3)}, {1, end()}}, ok("xxx"), {10000, 10000}},
      {"reset mid-body", 60000, 10, {{5, bytes(3)}, {5, failure(12030)}}, err("read failed (12030)"), {10000, 10000}},
      {"a read that fails at once", 60000, {}, {{0, failure(12002)}}, err("read failed (12002)"), {10000}},
      // A connection broken off can end the body like an orderly close.
      {"ended short", 60000, 10, {{5, bytes(3)}, {1, end()}}, err("body cut short (3 of 10 bytes)"), {10000, 10000}},
      // One byte every 9 s never trips the receive time-out; the deadline ends it.
      {"trickle", 25000, {}, {{9000, bytes(1)}}, err("deadline passed (25000 ms)"), {10000, 10000, 7000}},
      {"silent", 15000, {}, {{4000, bytes(1)}, {11000, failure(2)}}, err("deadline passed (15000 ms)"), {10000, 10000}},
      {"the last piece in time", 15000, 1, {{9000, bytes(1)}, {5999, end()}}, ok("x"), {10000, 6000}},
  };
  for (const Case& c : cases) {
    FakeClock t;
    HttpDeadline deadline(c.total_ms, t.clock());
    std::vector<int> waits;
    std::size_t next = 0;
    auto read = [&](char* buffer, std::size_t capacity, int timeout_ms) {
      waits.push_back(timeout_ms);
      // The index is clamped, so the last step repeats for as long as the reader keeps asking.
      const Step& step = c.steps[std::min(next++, c.steps.size() - 1)];
      t.advance(step.ms);
      EXPECT_LE(step.piece.size, capacity);
      // Fills the piece with x so the expected bodies are runs of x of the right length.
      std::fill(buffer, buffer + step.piece.size, 'x');
      return step.piece;
    };
    // Status 200, the announced length, the read, the deadline, and 10000 ms as the per-read
    // receive time-out.
    EXPECT_EQ(read_http_response(200, c.announced, read, deadline, 10000), c.want) << c.name;
    EXPECT_EQ(waits, c.waits) << c.name;
  }
}

// Every read fills its whole buffer. The two expectations hold together only while the limit is a
// whole number of read pieces.
TEST(HttpBody, TheBodyStopsWithThePieceThatCrossesTheSizeLimit) {
  FakeClock t;
  HttpDeadline deadline(60000, t.clock());
  int reads = 0;
  auto read = [&](char*, std::size_t capacity, int) {
    ++reads;
    return bytes(capacity);
  };
  // Cut at the limit is no short body: the rest was never asked for.
  HttpResult r = read_http_response(200, 31457280, read, deadline, 10000);
  ASSERT_TRUE(std::holds_alternative<HttpResponse>(r));
  EXPECT_EQ(std::get<HttpResponse>(r).body.size(), kHttpBodyLimit + kHttpReadPiece);
  EXPECT_EQ(reads, static_cast<int>(kHttpBodyLimit / kHttpReadPiece) + 1);
}

// A length comes only from plain decimal digits that fit in 64 bits. It is also dropped when
// either other header field is set, here gzip or chunked, for HEAD, and for 204 and 304 answers.
// Zero is a real length.
TEST(HttpBody, TheLengthABodyIsHeldToOnlyWhenItCountsTheBytesRead) {
  using H = HttpBodyHeaders;
  const std::optional<std::string> none;
  struct Case {
    const char* method;
    std::uint32_t status;
    HttpBodyHeaders headers;
    std::optional<std::uint64_t> want;
  } cases[] = {
      {"GET", 200, H{"1234", none, none}, 1234},
      {"POST", 404, H{"0", none, none}, 0},
      {"GET", 200, H{none, none, none}, std::nullopt},
      {"GET", 200, H{"1234", "gzip", none}, std::nullopt},
      {"GET", 200, H{"1234", none, "chunked"}, std::nullopt},
      {"HEAD", 200, H{"1234", none, none}, std::nullopt},
      {"GET", 204, H{"1234", none, none}, std::nullopt},
      {"GET", 304, H{"1234", none, none}, std::nullopt},
      {"GET", 200, H{"12a", none, none}, std::nullopt},
      {"GET", 200, H{"-1", none, none}, std::nullopt},
      {"GET", 200, H{"", none, none}, std::nullopt},
      {"GET", 200, H{"99999999999999999999999", none, none}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(announced_body_length(c.method, c.status, c.headers), c.want)
        << c.method << " " << c.status << " " << c.headers.content_length.value_or("-");
  }
}

}  // namespace
}  // namespace virtak
