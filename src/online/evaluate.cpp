/*
 * Turns a query into its online answers. A currency question is tried first and, if it parses, is
 * the only answer. Otherwise calculations and text without letters are skipped, and
 * read_online_question finds the place and stock words. Kakao authorisation is then obtained, and
 * the quote and place requests go to run_online_jobs on two threads. Every outside look-up goes
 * through guarded, so a throw only leaves its answer out, and link rows are added where a stock or
 * explicit place question got no result.
 */
#include "online/evaluate.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>

#include "base/encoding.h"
#include "base/hangul.h"
#include "base/unicode.h"
#include "endpoints.h"
#include "online/exchange_rates.h"
#include "online/last_error.h"
#include "online/normalize_name.h"
#include "online/place_search.h"
#include "online/query_words.h"
#include "online/quotes.h"
#include "search/calc.h"

namespace virtak {

namespace {

// Runs a look-up supplied from outside; whatever it throws ends as "nothing".
template <class F>
auto guarded(F&& f) -> decltype(f()) {
  // A throw yields a value-initialised result, which is an empty optional for the quote, place and
  // currency look-ups.
  try {
    return f();
  } catch (...) {
    return {};
  }
}

std::string format_note(std::string_view text, std::string_view value) {
  std::string out(text);
  out += value;
  return out;
}

LinkRow stock_link(std::string_view name, bool has_key) {
  LinkRow link;
  link.kind = link_kind::kStock;
  link.title = "네이버에서 “" + std::string(name) + "” 보기";
  link.url = std::string(endpoints::kSearchNaver) + "/search.naver?query=" + url_encode(name);
  // With a key the note reports the failure, quoting the last recorded online error when there is
  // one.
  if (has_key) {
    // The error this query's quote look-up just recorded, if any.
    const std::optional<std::string> error = last_online_error();
    link.note = error ? format_note("시세를 가져오지 못했습니다: ", *error) : "시세를 가져오지 못했습니다.";
  }
  return link;
}

LinkRow place_link(std::string_view place_text, bool search_failed) {
  LinkRow link;
  link.kind = link_kind::kPlace;
  link.title = "카카오맵에서 “" + std::string(place_text) + "” 찾기";
  link.url = std::string(endpoints::kMapSite) + "/?q=" + url_encode(place_text);
  if (search_failed) link.note = "카카오 장소 검색에 실패했습니다 (연결 만료·사용 한도 등).";
  return link;
}

}  // namespace

bool has_online_letter(std::string_view text) {
  std::size_t pos = 0;
  char32_t cp = 0;
  while (next_code_point(text, pos, cp)) {
    if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) return true;
    if (cp >= 0xAA && is_alphabetic(cp)) return true;
  }
  return false;
}

OnlineQuestion read_online_question(std::string_view query) {
  const std::string_view text = trim(query);
  OnlineQuestion q;
  // Both word lists are stripped from the same trimmed text independently, so place_text and
  // stock_text can differ; the index check uses the normalized stock text.
  const Stripped place = strip_end_word(text, PLACE_SUFFIXES);
  q.place_text = place.rest;
  q.place_explicit = place.stripped;
  const Stripped stock = strip_end_word(text, STOCK_SUFFIXES);
  q.stock_text = stock.rest;
  q.stock_explicit = stock.stripped;
  const std::string name = normalize_name(q.stock_text);
  q.index_query = find_index_alias(name) != nullptr;
  q.hangul_syllables = count_hangul_syllables(text);
  return q;
}

