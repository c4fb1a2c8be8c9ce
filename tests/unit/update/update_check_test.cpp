/*
 * Tests of check_for_update drive it through an UpdateCheckIo whose fetch, clock, load, save and
 * verify functions are lambdas over the fixture's fields. Each test sets answer, now and stored,
 * runs a check, then inspects several things: the returned UpdateInfo or error text, the stored
 * record, the save count and the fetched addresses. The service body is a JSON object whose
 * manifest member holds the signed text. verify accepts exactly the texts beginning "ok:" and
 * returns the rest. The cases cover the 20-hour cache, what failures leave untouched, an empty
 * offer that still counts as a check, and how failures, notes and digest are stored.
 */
#include "update/update_check.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "base/json_strict.h"
#include "endpoints.h"

namespace virtak {
namespace {

// The JSON is built by plain concatenation with no escaping, so callers can slip in odd values.
// notes_member is appended after sha256 and must start with a comma.
std::string manifest_json(std::string version, std::string url = "https://virtak.app/dl/a.exe",
                          std::string sha = "ABCDEF", std::string notes_member = "") {
  return R"({"kind":"update","version":")" + version + R"(","url":")" + url + R"(","sha256":")" + sha + "\"" +
         notes_member + "}";
}

// Answers of the fake service: the signed text is "ok:" + manifest JSON for a
// good signature, anything else for a bad one.
std::string service_body(const std::string& signed_text) { return "{\"manifest\": " + Json(signed_text).dump() + "}"; }

class UpdateCheck : public ::testing::Test {
 protected:
  // Each call builds fresh lambdas that capture this, so the fixture must outlive the io. Changes
  // to answer, now or stored between checks are seen by the next one.
  UpdateCheckIo io() {
    UpdateCheckIo io;
    io.fetch = [this](std::string_view address) -> HttpResult {
      addresses.push_back(std::string(address));
      return answer;
    };
    io.now = [this] { return now; };
    io.load = [this] { return stored; };
    io.save = [this](const UpdateInfo& info) {
      stored = info;
      ++saves;
    };
    io.verify = [](std::string_view text) -> std::optional<std::string> {
      if (!text.starts_with("ok:")) return std::nullopt;
      return std::string(text.substr(3));
    };
    return io;
  }
  UpdateCheckResult check(bool force = false) { return check_for_update(force, io()); }
  // Gives the error text of a failed check, or a marker when the result holds an UpdateInfo, so
  // assertion messages stay readable.
  static std::string error(const UpdateCheckResult& r) {
    const std::string* e = std::get_if<std::string>(&r);
    return e ? *e : "(no error)";
  }

