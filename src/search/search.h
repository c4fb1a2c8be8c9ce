#pragma once
// The search worker: answers the newest query from snapshots of the
// configuration and the index, scoring the index on a pool of scoring
// threads that are all done with a query before its rows are built.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/channel.h"
#include "base/repaint.h"
#include "core/config.h"
#include "core/shared_config.h"
#include "online/evaluate.h"
#include "online/results.h"
#include "search/index.h"
#include "search/query_message.h"
#include "search/rows.h"
#include "search/score.h"
#include "search/shared_index.h"

namespace virtak {

inline constexpr std::size_t kWorkItemEntries = 65536;
inline constexpr std::size_t kHitsBeforeCut = 4000;
inline constexpr std::size_t kHitsAfterCut = 1500;

// Processor count clamped to 2..12; 4 when the system reports none.
std::size_t search_worker_count();
std::size_t clamp_worker_count(std::size_t processors);

// Every hit of the query over the chunks, in result order, before the limit
// and the per-category caps. Whenever a scoring thread holds more than 4,000
// after a work item it keeps its best 1,500 by score and each category's
// best up to the category's cap.
std::vector<ScoredEntry> rank_index(std::string_view query, const std::vector<ChunkPtr>& chunks, const Config& config,
                                    std::size_t threads = search_worker_count());
// The ranked hits cut to the result limit and the per-category caps.
std::vector<EntryRef> limit_hits(const std::vector<ScoredEntry>& ranked, const std::vector<ChunkPtr>& chunks,
                                 const Config& config);
// limit_hits(rank_index(...)), without ordering the hits it passes over.
std::vector<EntryRef> search_index(std::string_view query, const std::vector<ChunkPtr>& chunks, const Config& config,
                                   std::size_t threads = search_worker_count());

// The online worker's entry points as the search worker sees them; without
// them no query asks for online answers.
struct OnlineHooks {
  std::function<bool(std::string_view trimmed)> is_candidate;
  std::function<std::optional<OnlineResults>(std::string_view trimmed)> cache_get;
  Sender<std::string> request;
};

class SearchWorker {
 public:
  SearchWorker(SharedIndexPtr index, SharedConfigPtr config, std::shared_ptr<SearchOutputSlot> output,
               RepaintPtr repaint, OnlineHooks online);
  // Takes `first` and every message queued after it, then answers the
  // window's latest text: when the window sent one, or when a refresh came
  // for it.
  void answer(QueryMessage first, Receiver<QueryMessage>& rx);
  // Until every sender of the query channel is gone.
  void run(Receiver<QueryMessage> rx);

 private:
  SharedIndexPtr index_;
  SharedConfigPtr config_;
  std::shared_ptr<SearchOutputSlot> output_;
  RepaintPtr repaint_;
  OnlineHooks online_;
  std::string latest_;  // the window's latest text
};

// Starts the online worker and then the search worker (both detached, with
// the online cache they share) and returns the query sender. `lookups` are
// the quote, authorisation and place look-ups of the online answers.
Sender<QueryMessage> start_workers(SharedIndexPtr index, SharedConfigPtr config,
                                   std::shared_ptr<SearchOutputSlot> output, RepaintPtr repaint,
                                   OnlineLookups lookups = {});

}  // namespace virtak
