#include "search/search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <mutex>
#include <thread>

#include "base/hangul.h"
#include "base/threads.h"
#include "base/unicode.h"
#include "online/online_cache.h"
#include "online/online_worker.h"
#include "search/scoring_pool.h"

namespace virtak {

namespace {

struct WorkItem {
  const IndexChunk* chunk;
  std::size_t begin, end;
};

std::size_t category_cap(Category c) {
  if (c == category::kApps) return 6;
  if (c == category::kSystem) return 3;
  return 4;
}

// Result order as a key: score descending, then the shorter lower-case name,
// then the position in the thread's list, so that a plain sort gives the
// order of a stable one.
struct RankKey {
  std::int64_t score;
  std::uint32_t name_len;
  std::uint32_t pos;
};

bool ranks_before(const RankKey& a, const RankKey& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.name_len != b.name_len) return a.name_len < b.name_len;
  return a.pos < b.pos;
}

// One scoring thread's buffers, kept from query to query so that scoring
// allocates nothing once they have grown.
struct Lane {
  std::vector<ScoredEntry> hits;
  std::vector<RankKey> order;  // hits in result order
  FuzzyMatcher matcher;
};

// The process's scoring threads and their buffers, used by one search at a
// time. Never destroyed: the threads live as long as the process.
struct Engine {
  std::mutex mu;
  ScoringPool pool;
  std::vector<std::unique_ptr<Lane>> lanes;
  std::vector<WorkItem> items;
  std::vector<std::size_t> heads;  // of the lanes' result orders, while merging
};

Engine& engine() {
  static Engine* const e = new Engine;
  return *e;
}

// Scores every chunk on `lanes` scoring threads sharing one work counter.
// Afterwards the first `lanes` lanes hold their hits and those hits' result
// order. The caller holds e.mu.
void score_lanes(Engine& e, const QueryPlan& plan, const std::vector<ChunkPtr>& chunks, const Config& config,
                 std::size_t lanes) {
  e.items.clear();
  for (const ChunkPtr& c : chunks) {
    for (std::size_t b = 0; b < c->size(); b += kWorkItemEntries) {
      e.items.push_back({c.get(), b, std::min(c->size(), b + kWorkItemEntries)});
    }
  }
  while (e.lanes.size() < lanes) e.lanes.push_back(std::make_unique<Lane>());
  const CategorySwitches on = category_switches(config.categories);
  std::atomic<std::size_t> next{0};
  auto work = [&](std::size_t l) {
    Lane& lane = *e.lanes[l];
    std::vector<ScoredEntry>& hits = lane.hits;
    hits.clear();
    // After a cut, a hit below the lowest kept score could never survive
    // the next one; dropping it at once saves the sorting.
    std::int64_t floor = std::numeric_limits<std::int64_t>::min();
    for (std::size_t k = next.fetch_add(1); k < e.items.size(); k = next.fetch_add(1)) {
      const WorkItem& w = e.items[k];
      score_run(*w.chunk, w.begin, w.end, plan, on, floor, lane.matcher, hits);
      // A one-letter query must not grow a million-entry sort.
      if (hits.size() > kHitsBeforeCut) {
        std::nth_element(hits.begin(), hits.begin() + (kHitsAfterCut - 1), hits.end(), score_order);
        hits.resize(kHitsAfterCut);
        floor = hits[kHitsAfterCut - 1].score;
      }
    }
    // Each thread orders its own hits; the caller only merges.
    lane.order.clear();
    for (std::size_t p = 0; p < hits.size(); ++p) {
      const ScoredEntry& h = hits[p];
      lane.order.push_back(
          {h.score, static_cast<std::uint32_t>(h.chunk->name_lower(h.index).size()), static_cast<std::uint32_t>(p)});
    }
    std::sort(lane.order.begin(), lane.order.end(), ranks_before);
  };
  e.pool.run(lanes, work);
}

// The lanes' hits in the order a stable sort of their concatenation (in
// lane order) by result_order gives.
class LaneMerge {
 public:
  LaneMerge(Engine& e, std::size_t lanes) : e_(e), lanes_(lanes), at_(e.heads) { at_.assign(lanes, 0); }
  const ScoredEntry* next() {
    std::size_t best = lanes_;
    for (std::size_t l = 0; l < lanes_; ++l) {
      const std::vector<RankKey>& order = e_.lanes[l]->order;
      if (at_[l] < order.size() && (best == lanes_ || before(order[at_[l]], e_.lanes[best]->order[at_[best]]))) {
        best = l;
      }
    }
    if (best == lanes_) return nullptr;
    const Lane& lane = *e_.lanes[best];
    return &lane.hits[lane.order[at_[best]++].pos];
  }

 private:
  // Across lanes, equal keys keep lane order: the earlier lane is already best.
  static bool before(const RankKey& a, const RankKey& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.name_len < b.name_len;
  }
  const Engine& e_;
  std::size_t lanes_;
  std::vector<std::size_t>& at_;
};

// Takes ranked hits up to the result limit, passing over those whose
// category has its cap.
class HitLimiter {
 public:
  HitLimiter(const std::vector<ChunkPtr>& chunks, const Config& config)
      : chunks_(chunks), limit_(config.max_results < 5 ? 4 : std::min<std::uint64_t>(config.max_results, 40)) {}
  bool full() const { return out_.size() >= limit_; }
  void offer(const ScoredEntry& h) {
    Category c = h.chunk->category(h.index);
    if (c >= kCategoryCount || taken_[c] >= category_cap(c)) return;
    ++taken_[c];
    for (const ChunkPtr& chunk : chunks_) {
      if (chunk.get() == h.chunk) {
        out_.push_back({chunk, h.index});
        break;
      }
    }
  }
  std::vector<EntryRef> take() { return std::move(out_); }

