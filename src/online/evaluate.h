#pragma once
// Turns one query into its online answers: recognises a currency question,
// a stock or market-index question and a place question, runs the look-ups
// the settings allow, and adds link rows that open a web page where a
// look-up was not possible or failed.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/config.h"
#include "online/currency.h"
#include "online/kakao_auth.h"
#include "online/results.h"

namespace virtak {

// The look-ups the evaluation calls. An empty function is inert: no quote,
// no authorisation, no places. The currency answer uses the process-wide
// rates unless replaced.
struct OnlineLookups {
  std::function<std::optional<QuoteResult>(std::string_view query, std::string_view service_key)> lookup_quote;
  std::function<KakaoAuth(const Config&)> kakao_auth;
  std::function<std::optional<PlaceList>(std::string_view place_text, const KakaoAuth&)> search_places;
  std::function<std::optional<CurrencyResult>(const CurrencyQuery&)> currency_answer;
};

// The real services: the data portal, Kakao authorisation and place search.
OnlineLookups system_online_lookups();

// What the words of a query ask for.
struct OnlineQuestion {
  std::string_view place_text;  // the query without its place word
  bool place_explicit = false;  // it ended with a place word
  std::string_view stock_text;  // the query without its stock word
  bool stock_explicit = false;
  bool index_query = false;  // the stock text names a market index
  std::size_t hangul_syllables = 0;
};
OnlineQuestion read_online_question(std::string_view query);

// An ASCII letter, or an alphabetic character from U+00AA on (Hangul too).
bool has_online_letter(std::string_view text);

struct QuoteRequest {
  std::string query;
  std::string service_key;
};
struct PlaceRequest {
  std::string place_text;
  KakaoAuth auth;
};
struct OnlineJobResults {
  std::optional<QuoteResult> quote;
  std::optional<PlaceList> places;
};
// The quote and place look-ups side by side on two threads of their own,
// both finished on return. A look-up that throws counts as having found
// nothing.
OnlineJobResults run_online_jobs(const std::optional<QuoteRequest>& quote, const std::optional<PlaceRequest>& place,
                                 const OnlineLookups& lookups);

// Never fails: a failed look-up only leaves its answer out.
OnlineResults evaluate_online(std::string_view query, const Config& config, const OnlineLookups& lookups = {});

}  // namespace virtak
