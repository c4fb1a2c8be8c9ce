/*
 * Tests reading of the rates service's answer, the hourly RatesCache and currency_answer built on
 * it. FakeService returns a stored HttpResult and counts requests, so a test can see exactly when
 * the cache fetches; FakeClock gives a monotonic clock the test moves by hand. The cache keeps one
 * table behind a RatesPtr and hands out that same pointer until an hour has passed, when the next
 * call fetches again. currency_answer takes a parsed query, asks the cache for rates through the
 * given fetch and converts from them.
 */
#include "online/exchange_rates.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/time_text.h"
#include "search/rows.h"

namespace virtak {
namespace {

using namespace std::chrono_literals;

// USD is 1, so each rate is units per dollar: 100 dollars is 135000 won and 90 euros.
constexpr std::string_view kAnswer = R"({"result":"success","time_last_update_unix":1700000000,)"
                                     R"("rates":{"USD":1,"KRW":1350,"JPY":150,"EUR":0.9,"CNY":7.2,"GBP":0.8}})";

// A clock the test moves by hand.
struct FakeClock {
  MonoTime now{};
  MonoClock fn() {
    // The returned clock captures `this`, so the FakeClock must outlive the cache that uses it.
    return [this] { return now; };
  }
};

// Serves the rates (or a failure) and counts the requests.
struct FakeService {
  HttpResult answer = HttpResponse{200, std::string(kAnswer)};
  int requests = 0;
  RatesFetch fn() {
    return [this] {
      ++requests;
      return answer;
    };
  }
};

// Only finite numbers above zero are kept: the string, zero, negative, boolean, object and null
// entries are dropped, while a very large integer is kept as a double.
TEST(RatesAnswer, ReadsFiniteRatesAboveZeroAndTheTime) {
  const std::optional<RatesTable> t = parse_rates_answer(
      R"({"time_last_update_unix":1700000000,"rates":{"USD":1,"KRW":1350.5,"BIG":18446744073709551615,)"
      R"("S":"1","Z":0,"N":-3,"B":true,"O":{},"NUL":null}})");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->rates, (Rates{{"USD", 1}, {"KRW", 1350.5}, {"BIG", 18446744073709551615.0}}));
  EXPECT_EQ(t->time_text, format_unix_time(1700000000));
  EXPECT_FALSE(t->time_text.empty());
}

TEST(RatesAnswer, FailuresAndMissingTimes) {
  const struct {
    std::string body;
    bool ok;
    std::string_view time;
  } cases[] = {
      {"not json", false, ""},
      {"[1,2]", false, ""},
      {R"({"rates":[1]})", false, ""},
      {R"({"result":"error"})", false, ""},
      {R"({"rates":{}})", false, ""},
      // Nothing usable in it: as good as no answer.
      {R"({"rates":{"USD":0,"KRW":-1,"JPY":"150"}})", false, ""},
      {R"({"rates":{"USD":1},"time_last_update_unix":-5})", true, ""},
      {R"({"rates":{"USD":1},"time_last_update_unix":1.5})", true, ""},
      {R"({"rates":{"USD":1},"time_last_update_unix":9223372036854775808})", true, ""},
      {R"({"rates":{"USD":1},"time_last_update_unix":"1700000000"})", true, ""},
      {R"({"rates":{"USD":1}})", true, ""},
      // A service answer is read tolerantly: a repeated key keeps its last value.
      {R"({"rates":{"USD":2,"USD":1}} )", true, ""},
  };
  for (const auto& c : cases) {
    const std::optional<RatesTable> t = parse_rates_answer(c.body);
    EXPECT_EQ(t.has_value(), c.ok) << c.body;
    if (t) EXPECT_EQ(t->time_text, c.time) << c.body;
  }
  // Confirms the repeated key resolves to its last value, 1.
  EXPECT_EQ(parse_rates_answer(R"({"rates":{"USD":2,"USD":1}})")->rates.at("USD"), 1);
}

TEST(RatesCache, OneRequestAnHour) {
  FakeClock clock;
  FakeService service;
  RatesCache cache(clock.fn());

  const RatesPtr first = cache.current(service.fn());
  ASSERT_TRUE(first);
  EXPECT_EQ(service.requests, 1);
  // 3599.999 seconds in total; counted in whole seconds that is 3599, below 3600, so the cached
  // pointer comes back and nothing is fetched.
  clock.now += 3599s + 999ms;  // still below an hour in whole seconds
  EXPECT_EQ(cache.current(service.fn()), first);
  EXPECT_EQ(service.requests, 1);

  // Exactly 3600 seconds after the first fetch, the next call fetches and returns a new table.
  clock.now = MonoTime{} + 3600s;
  const RatesPtr second = cache.current(service.fn());
  EXPECT_EQ(service.requests, 2);
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);

  // A clock that went back counts as no time elapsed.
  clock.now = MonoTime{};
  EXPECT_EQ(cache.current(service.fn()), second);
  EXPECT_EQ(service.requests, 2);
}