 private:
  const std::vector<ChunkPtr>& chunks_;
  std::size_t limit_;
  std::array<std::size_t, kCategoryCount> taken_{};
  std::vector<EntryRef> out_;
};

std::size_t lane_count(std::size_t threads) { return std::max<std::size_t>(threads, 1); }

// Scores the index for `query` and hands the hits to `take` in result order,
// until `take` answers false or none is left; hits past that are never ordered.
template <class Take>
void for_each_ranked(std::string_view query, const std::vector<ChunkPtr>& chunks, const Config& config,
                     std::size_t threads, Take take) {
  if (query.empty()) return;
  const QueryPlan plan(query);
  const std::size_t lanes = lane_count(threads);
  Engine& e = engine();
  std::lock_guard lock(e.mu);
  score_lanes(e, plan, chunks, config, lanes);
  LaneMerge merge(e, lanes);
  while (const ScoredEntry* h = merge.next()) {
    if (!take(*h)) return;
  }
}

}  // namespace

std::size_t clamp_worker_count(std::size_t processors) {
  if (processors == 0) return 4;
  return std::clamp<std::size_t>(processors, 2, 12);
}

std::size_t search_worker_count() {
  static const std::size_t count = clamp_worker_count(std::thread::hardware_concurrency());
  return count;
}

std::vector<ScoredEntry> rank_index(std::string_view query, const std::vector<ChunkPtr>& chunks, const Config& config,
                                    std::size_t threads) {
  std::vector<ScoredEntry> all;
  for_each_ranked(query, chunks, config, threads, [&](const ScoredEntry& h) {
    all.push_back(h);
    return true;
  });
  return all;
}

std::vector<EntryRef> limit_hits(const std::vector<ScoredEntry>& ranked, const std::vector<ChunkPtr>& chunks,
                                 const Config& config) {
  HitLimiter limiter(chunks, config);
  for (const ScoredEntry& h : ranked) {
    if (limiter.full()) break;
    limiter.offer(h);
  }
  return limiter.take();
}

std::vector<EntryRef> search_index(std::string_view query, const std::vector<ChunkPtr>& chunks, const Config& config,
                                   std::size_t threads) {
  HitLimiter limiter(chunks, config);
  for_each_ranked(query, chunks, config, threads, [&](const ScoredEntry& h) {
    limiter.offer(h);
    return !limiter.full();
  });
  return limiter.take();
}

SearchWorker::SearchWorker(SharedIndexPtr index, SharedConfigPtr config, std::shared_ptr<SearchOutputSlot> output,
                           RepaintPtr repaint, OnlineHooks online)
    : index_(std::move(index)),
      config_(std::move(config)),
      output_(std::move(output)),
      repaint_(std::move(repaint)),
      online_(std::move(online)) {}

void SearchWorker::answer(QueryMessage first, Receiver<QueryMessage>& rx) {
  // Only the window's newest text is answered; older ones are dropped
  // unanswered. A refresh for a text the window has left asks for nothing:
  // answering it would only hide the newer one.
  bool due = false;
  auto take = [&](QueryMessage m) {
    if (!m.refresh) {
      latest_ = std::move(m.text);
      due = true;
    } else if (m.text == trim(latest_)) {
      due = true;
    }
  };
  take(std::move(first));
  while (std::optional<QueryMessage> newer = rx.try_recv()) take(std::move(*newer));
  if (!due) return;
  const std::string& query = latest_;
  const Config config = config_->snapshot();
  const std::string trimmed(trim(query));

  std::optional<OnlineResults> online;
  bool pending = false;
  if (config.online && online_.is_candidate && online_.is_candidate(trimmed)) {
    if (online_.cache_get) online = online_.cache_get(trimmed);
    // A part cached before its switch was turned off stays hidden.
    if (online) online = visible_online_results(std::move(*online), config);
    if (!online) {
      online_.request.send(trimmed);
      pending = true;
    }
  }
  ChunkList chunks = index_->snapshot();
  std::vector<EntryRef> hits = search_index(trimmed, *chunks, config);
  std::vector<ResultRow> rows = build_sections(trimmed, std::move(hits), online ? &*online : nullptr, config);
  output_->replace(SearchOutput{query, std::move(rows), pending});
  if (repaint_) repaint_->request();
}

void SearchWorker::run(Receiver<QueryMessage> rx) {
  while (std::optional<QueryMessage> m = rx.recv()) answer(std::move(*m), rx);
}

Sender<QueryMessage> start_workers(SharedIndexPtr index, SharedConfigPtr config,
                                   std::shared_ptr<SearchOutputSlot> output, RepaintPtr repaint,
                                   OnlineLookups lookups) {
  auto [tx, rx] = make_channel<QueryMessage>();
  auto [request_tx, request_rx] = make_channel<std::string>();
  auto cache = std::make_shared<OnlineCache>();

  spawn_detached([requests = std::move(request_rx), queries = tx, cache, config,
                  io = online_worker_io(std::move(lookups))]() mutable {
    online_worker(std::move(requests), std::move(queries), std::move(cache), std::move(config), std::move(io));
  });

  OnlineHooks hooks;
  hooks.is_candidate = is_online_candidate;
  hooks.cache_get = [cache](std::string_view text) { return online_cache_get(*cache, text); };
  hooks.request = std::move(request_tx);
  spawn_detached([worker = std::make_shared<SearchWorker>(std::move(index), std::move(config), std::move(output),
                                                          std::move(repaint), std::move(hooks)),
                  rx = std::move(rx)]() mutable { worker->run(std::move(rx)); });
  return std::move(tx);
}

}  // namespace virtak
