/*
 * Tests the online part of evaluation: name normalising, reading a query for place, stock and
 * index words, and has_online_letter; then evaluate_online against a decision table; then
 * run_online_jobs running the two look-ups side by side. Fakes builds an OnlineLookups whose
 * lambdas record the text and key they were given and answer with the case's canned value or
 * throw. Each table case edits a fresh Config and Fakes through its setup function before one
 * evaluation. The last-error slot is shared between the fake quote look-up and evaluate_online, so
 * it is cleared before every evaluation and after the table.
 */
#include "online/evaluate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "endpoints.h"
#include "online/fixed_rate.h"
#include "online/last_error.h"
#include "online/normalize_name.h"
#include "online/place_search.h"

namespace virtak {
namespace {

using namespace std::chrono_literals;

// Expected stock link, built from a query already percent-encoded by the caller.
std::string naver(std::string_view encoded) {
  return std::string(endpoints::kSearchNaver) + "/search.naver?query=" + std::string(encoded);
}
// Expected place link, built the same way from an encoded query.
std::string kakao_map(std::string_view encoded) {
  return std::string(endpoints::kMapSite) + "/?q=" + std::string(encoded);
}

// Note put on a stock link when no quote came back and no error was recorded.
constexpr std::string_view kQuoteFailed = "시세를 가져오지 못했습니다.";
// Note put on a place link when a search with an explicit place word failed or threw.
constexpr std::string_view kPlaceFailed = "카카오 장소 검색에 실패했습니다 (연결 만료·사용 한도 등).";

// Look-ups that record what they were asked and answer as the case says.
struct Fakes {
  // An own key by default, so place search runs unless a case swaps in NoAuth or makes the call
  // throw.
  KakaoAuth auth = kakao::OwnKey{"rest-key"};
  std::optional<QuoteResult> quote;
  std::optional<std::string> quote_error;  // recorded by the quote look-up, as the portal does
  // Two places by default, which is why every case that searches expects places = 2.
  std::optional<PlaceList> places = PlaceList{{.place_name = "서울역"}, {.place_name = "서울역 3번 출구"}};
  bool throw_in_auth = false, throw_in_quote = false, throw_in_places = false;

  // Lets a test check that authorisation was never asked for.
  int auth_calls = 0;
  std::optional<std::pair<std::string, std::string>> quote_asked;
  std::optional<std::string> places_asked;