  // By default the service offers a 2.4.0 manifest that passes verify and has an allowed installer
  // address. The clock stands at 1,000,000,000 seconds.
  HttpResult answer = HttpResponse{200, service_body("ok:" + manifest_json("2.4.0"))};
  std::int64_t now = 1'000'000'000;
  UpdateInfo stored;
  int saves = 0;
  std::vector<std::string> addresses;
};

// A successful check fetches the update service once. It stores the offer with the digest
// lowercased, the notes replaced by the releases page because the manifest has none, and checked
// set to now. It keeps notified and running from the loaded record and saves exactly once.
TEST_F(UpdateCheck, AcceptedManifestIsStored) {
  stored.notified = "2.3.9";
  stored.running = "2.3.3";
  UpdateCheckResult r = check();
  ASSERT_TRUE(std::holds_alternative<UpdateInfo>(r)) << error(r);
  EXPECT_EQ(addresses, std::vector<std::string>{std::string(endpoints::kUpdateServiceBase) + "/v1/update"});
  UpdateInfo want;
  want.latest = "2.4.0";
  want.url = "https://virtak.app/dl/a.exe";
  want.notes = std::string(endpoints::kReleasesPage);
  want.sha256 = "abcdef";
  want.checked = 1'000'000'000;
  want.notified = "2.3.9";
  want.running = "2.3.3";
  EXPECT_EQ(std::get<UpdateInfo>(r), want);
  EXPECT_EQ(stored, want);
  EXPECT_EQ(saves, 1);
}

// The cache holds while now minus checked is below 72,000 seconds (20 hours): 71,999 seconds ago
// skips the request, and 72,000 asks again. A checked time in the future, including values at or
// beyond 2^63, always asks. force asks regardless of age. When nothing is asked, the returned
// record keeps its old checked time.
TEST_F(UpdateCheck, CacheOfTwentyHours) {
  struct Case {
    std::uint64_t checked;
    bool force;
    bool asks;
  } cases[] = {
      {1'000'000'000 - 71'999, false, false},
      {1'000'000'000 - 72'000, false, true},
      {1'000'000'000, false, false},
      {1'000'000'000 - 10, true, true},
      {1'000'000'001, false, true},                              // in the future
      {std::numeric_limits<std::uint64_t>::max(), false, true},  // beyond the signed range
      {std::uint64_t{1} << 63, false, true},
      {0, false, true},
  };
  for (const Case& c : cases) {
    stored = UpdateInfo{};
    stored.checked = c.checked;
    addresses.clear();
    UpdateCheckResult r = check(c.force);
    EXPECT_EQ(addresses.size(), c.asks ? 1u : 0u) << c.checked;
    ASSERT_TRUE(std::holds_alternative<UpdateInfo>(r)) << error(r);
    EXPECT_EQ(std::get<UpdateInfo>(r).checked, c.asks ? 1'000'000'000u : c.checked);
  }
  // Two unforced checks within 20 hours make one request.
  stored = UpdateInfo{};
  // From an empty record the first check fetches and saves now. Moving the clock 71,999 seconds
  // keeps the second check inside the cache.
  addresses.clear();
  check();
  now += 71'999;
  check();
  EXPECT_EQ(addresses.size(), 1u);
}

// Every failure returns a message and leaves the stored record and save count untouched. The cases
// are: a transport error, a body that is not the expected JSON, a non-200 status, a refused
// signature, signed text that is not JSON (reported like a bad signature), a wrong kind, or an
// installer address that breaks the address rule.
TEST_F(UpdateCheck, FailuresSaveNothing) {
  stored.checked = 5;
  stored.latest = "2.3.9";
  UpdateInfo before = stored;
  struct Case {
    HttpResult answer;
    std::string message;
  } cases[] = {
      {std::string("send failed (12029)"), "업데이트 정보를 가져오지 못했습니다. 인터넷 연결을 확인해 주세요."},
      {HttpResponse{200, "<html>busy</html>"}, "업데이트 정보를 가져오지 못했습니다 (HTTP 200)."},
      {HttpResponse{502, ""}, "업데이트 정보를 가져오지 못했습니다 (HTTP 502)."},
      {HttpResponse{200, service_body("bad:" + manifest_json("2.4.0"))}, "업데이트 정보의 서명이 올바르지 않습니다."},
      {HttpResponse{200, service_body("ok:not json")}, "업데이트 정보의 서명이 올바르지 않습니다."},
      {HttpResponse{200, service_body("ok:" + manifest_json("2.4.0").replace(9, 6, "notice"))},
       "업데이트 정보가 올바르지 않습니다."},
      {HttpResponse{200, service_body("ok:" + manifest_json("2.4.0", "https://evil.example/a.exe"))},
       "업데이트 정보가 올바르지 않습니다."},
      {HttpResponse{200, service_body("ok:" + manifest_json("2.4.0", "http://virtak.app/a.exe"))},
       "업데이트 정보가 올바르지 않습니다."},
      {HttpResponse{200, service_body("ok:" + manifest_json("2.4.0", "https://VIRTAK.APP/a.exe"))},
       "업데이트 정보가 올바르지 않습니다."},
  };
  // replace(9, 6, "notice") overwrites the six letters of update that follow {"kind":" (9
  // characters), so only the kind is wrong.
  for (const Case& c : cases) {
    answer = c.answer;
    EXPECT_EQ(error(check()), c.message);
    EXPECT_EQ(saves, 0) << c.message;
    EXPECT_EQ(stored, before);
  }
}

// A reply whose manifest member is missing or not a string is not an error, whatever its status
// (503 here) or shape. The check returns an UpdateInfo, records the check time and saves once, but
// leaves latest as it was.
TEST_F(UpdateCheck, NothingOfferedStillCounts) {
  for (std::string body : {"{}", "[]", "{\"manifest\": 5}", "\"manifest\"", "{\"other\": \"x\"} "}) {
    stored = UpdateInfo{};
    stored.latest = "2.3.9";
    saves = 0;
    answer = HttpResponse{503, body};
    UpdateCheckResult r = check();
    ASSERT_TRUE(std::holds_alternative<UpdateInfo>(r)) << body;
    EXPECT_EQ(stored.checked, 1'000'000'000u) << body;
    EXPECT_EQ(stored.latest, "2.3.9");
    EXPECT_EQ(saves, 1);
  }
  // The next unforced check waits its 20 hours.
  addresses.clear();
  check();
  EXPECT_TRUE(addresses.empty());
}

// failures is kept only when the offered version equals the stored latest byte for byte. Any other
// string resets it to 0, even an older version or one that differs only by a leading space. latest
// is overwritten with the offer as received.
TEST_F(UpdateCheck, FailureCountResetsOnlyForAnotherVersion) {
  struct Case {
    std::string latest;
    std::string offered;
    std::uint32_t failures;
  } cases[] = {
      {"2.4.0", "2.4.0", 3},
      {"2.4.0", "2.4.1", 0},
      {"2.4.0", "2.3.0", 0},   // even an older one
      {"2.4.0", " 2.4.0", 0},  // compared byte for byte, stored untrimmed
  };
  for (const Case& c : cases) {
    stored = UpdateInfo{};
    stored.latest = c.latest;
    stored.failures = 3;
    answer = HttpResponse{200, service_body("ok:" + manifest_json(c.offered))};
    check(true);
    EXPECT_EQ(stored.latest, c.offered);
    EXPECT_EQ(stored.failures, c.failures) << c.offered;
  }
}

// Missing, null and empty notes all fall back to the releases page. The digest is stored
// lowercased, so "0aF9Zz" becomes "0af9zz" with no check that it is hex. A www address is stored
// unchanged.
TEST_F(UpdateCheck, NotesAndDigestAsStored) {
  struct Case {
    std::string notes_member;
    std::string want;
  } cases[] = {
      {"", std::string(endpoints::kReleasesPage)},
      {R"(,"notes":null)", std::string(endpoints::kReleasesPage)},
      {R"(,"notes":"")", std::string(endpoints::kReleasesPage)},
      {R"(,"notes":"https://virtak.app/n/2.4.0")", "https://virtak.app/n/2.4.0"},
  };
  for (const Case& c : cases) {
    answer = HttpResponse{
        200, service_body("ok:" + manifest_json("2.4.0", "https://www.virtak.app/a.exe", "0aF9Zz", c.notes_member))};
    check(true);
    EXPECT_EQ(stored.notes, c.want) << c.notes_member;
    EXPECT_EQ(stored.sha256, "0af9zz");
    EXPECT_EQ(stored.url, "https://www.virtak.app/a.exe");
  }
}

// update_cache_fresh takes an unsigned checked time and a signed now, and must compare them
// without wrapping. A checked time after now is never fresh: 2^63 lies beyond every signed now, so
// it is stale even against the largest one. Equal values mean age 0, which is fresh.
TEST(UpdateCache, AgeWithoutOverflow) {
  EXPECT_TRUE(update_cache_fresh(0, 71'999));
  EXPECT_FALSE(update_cache_fresh(0, 72'000));
  EXPECT_FALSE(update_cache_fresh(10, 9));
  EXPECT_FALSE(update_cache_fresh(std::uint64_t{1} << 63, std::numeric_limits<std::int64_t>::max()));
  EXPECT_TRUE(update_cache_fresh(std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()));
  EXPECT_FALSE(update_cache_fresh(0, std::numeric_limits<std::int64_t>::max()));
}

}  // namespace
}  // namespace virtak
