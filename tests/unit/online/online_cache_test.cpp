/*
 * Checks OnlineCache against a fake clock: how long an entry stays fresh depending on what it
 * holds, exact-text keys, copies that share result objects, emptying when full and replacing
 * expired entries. It also checks how visible_online_results hides parts by Config switches.
 * Expired entries stop being returned by either lookup but stay stored until replaced or cleared.
 */
#include "online/online_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace virtak {
namespace {

using namespace std::chrono_literals;

// fn hands the cache a closure that reads now through this, so the FakeClock must outlive the
// cache, and tests move time by changing now.
struct FakeClock {
  MonoTime now{};
  MonoClock fn() {
    return [this] { return now; };
  }
};

OnlineResults with_currency() {
  OnlineResults r;
  r.currency = std::make_shared<const CurrencyResult>();
  return r;
}
OnlineResults with_quote() {
  OnlineResults r;
  r.quote = std::make_shared<const QuoteResult>();
  return r;
}
OnlineResults with_places() {
  OnlineResults r;
  r.places = std::make_shared<const PlaceList>(PlaceList{{.place_name = "서울역"}});
  r.place_explicit = true;
  return r;
}
OnlineResults with_link() {
  OnlineResults r;
  r.links.push_back({"네이버에서 “삼성 주가” 보기", "https://search.example", "", link_kind::kStock});
  return r;
}

// Freshness depends on content: a currency conversion lasts 600 s even beside a quote, a quote
// alone 1800 s, and anything else 60 s.
TEST(OnlineCache, LifetimeByContent) {
  const struct {
    const char* what;
    OnlineResults results;
    std::chrono::seconds lifetime;
  } cases[] = {
      {"conversion", with_currency(), 600s},
      {"conversion beside a quote",
       [] {
         OnlineResults r = with_currency();
         r.quote = std::make_shared<const QuoteResult>();
         return r;
       }(),
       600s},
      {"quote", with_quote(), 1800s},
      {"places only", with_places(), 60s},
      {"links only", with_link(), 60s},
      {"nothing", OnlineResults{}, 60s},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    OnlineCache cache(clock.fn());
    cache.insert("q", c.results);
    clock.now += c.lifetime - 1ms;  // whole seconds: still one short
    EXPECT_TRUE(online_cache_get(cache, "q")) << c.what;
    // At exactly the lifetime the entry counts as expired.
    clock.now = MonoTime{} + c.lifetime;
    EXPECT_FALSE(online_cache_get(cache, "q")) << c.what;
    EXPECT_EQ(cache.size(), 1u) << c.what;  // an expired entry stays until replaced
    // A clock that went back counts as no time elapsed.
    clock.now = MonoTime{} - 5s;
    EXPECT_TRUE(online_cache_get(cache, "q")) << c.what;
  }
}

// The key is the exact text, so a trailing space misses. The copy shares the currency object and
// carries a non-null, empty places list though none was stored.
TEST(OnlineCache, KeysAreExactTextsAndCopiesShareTheirParts) {
  FakeClock clock;
  OnlineCache cache(clock.fn());
  OnlineResults r = with_currency();
  r.links = with_link().links;
  const auto* currency = r.currency.get();
  cache.insert("100달러", std::move(r));
  EXPECT_FALSE(online_cache_get(cache, "100달러 "));
  EXPECT_FALSE(cache.get("USD 100"));
  std::optional<OnlineResults> copy = online_cache_get(cache, "100달러");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->currency.get(), currency);
  EXPECT_EQ(copy->links.size(), 1u);
  ASSERT_TRUE(copy->places);
  EXPECT_TRUE(copy->places->empty());
}

// Emptying happens only when an insert finds more than 300 entries: the 301st insert keeps all,
// and the next empties the cache and leaves only q301.
TEST(OnlineCache, EmptiedWholeOnceFull) {
  FakeClock clock;
  OnlineCache cache(clock.fn());
  for (int i = 0; i < 300; ++i) cache.insert("q" + std::to_string(i), OnlineResults{});
  EXPECT_EQ(cache.size(), 300u);
  cache.insert("q300", OnlineResults{});
  EXPECT_EQ(cache.size(), 301u);
  EXPECT_TRUE(cache.get("q0"));
  cache.insert("q301", OnlineResults{});
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_FALSE(cache.get("q0"));
  EXPECT_TRUE(cache.get("q301"));
}

// Reinserting an expired key replaces its entry, so the size stays 2.
TEST(OnlineCache, ExpiredEntryReplacedInPlace) {
  FakeClock clock;
  OnlineCache cache(clock.fn());
  cache.insert("a", OnlineResults{});
  cache.insert("b", OnlineResults{});
  clock.now += 61s;
  EXPECT_FALSE(cache.get("a"));
  cache.insert("a", with_quote());
  EXPECT_EQ(cache.size(), 2u);
  ASSERT_TRUE(cache.get("a"));
  EXPECT_TRUE(cache.get("a")->quote);
}

// Config switches: online off hides everything, currency hides the conversion, stocks hides the
// quote and stock link, and places hides the places and place link.
TEST(OnlineCache, PartsWhoseSwitchIsOffAreHidden) {
  OnlineResults all = with_currency();
  all.quote = std::make_shared<const QuoteResult>();
  all.places = with_places().places;
  all.place_explicit = true;
  all.links = {{"stock", "https://s.example", "", link_kind::kStock},
               {"place", "https://m.example", "", link_kind::kPlace}};

  const auto shown = [&](auto change) {
    Config c;
    change(c);
    const OnlineResults r = visible_online_results(all, c);
    std::string parts;
    if (r.currency) parts += "currency ";
    if (r.quote) parts += "quote ";
    // places is dereferenced without a check, so the filtered results must always carry a places
    // list, even with online off.
    if (!r.places->empty()) parts += "places ";
    for (const LinkRow& l : r.links) parts += l.title + " ";
    return parts;
  };
  EXPECT_EQ(shown([](Config&) {}), "currency quote places stock place ");
  EXPECT_EQ(shown([](Config& c) { c.online = false; }), "");
  EXPECT_EQ(shown([](Config& c) { c.categories.currency = false; }), "quote places stock place ");
  EXPECT_EQ(shown([](Config& c) { c.categories.stocks = false; }), "currency places place ");
  EXPECT_EQ(shown([](Config& c) { c.categories.places = false; }), "currency quote stock ");
}

}  // namespace
}  // namespace virtak