  // The lambdas capture `this`, so the Fakes must outlive the returned lookups; each test here
  // keeps it alive as a local for the whole evaluation.
  OnlineLookups lookups() {
    OnlineLookups l;
    l.kakao_auth = [this](const Config&) -> KakaoAuth {
      ++auth_calls;
      if (throw_in_auth) throw std::runtime_error("auth");
      return auth;
    };
    l.lookup_quote = [this](std::string_view query, std::string_view key) {
      quote_asked = {std::string(query), std::string(key)};
      // The error is recorded before any throw, so a throwing look-up can still leave an error
      // behind.
      if (quote_error) set_last_online_error(*quote_error);
      if (throw_in_quote) throw std::runtime_error("quote");
      return quote;
    };
    l.search_places = [this](std::string_view text, const KakaoAuth& a) {
      // Place search must receive the same authorisation the auth lambda returned.
      EXPECT_EQ(a, auth);
      places_asked = std::string(text);
      if (throw_in_places) throw std::runtime_error("places");
      return places;
    };
    // A fixed rate of 1350 won per dollar: "100달러" converts to 135000.
    l.currency_answer = test::answer_at_1350_won;
    return l;
  }
};

TEST(NormalizeName, WhiteSpaceGoneLowerCase) {
  const struct {
    std::string text, want;
  } cases[] = {
      {"KOSPI 200", "kospi200"},
      {"코스피 200", "코스피200"},
      {" A\u3000B\tC\u00A0D\u2029 ", "abcd"},
      {"\u0130stanbul", "i\u0307stanbul"},  // the full mapping may be longer
      {"ΣΑΣ", "σασ"},                       // each character alone
      {"삼성전자", "삼성전자"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_name(c.text), c.want) << c.text;
}

// A trailing place word is cut off and marks the place text explicit, but alone it stays as it is;
// a stock word is cut only after a name, and "stock" only in lower case; index queries are flagged
// with or without a stock word, yet "KOSPI 200" is not.
TEST(OnlineQuestion, PlaceAndStockWords) {
  const struct {
    std::string query;
    std::string_view place_text;
    bool place_explicit;
    std::string_view stock_text;
    bool stock_explicit;
    bool index_query;
  } cases[] = {
      {"강남역 맛집 지도", "강남역 맛집", true, "강남역 맛집 지도", false, false},
      {"지도", "지도", false, "지도", false, false},
      {"서울역가는길", "서울역", true, "서울역가는길", false, false},
      {"서울역 가는 길", "서울역", true, "서울역 가는 길", false, false},
      {"꽃 근처", "꽃", true, "꽃 근처", false, false},
      {"삼성전자 주가", "삼성전자 주가", false, "삼성전자", true, false},
      {"삼성전자주식", "삼성전자주식", false, "삼성전자", true, false},
      {"apple stock", "apple stock", false, "apple", true, false},
      {"apple Stock", "apple Stock", false, "apple Stock", false, false},  // case counts
      {"stock", "stock", false, "stock", false, false},
      {"코스피 시세", "코스피 시세", false, "코스피", true, true},
      {"KOSPI 200", "KOSPI 200", false, "KOSPI 200", false, false},
      {"코스피 200 종가", "코스피 200 종가", false, "코스피 200", true, true},
      {"Kosdaq", "Kosdaq", false, "Kosdaq", false, true},
  };
  for (const auto& c : cases) {
    const OnlineQuestion q = read_online_question(c.query);
    EXPECT_EQ(q.place_text, c.place_text) << c.query;
    EXPECT_EQ(q.place_explicit, c.place_explicit) << c.query;
    EXPECT_EQ(q.stock_text, c.stock_text) << c.query;
    EXPECT_EQ(q.stock_explicit, c.stock_explicit) << c.query;
    EXPECT_EQ(q.index_query, c.index_query) << c.query;
  }
}

// Latin and Hangul letters, jamo and accented letters count; digits, operators, fractions and
// currency signs do not.
TEST(OnlineQuestion, Letters) {
  EXPECT_TRUE(has_online_letter("a1"));
  EXPECT_TRUE(has_online_letter("1꽃"));
  EXPECT_TRUE(has_online_letter("ㅋㅋ"));
  EXPECT_TRUE(has_online_letter("é"));
  EXPECT_FALSE(has_online_letter("123 + 4"));
  EXPECT_FALSE(has_online_letter("½ $ €"));
}

// What one evaluation did: the look-ups it asked for and the record it built.
struct Outcome {
  std::optional<std::pair<std::string, std::string>> quote_asked;
  std::optional<std::string> places_asked;
  bool place_explicit = false;
  std::vector<LinkRow> links;
  bool has_quote = false;
  std::size_t places = 0;
  bool has_currency = false;
};

// Compares all four fields in order, so the expected links must come in the order evaluate_online
// produces them.
bool same_links(const std::vector<LinkRow>& a, const std::vector<LinkRow>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].title != b[i].title || a[i].url != b[i].url || a[i].note != b[i].note || a[i].kind != b[i].kind) {
      return false;
    }
  }
  return true;
}

// Prints the links actually produced, shown when a comparison fails.
std::string describe(const std::vector<LinkRow>& links) {
  std::string out;
  for (const LinkRow& l : links) {
    out += "[" + l.title + " | " + l.url + " | " + l.note + " | " + std::to_string(l.kind) + "]";
  }
  return out;
}