TEST(RatesCache, FailedRefreshGivesNoRatesButKeepsTheOld) {
  FakeClock clock;
  FakeService service;
  RatesCache cache(clock.fn());
  ASSERT_TRUE(cache.current(service.fn()));

  clock.now += 2h;
  service.answer = std::string("send failed (12007)");
  // A transport error text gives no rates, and so does a 500 whose only rate is zero; each failed
  // call fetches again, taking the count from 1 to 3.
  EXPECT_FALSE(cache.current(service.fn()));
  service.answer = HttpResponse{500, R"({"rates":{"USD":0}})"};
  EXPECT_FALSE(cache.current(service.fn()));
  EXPECT_EQ(service.requests, 3);

  // The status does not matter, only a usable body.
  service.answer = HttpResponse{503, std::string(kAnswer)};
  EXPECT_TRUE(cache.current(service.fn()));
  EXPECT_EQ(service.requests, 4);

  // A fetch that throws is a failed fetch.
  clock.now += 2h;
  // A fetch that throws gives no rates rather than letting the exception out.
  EXPECT_FALSE(cache.current([]() -> HttpResult { throw std::bad_alloc(); }));
}

// The first fetch starts a second caller and waits for it to finish; if the cache held its lock
// during the fetch, the second call would block, the wait would run out after 10 seconds and
// other_done would stay false.
TEST(RatesCache, NoLockIsHeldDuringTheRequest) {
  RatesCache cache;
  std::mutex m;
  std::condition_variable cv;
  bool other_done = false;
  int requests = 0;
  std::thread other;

  // While the first request is under way, a second caller gets through (and
  // fetches too, as nothing is cached yet).
  const RatesPtr rates = cache.current([&]() -> HttpResult {
    other = std::thread([&] {
      const bool got = cache.current([&]() -> HttpResult {
        std::lock_guard lock(m);
        ++requests;
        return HttpResponse{200, std::string(kAnswer)};
      }) != nullptr;
      std::lock_guard lock(m);
      other_done = got;
      cv.notify_all();
    });
    std::unique_lock lock(m);
    cv.wait_for(lock, 10s, [&] { return other_done; });
    ++requests;
    return HttpResponse{200, std::string(kAnswer)};
  });
  // Joined before the checks, so other_done and the count are final.
  other.join();
  EXPECT_TRUE(rates);
  EXPECT_TRUE(other_done);
  EXPECT_EQ(requests, 2);
}

TEST(CurrencyAnswer, ConversionExtrasAndTitle) {
  FakeService service;
  RatesCache cache;
  // 100 dollars at 1350 won each is 135000; the extras are the four other currencies at 100 times
  // their rate, in the order the answer lists them.
  const std::optional<CurrencyResult> r = currency_answer(*parse_currency_query("100달러"), cache, service.fn());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->from->code, "USD");
  EXPECT_EQ(r->to->code, "KRW");
  EXPECT_DOUBLE_EQ(r->amount, 100);
  EXPECT_DOUBLE_EQ(r->converted, 135000);
  EXPECT_DOUBLE_EQ(r->unit_rate, 1350);
  EXPECT_EQ(r->rates_time, format_unix_time(1700000000));
  ASSERT_EQ(r->extra.size(), 4u);
  const std::pair<std::string_view, double> want[] = {{"JPY", 15000}, {"EUR", 90}, {"CNY", 720}, {"GBP", 80}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r->extra[i].first->code, want[i].first);
    EXPECT_DOUBLE_EQ(r->extra[i].second, want[i].second);
  }
  // The title groups the thousands: 135000 is shown as "135,000".
  EXPECT_EQ(result_title(item::Currency{std::make_shared<const CurrencyResult>(*r)}), "100 달러 = 135,000 원");

  // Won goes to dollars; several questions within the hour ask once.
  const std::optional<CurrencyResult> won = currency_answer(*parse_currency_query("13500원"), cache, service.fn());
  ASSERT_TRUE(won);
  EXPECT_EQ(won->to->code, "USD");
  EXPECT_DOUBLE_EQ(won->converted, 10);
  const std::optional<CurrencyResult> euro =
      currency_answer(*parse_currency_query("100 usd to eur"), cache, service.fn());
  ASSERT_TRUE(euro);
  EXPECT_DOUBLE_EQ(euro->converted, 90);
  EXPECT_EQ(service.requests, 1);

  // A currency the service has no rate for: no answer.
  EXPECT_FALSE(currency_answer(*parse_currency_query("100 바트"), cache, service.fn()));
}

TEST(CurrencyAnswer, NoRatesNoAnswer) {
  FakeService service;
  service.answer = std::string("connect failed");
  RatesCache cache;
  // A transport failure on the first fetch leaves nothing cached, so there is no answer.
  EXPECT_FALSE(currency_answer(*parse_currency_query("100달러"), cache, service.fn()));
}

}  // namespace
}  // namespace virtak
