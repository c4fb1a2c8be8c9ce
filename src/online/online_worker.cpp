#include "online/online_worker.h"

#include <thread>
#include <utility>

#include "base/unicode.h"
#include "online/currency.h"

namespace virtak {

namespace {

std::size_t count_characters(std::string_view text, std::size_t enough) {
  std::size_t pos = 0, count = 0;
  char32_t cp = 0;
  while (count < enough && next_code_point(text, pos, cp)) ++count;
  return count;
}

// The answer for one query; whatever goes wrong, an empty answer, so that
// the query is not asked for again and again.
OnlineResults evaluate_safely(const OnlineWorkerIo& io, std::string_view query, const Config& config) {
  try {
    if (io.evaluate) return io.evaluate(query, config);
    return evaluate_online(query, config);
  } catch (...) {
    return OnlineResults{};
  }
}

}  // namespace

bool is_online_candidate(std::string_view query) {
  const std::string_view text = trim(query);
  if (count_characters(text, 2) < 2) return false;
  return has_online_letter(text) || parse_currency_query(text).has_value();
}

void online_worker(Receiver<std::string> requests, Sender<QueryMessage> queries, OnlineCachePtr cache,
                   SharedConfigPtr config, OnlineWorkerIo io) {
  while (std::optional<std::string> received = requests.recv()) {
    try {
      if (io.settle) {
        io.settle();
      } else {
        std::this_thread::sleep_for(kOnlineSettle);
      }
      // Texts typed meanwhile replace the one held; only the newest is asked.
      std::string newest = std::move(*received);
      while (std::optional<std::string> newer = requests.try_recv()) newest = std::move(*newer);

      const std::string text(trim(newest));
      if (text.empty()) continue;
      if (cache->get(text)) continue;  // answered already: nothing to send back
      const Config snapshot = config->snapshot();
      cache->insert(text, evaluate_safely(io, text, snapshot));
      // A search worker that is gone cannot take it; nothing else to do.
      queries.send({text, /*refresh=*/true});
    } catch (...) {
      // Out of memory on the way: this query goes unanswered, the next one
      // is tried afresh.
    }
  }
}

OnlineWorkerIo online_worker_io(OnlineLookups lookups) {
  OnlineWorkerIo io;
  io.evaluate = [lookups = std::move(lookups)](std::string_view query, const Config& config) {
    return evaluate_online(query, config, lookups);
  };
  return io;
}

}  // namespace virtak