// The table shows the rules: the quote look-up needs a non-blank key and no explicit place word,
// and is asked with the untrimmed query; place search needs authorisation and is skipped for
// currency and index questions; a link gets a failure note only when its look-up failed.
TEST(EvaluateOnline, DecisionTable) {
  using Q = std::pair<std::string, std::string>;
  const LinkRow samsung_link{"네이버에서 “삼성전자 주가” 보기",
                             naver("%EC%82%BC%EC%84%B1%EC%A0%84%EC%9E%90%20%EC%A3%BC%EA%B0%80"), "", link_kind::kStock};
  const LinkRow kospi_link{"네이버에서 “코스피” 보기", naver("%EC%BD%94%EC%8A%A4%ED%94%BC"), "", link_kind::kStock};
  const LinkRow station_link{"카카오맵에서 “서울역” 찾기", kakao_map("%EC%84%9C%EC%9A%B8%EC%97%AD"), "",
                             link_kind::kPlace};
  // Copies a link and sets its note, for the expected failure cases.
  const auto noted = [](LinkRow l, std::string_view note) {
    l.note = note;
    return l;
  };

  const struct Case {
    const char* what;
    std::string query;
    std::function<void(Config&, Fakes&)> setup;
    Outcome want;
  } cases[] = {
      {"online off",
       "삼성전자 주가",
       [](Config& c, Fakes&) {
         c.online = false;
         // A key is set so that only the online switch can explain that nothing was asked.
         c.datagokr_key = "k";
       },
       {}},
      {"currency question", "100달러", [](Config& c, Fakes&) { c.datagokr_key = "k"; }, {.has_currency = true}},
      {"currency off: asked as words",
       "100달러",
       [](Config& c, Fakes&) { c.categories.currency = false; },
       {.places_asked = "100달러", .places = 2}},
      {"arithmetic", "3*4", [](Config& c, Fakes&) { c.datagokr_key = "k"; }, {}},
      {"no letter", "123", [](Config& c, Fakes&) { c.datagokr_key = "k"; }, {}},
      {"place word",
       "강남역 맛집 지도",
       [](Config& c, Fakes&) { c.datagokr_key = "k"; },
       {.places_asked = "강남역 맛집", .place_explicit = true, .places = 2}},
      {"place word alone",
       "지도",
       [](Config& c, Fakes&) { c.datagokr_key = "k"; },
       {.quote_asked = Q{"지도", "k"}, .places_asked = "지도", .places = 2}},
      {"stock word without key",
       "삼성전자 주가",
       [](Config&, Fakes& f) { f.places.reset(); },
       {.places_asked = "삼성전자 주가", .links = {samsung_link}}},
      {"stock word, no quote, error recorded",
       "삼성전자 주가",
       [](Config& c, Fakes& f) {
         // The key is trimmed before use: the quote look-up receives "svc-key", and the recorded
         // error is appended to the note.
         c.datagokr_key = "  svc-key ";
         c.categories.places = false;
         f.quote_error = "한도 초과";
       },
       {.quote_asked = Q{"삼성전자 주가", "svc-key"},
        .links = {noted(samsung_link, "시세를 가져오지 못했습니다: 한도 초과")}}},
      {"stock word, no quote, nothing recorded",
       "삼성전자 주가",
       [](Config& c, Fakes&) {
         c.datagokr_key = "svc-key";
         c.categories.places = false;
       },
       {.quote_asked = Q{"삼성전자 주가", "svc-key"}, .links = {noted(samsung_link, kQuoteFailed)}}},
      {"quote found",
       "삼성전자 주가",
       [](Config& c, Fakes& f) {
         c.datagokr_key = "svc-key";
         // A found quote replaces the stock link, so no links are expected while place search
         // still runs.
         f.quote = QuoteResult{.name = "삼성전자"};
       },
       {.quote_asked = Q{"삼성전자 주가", "svc-key"}, .places_asked = "삼성전자 주가", .has_quote = true, .places = 2}},
      {"quote look-up throws",
       "삼성전자 주가",
       [](Config& c, Fakes& f) {
         c.datagokr_key = "svc-key";
         c.categories.places = false;
         // A throwing look-up gives the same note as one that returned nothing and recorded
         // nothing.
         f.throw_in_quote = true;
       },
       {.quote_asked = Q{"삼성전자 주가", "svc-key"}, .links = {noted(samsung_link, kQuoteFailed)}}},
      {"blank key is no key",
       "삼성전자 주가",
       [](Config& c, Fakes&) {
         // Whitespace only counts as no key: no quote is asked and the link has no note.
         c.datagokr_key = " \t ";
         c.categories.places = false;
       },
       {.links = {samsung_link}}},
      {"stocks off",
       "삼성전자 주가",
       [](Config& c, Fakes&) {
         c.datagokr_key = "svc-key";
         // With stocks off the stock word no longer leads to a link.
         c.categories.stocks = false;
         c.categories.places = false;
       },
       {}},
      {"index: no place search, link without the stock word",
       "코스피 시세",
       [](Config&, Fakes&) {},
       {.links = {kospi_link}}},
      {"index quote asked with the query unchanged",
       "코스피 시세",
       [](Config& c, Fakes& f) {
         c.datagokr_key = "k";
         // For an index question the quote is asked with the query unchanged, and no place search
         // runs.
         f.quote = QuoteResult{.name = "코스피", .is_index = true};
       },
       {.quote_asked = Q{"코스피 시세", "k"}, .has_quote = true}},
      {"one syllable", "꽃", [](Config&, Fakes&) {}, {}},
      {"one syllable with a place word",
       "꽃지도",
       [](Config&, Fakes&) {},
       {.places_asked = "꽃", .place_explicit = true, .places = 2}},
      {"latin name", "starbucks", [](Config&, Fakes&) {}, {}},
      {"latin name nearby",
       "starbucks 근처",
       [](Config&, Fakes&) {},
       {.places_asked = "starbucks", .place_explicit = true, .places = 2}},
      {"place word, no authorisation",
       "서울역 위치",
       [](Config&, Fakes& f) { f.auth = kakao::NoAuth{}; },
       {.place_explicit = true, .links = {station_link}}},
      {"place word, authorisation throws",
       "서울역 위치",
       [](Config&, Fakes& f) { f.throw_in_auth = true; },
       {.place_explicit = true, .links = {station_link}}},
      {"place word, search failed",
       "서울역 위치",
       [](Config&, Fakes& f) { f.places.reset(); },
       {.places_asked = "서울역", .place_explicit = true, .links = {noted(station_link, kPlaceFailed)}}},
      {"place word, search throws",
       "서울역 위치",
       [](Config&, Fakes& f) { f.throw_in_places = true; },
       {.places_asked = "서울역", .place_explicit = true, .links = {noted(station_link, kPlaceFailed)}}},
      {"place word, nothing found",
       "서울역 위치",
       [](Config&, Fakes& f) { f.places = PlaceList{}; },
       {.places_asked = "서울역", .place_explicit = true}},
      {"no place word, search failed",
       "서울역",
       [](Config&, Fakes& f) { f.places.reset(); },
       {.places_asked = "서울역"}},
      {"places off", "서울역 위치", [](Config& c, Fakes&) { c.categories.places = false; }, {.place_explicit = true}},
      {"place word keeps the quote away",
       "삼성전자 주가 지도",
       [](Config& c, Fakes&) { c.datagokr_key = "k"; },
       {.places_asked = "삼성전자 주가", .place_explicit = true, .places = 2}},
  };
  // Every case starts from a default Config and fresh Fakes, so settings and recorded calls never
  // carry over.
  for (const Case& c : cases) {
    Config config;
    Fakes fakes;
    c.setup(config, fakes);
    // An error left by an earlier case would otherwise end up in this case's note.
    clear_last_online_error();
    const OnlineResults r = evaluate_online(c.query, config, fakes.lookups());
    EXPECT_EQ(fakes.quote_asked, c.want.quote_asked) << c.what;
    EXPECT_EQ(fakes.places_asked, c.want.places_asked) << c.what;
    EXPECT_TRUE(same_links(r.links, c.want.links)) << c.what << ": " << describe(r.links);
    EXPECT_EQ(r.place_explicit, c.want.place_explicit) << c.what;
    EXPECT_EQ(r.quote != nullptr, c.want.has_quote) << c.what;
    // The place list is always present, empty when no search ran, so its size can be compared in
    // every case.
    ASSERT_TRUE(r.places) << c.what;
    EXPECT_EQ(r.places->size(), c.want.places) << c.what;
    EXPECT_EQ(r.currency != nullptr, c.want.has_currency) << c.what;
    // With places off, authorisation must not be asked for at all.
    if (!config.categories.places) EXPECT_EQ(fakes.auth_calls, 0) << c.what;
  }
  // Leaves the shared error slot empty for the tests that follow.
  clear_last_online_error();
}

