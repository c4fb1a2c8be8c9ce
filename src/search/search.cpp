#include "search/search.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

#include "base/hangul.h"
#include "base/unicode.h"
#include "base/threads.h"
#include "online/online_cache.h"
#include "online/online_worker.h"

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

}  // namespace

std::size_t clamp_worker_count(std::size_t processors) {
  if (processors == 0) return 4;
  return std::clamp<std::size_t>(processors, 2, 12);
}

std::size_t search_worker_count() {
  static const std::size_t count = clamp_worker_count(std::thread::hardware_concurrency());
  return count;
}

std::vector<ScoredEntry> rank_index(std::string_view query, const std::vector<ChunkPtr>& chunks,
                                    const Config& config, std::size_t threads) {
  if (query.empty()) return {};
  const std::string q_lower = to_lower(query);
  const std::vector<std::string_view> tokens = split_white_space(q_lower);
  const bool initials_mode = has_compatibility_consonant(query);

  std::vector<WorkItem> items;
  for (const ChunkPtr& c : chunks) {
    for (std::size_t b = 0; b < c->size(); b += kWorkItemEntries) {
      items.push_back({c.get(), b, std::min(c->size(), b + kWorkItemEntries)});
    }
  }

  std::atomic<std::size_t> next{0};
  std::vector<std::vector<ScoredEntry>> per_thread(std::max<std::size_t>(threads, 1));
  auto work = [&](std::vector<ScoredEntry>& hits) {
    FuzzyMatcher matcher;
    // After a cut, a hit below the lowest kept score could never survive
    // the next one; dropping it at once saves the sorting.
    std::int64_t floor = std::numeric_limits<std::int64_t>::min();
    for (std::size_t k = next.fetch_add(1); k < items.size(); k = next.fetch_add(1)) {
      const WorkItem& w = items[k];
      for (std::size_t i = w.begin; i < w.end; ++i) {
        if (!config.categories.get(w.chunk->category(i))) continue;
        if (auto s = score_entry(*w.chunk, i, q_lower, tokens, initials_mode, matcher); s && *s >= floor) {
          hits.push_back({*s, w.chunk, static_cast<std::uint32_t>(i)});
        }
      }
      // A one-letter query must not grow a million-entry sort.
      if (hits.size() > kHitsBeforeCut) {
        std::nth_element(hits.begin(), hits.begin() + (kHitsAfterCut - 1), hits.end(), score_order);
        hits.resize(kHitsAfterCut);
        floor = hits[kHitsAfterCut - 1].score;
      }
    }
  };
  {
    std::vector<std::jthread> pool;
    for (auto& hits : per_thread) pool.emplace_back(work, std::ref(hits));
  }
  std::vector<ScoredEntry> all;
  for (auto& hits : per_thread) all.insert(all.end(), hits.begin(), hits.end());
  std::stable_sort(all.begin(), all.end(), result_order);
  return all;
}

std::vector<EntryRef> limit_hits(const std::vector<ScoredEntry>& ranked, const std::vector<ChunkPtr>& chunks,
                                 const Config& config) {
  const std::size_t limit = config.max_results < 5 ? 4 : std::min<std::uint64_t>(config.max_results, 40);
  std::array<std::size_t, kCategoryCount> taken{};
  std::vector<EntryRef> out;
  for (const ScoredEntry& h : ranked) {
    if (out.size() >= limit) break;
    Category c = h.chunk->category(h.index);
    if (c >= kCategoryCount || taken[c] >= category_cap(c)) continue;
    ++taken[c];
    for (const ChunkPtr& chunk : chunks) {
      if (chunk.get() == h.chunk) {
        out.push_back({chunk, h.index});
        break;
      }
    }
  }
  return out;
}

std::vector<EntryRef> search_index(std::string_view query, const std::vector<ChunkPtr>& chunks,
                                   const Config& config) {
  return limit_hits(rank_index(query, chunks, config), chunks, config);
}

SearchWorker::SearchWorker(SharedIndexPtr index, SharedConfigPtr config, std::shared_ptr<SearchOutputSlot> output,
                           RepaintPtr repaint, OnlineHooks online)
    : index_(std::move(index)),
      config_(std::move(config)),
      output_(std::move(output)),
      repaint_(std::move(repaint)),
      online_(std::move(online)) {}

void SearchWorker::answer(std::string query, Receiver<std::string>& rx) {
  // Only the newest text is answered; older ones are dropped unanswered.
  while (std::optional<std::string> newer = rx.try_recv()) query = std::move(*newer);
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
  output_->replace(SearchOutput{std::move(query), std::move(rows), pending});
  if (repaint_) repaint_->request();
}

void SearchWorker::run(Receiver<std::string> rx) {
  while (std::optional<std::string> q = rx.recv()) answer(std::move(*q), rx);
}

Sender<std::string> start_workers(SharedIndexPtr index, SharedConfigPtr config,
                                  std::shared_ptr<SearchOutputSlot> output, RepaintPtr repaint,
                                  OnlineLookups lookups) {
  auto [tx, rx] = make_channel<std::string>();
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
