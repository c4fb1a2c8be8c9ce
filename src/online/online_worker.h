#pragma once
// The online worker: waits for typing to settle, answers the newest query
// that reached it, caches the answer and hands the query back to the search
// worker, which then finds the answer in the cache.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "base/channel.h"
#include "core/config.h"
#include "core/shared_config.h"
#include "online/evaluate.h"
#include "online/online_cache.h"
#include "search/query_message.h"

namespace virtak {

inline constexpr std::chrono::milliseconds kOnlineSettle{280};

// Whether a query is worth an online look-up: two characters or more and a
// letter, or else a currency question (such as $100).
bool is_online_candidate(std::string_view query);

struct OnlineWorkerIo {
  // evaluate_online with the process's look-ups by default.
  std::function<OnlineResults(std::string_view query, const Config& config)> evaluate;
  // Sleeps kOnlineSettle by default.
  std::function<void()> settle;
};

// Until every sender of `requests` is gone. Each answered text goes back to
// the search worker as a refresh. Nothing thrown by an evaluation leaves it:
// such a query is cached with an empty answer.
void online_worker(Receiver<std::string> requests, Sender<QueryMessage> queries, OnlineCachePtr cache,
                   SharedConfigPtr config, OnlineWorkerIo io);

// The worker's io for the given look-ups.
OnlineWorkerIo online_worker_io(OnlineLookups lookups);

}  // namespace virtak