TEST(EvaluateOnline, CurrencyQuestionGetsOnlyItsAnswer) {
  Config config;
  config.datagokr_key = "k";
  Fakes fakes;
  OnlineLookups lookups = fakes.lookups();
  const OnlineResults r = evaluate_online("100달러", config, lookups);
  ASSERT_TRUE(r.currency);
  EXPECT_DOUBLE_EQ(r.currency->converted, 135000);
  // A currency question never asks for authorisation.
  EXPECT_EQ(fakes.auth_calls, 0);

  // Rates unavailable: an empty answer, and still nothing else is asked.
  lookups.currency_answer = [](const CurrencyQuery&) { return std::optional<CurrencyResult>(); };
  const OnlineResults none = evaluate_online("100달러", config, lookups);
  EXPECT_FALSE(none.currency);
  EXPECT_TRUE(none.links.empty());
  EXPECT_FALSE(fakes.quote_asked);
  EXPECT_FALSE(fakes.places_asked);

  // A throwing currency look-up gives no answer and does not throw out of evaluate_online.
  lookups.currency_answer = [](const CurrencyQuery&) -> std::optional<CurrencyResult> { throw std::bad_alloc(); };
  EXPECT_FALSE(evaluate_online("100달러", config, lookups).currency);
}

TEST(EvaluateOnline, InertByDefault) {
  Config config;
  config.datagokr_key = "k";
  // With no look-ups passed, the defaults find no places and no quote; the place link is still
  // made, without a note.
  const OnlineResults r = evaluate_online("서울역 위치", config);
  ASSERT_EQ(r.links.size(), 1u);
  EXPECT_EQ(r.links[0].kind, link_kind::kPlace);
  EXPECT_TRUE(r.links[0].note.empty());
  EXPECT_TRUE(r.places->empty());
  EXPECT_FALSE(r.quote);
}