OnlineJobResults run_online_jobs(const std::optional<QuoteRequest>& quote, const std::optional<PlaceRequest>& place,
                                 const OnlineLookups& lookups) {
  OnlineJobResults out;
  // Each job writes only its own member of out, so the threads never write the same object; a
  // missing request, function or authorisation leaves that member empty.
  auto quote_job = [&] {
    if (!quote || !lookups.lookup_quote) return;
    out.quote = guarded([&] { return lookups.lookup_quote(quote->query, quote->service_key); });
  };
  auto place_job = [&] {
    if (!place || !has_auth(place->auth) || !lookups.search_places) return;
    out.places = guarded([&] { return lookups.search_places(place->place_text, place->auth); });
  };
  std::thread quote_thread, place_thread;
  try {
    quote_thread = std::thread(quote_job);
    place_thread = std::thread(place_job);
  } catch (...) {
    std::abort();  // no thread to be had: the process cannot go on sensibly
  }
  quote_thread.join();
  place_thread.join();
  return out;
}

OnlineResults evaluate_online(std::string_view query, const Config& config, const OnlineLookups& lookups) {
  query = trim(query);
  OnlineResults result;
  if (!config.online) return result;
  const Categories& on = config.categories;

  // A currency question is nothing else, even when the rates cannot be had.
  if (on.currency) {
    if (const std::optional<CurrencyQuery> question = parse_currency_query(query)) {
      const std::optional<CurrencyResult> answer = guarded([&]() -> std::optional<CurrencyResult> {
        // Without a replacement the process-wide rates are used; a throw or a missing rate leaves
        // result.currency empty.
        return lookups.currency_answer ? lookups.currency_answer(*question) : currency_answer(*question);
      });
      if (answer) result.currency = std::make_shared<const CurrencyResult>(*answer);
      return result;
    }
  }
  if (looks_like_calculation(query)) return result;
  if (!has_online_letter(query)) return result;

  const OnlineQuestion q = read_online_question(query);
  KakaoAuth auth = kakao::NoAuth{};
  if (on.places && lookups.kakao_auth) {
    auth = guarded([&] { return lookups.kakao_auth(config); });
  }
  const std::string_view key = trim(config.datagokr_key);
  // A place search needs two or more Hangul syllables or an explicit place word, and is skipped
  // for market-index names; an explicit place word also stops the quote look-up.
  const bool place_requested =
      on.places && has_auth(auth) && (q.hangul_syllables >= 2 || q.place_explicit) && !q.index_query;
  const bool quote_requested = on.stocks && !key.empty() && !q.place_explicit;

  std::optional<QuoteRequest> quote_request;
  if (quote_requested) quote_request = QuoteRequest{std::string(query), std::string(key)};
  std::optional<PlaceRequest> place_request;
  if (place_requested) place_request = PlaceRequest{std::string(q.place_text), auth};
  OnlineJobResults found = run_online_jobs(quote_request, place_request, lookups);

  if (found.quote) result.quote = std::make_shared<const QuoteResult>(std::move(*found.quote));
  if (found.places) result.places = std::make_shared<const PlaceList>(std::move(*found.places));
  const bool place_search_failed = place_requested && !found.places;
  result.place_explicit = q.place_explicit;

  if (on.stocks && !result.quote && (q.stock_explicit || q.index_query)) {
    // For an explicit stock word on a name that is not an index, 주가 is appended to the stripped
    // text for the search link.
    const std::string name =
        q.stock_explicit && !q.index_query ? std::string(q.stock_text) + " 주가" : std::string(q.stock_text);
    result.links.push_back(stock_link(name, !key.empty()));
  }
  // A map link is offered for an explicit place word when there was no authorisation or the
  // requested search returned nothing; only the failure adds a note.
  if (on.places && q.place_explicit && (!has_auth(auth) || place_search_failed)) {
    result.links.push_back(place_link(q.place_text, place_search_failed));
  }
  return result;
}

OnlineLookups system_online_lookups() {
  OnlineLookups lookups;
  // currency_answer stays empty, so evaluate_online falls back to the process-wide rates cache.
  lookups.lookup_quote = [](std::string_view query, std::string_view key) { return lookup_quote(query, key); };
  lookups.kakao_auth = [](const Config& config) { return kakao_auth(config); };
  lookups.search_places = [](std::string_view text, const KakaoAuth& auth) { return search_places(text, auth); };
  return lookups;
}

}  // namespace virtak