TEST(EvaluateOnline, KakaoKeyErrorsOfEitherShapeGiveTheFailureNote) {
  // The Local service's own shape (a refused key, the map service switched
  // off in the app) and the user service's, as the relay passes them on.
  const HttpResponse answers[] = {
      {401, R"({"errorType":"AccessDeniedError","message":"wrong appKey(abc) format"})"},
      {403, R"({"errorType":"NotAuthorizedError","message":"App(1) disabled OPEN_MAP_AND_LOCAL service."})"},
      {401, R"({"msg":"this access token does not exist","code":-401})"},
  };
  // Each error shape is tried with both an own key and a relay, through the real search_places
  // over a fake transport.
  for (const KakaoAuth& auth : {KakaoAuth(kakao::OwnKey{"k"}), KakaoAuth(kakao::Relay{"https://relay.example", "t"})}) {
    for (const HttpResponse& answer : answers) {
      OnlineLookups lookups;
      lookups.kakao_auth = [&](const Config&) { return auth; };
      lookups.search_places = [&](std::string_view text, const KakaoAuth& a) {
        return search_places(text, a, [&](std::string_view, std::string_view, const HttpHeaders&, std::string_view) {
          return HttpResult(answer);
        });
      };
      const OnlineResults r = evaluate_online("서울역 위치", Config{}, lookups);
      ASSERT_EQ(r.links.size(), 1u) << answer.body;
      // Every shape and either authorisation ends in the failure note and an empty place list.
      EXPECT_EQ(r.links[0].note, kPlaceFailed) << answer.body;
      EXPECT_TRUE(r.places->empty());
    }
  }
}

TEST(RunOnlineJobs, BothLookUpsRunSideBySide) {
  std::mutex m;
  std::condition_variable cv;
  bool quote_running = false, place_running = false;
  bool met = false;
  // Sets its own flag, wakes the other side and waits up to 10 seconds for the other's flag; it
  // returns true only if the other side was seen running.
  const auto meet = [&](bool& mine, bool& other) {
    std::unique_lock lock(m);
    mine = true;
    cv.notify_all();
    // Each waits for the other: only possible when both run at once.
    return cv.wait_for(lock, 10s, [&] { return other; });
  };
  OnlineLookups lookups;
  lookups.lookup_quote = [&](std::string_view, std::string_view) -> std::optional<QuoteResult> {
    // Only the quote side's result is kept; if the jobs ran one after the other, the first would
    // wait out the timeout and `met` would be false.
    met = meet(quote_running, place_running);
    return QuoteResult{.name = "q"};
  };
  lookups.search_places = [&](std::string_view, const KakaoAuth&) -> std::optional<PlaceList> {
    meet(place_running, quote_running);
    return PlaceList{};
  };
  const OnlineJobResults r =
      run_online_jobs(QuoteRequest{"삼성전자", "k"}, PlaceRequest{"삼성전자", kakao::OwnKey{"x"}}, lookups);
  EXPECT_TRUE(met);
  ASSERT_TRUE(r.quote);
  EXPECT_EQ(r.quote->name, "q");
  EXPECT_TRUE(r.places);

  // Not requested, or no authorisation: the jobs return nothing at once.
  const OnlineJobResults idle = run_online_jobs(std::nullopt, PlaceRequest{"x", kakao::NoAuth{}}, lookups);
  EXPECT_FALSE(idle.quote);
  EXPECT_FALSE(idle.places);
}

}  // namespace
}  // namespace virtak
