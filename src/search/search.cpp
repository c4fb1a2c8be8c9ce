#include "search/search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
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

// Hits shown at most per category: 6 applications, 3 built-in entries, 4 of
// every other category.
constexpr std::array<std::size_t, kCategoryCount> kCategoryCaps = {6, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr std::size_t kLargestCap = std::ranges::max(kCategoryCaps);

// Result order as a key: score descending, then the shorter lower-case name,
// then the position in the thread's list, so that a plain sort gives the
// order of a stable one.
struct RankKey {
  std::int64_t score;
  std::uint32_t name_len;
  std::uint32_t pos;
};

RankKey rank_key(const ScoredEntry& h, std::size_t pos) {
  return {h.score, static_cast<std::uint32_t>(h.chunk->name_lower(h.index).size()), static_cast<std::uint32_t>(pos)};
}

bool ranks_before(const RankKey& a, const RankKey& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.name_len != b.name_len) return a.name_len < b.name_len;
  return a.pos < b.pos;
}

// One scoring thread's buffers, kept from query to query so that scoring
// allocates nothing once they have grown.
struct Lane {
  std::vector<ScoredEntry> hits;  // in entry order
  std::vector<RankKey> order;     // hits in result order
  FuzzyMatcher matcher;
  // Scratch of the cuts.
  std::vector<std::int64_t> scores;
  std::vector<std::uint32_t> bests;
  // The work items scored with the floors since the hits were last exactly
  // what the cuts keep, and, while they are settled, every hit of some.
  struct Pending {
    const WorkItem* item;
    std::size_t start;               // of its hits in `hits`
    std::size_t all_begin, all_end;  // of every hit of it in `all`
  };
  std::vector<Pending> pending;
  std::vector<ScoredEntry> all;
};

// The best hits of one category in result order, at most its cap.
struct CategoryBest {
  std::array<RankKey, kLargestCap> keys;
  std::size_t count = 0;
};

// Cuts the hits: keeps the best kHitsAfterCut by score (of equal scores the earlier) and, besides,
// each category's best in result order up to its cap, since the limiter
// shows no others: a category whose hits all score below thousands of
// another's still has them. The hits stay in entry order. Returns the floors
// below which a later hit cannot outlive a cut: the lowest score kept, or
// lower for a category whose best ones score lower. `open` is kNoHit for
// every category that can have no hit.
HitFloors cut_hits(Lane& lane, const HitFloors& open) {
  std::vector<ScoredEntry>& hits = lane.hits;
  const std::size_t n = hits.size();
  std::vector<std::int64_t>& scores = lane.scores;
  scores.resize(n);
  for (std::size_t p = 0; p < n; ++p) scores[p] = hits[p].score;
  const auto nth = scores.begin() + (kHitsAfterCut - 1);
  std::nth_element(scores.begin(), nth, scores.end(), std::greater<>());
  const std::int64_t lowest = *nth;

  std::array<CategoryBest, kCategoryCount> best;
  for (std::size_t p = 0; p < n; ++p) {
    const ScoredEntry& h = hits[p];
    if (h.category >= kCategoryCount) continue;
    CategoryBest& b = best[h.category];
    const std::size_t cap = kCategoryCaps[h.category];
    if (b.count == cap && h.score < b.keys[cap - 1].score) continue;
    const RankKey key = rank_key(h, p);
    if (b.count == cap) {
      if (!ranks_before(key, b.keys[cap - 1])) continue;
      --b.count;  // the last one gives way
    }
    std::size_t at = b.count++;
    for (; at > 0 && ranks_before(key, b.keys[at - 1]); --at) b.keys[at] = b.keys[at - 1];
    b.keys[at] = key;
  }
  std::vector<std::uint32_t>& bests = lane.bests;
  bests.clear();
  HitFloors floors = open;
  for (std::size_t c = 0; c < kCategoryCount; ++c) {
    const CategoryBest& b = best[c];
    for (std::size_t k = 0; k < b.count; ++k) bests.push_back(b.keys[k].pos);
    if (floors[c] != kNoHit && b.count == kCategoryCaps[c]) floors[c] = std::min(lowest, b.keys[b.count - 1].score);
  }
  std::sort(bests.begin(), bests.end());

  // Of the hits at `lowest`, the earlier ones make up the kHitsAfterCut.
  auto ties = kHitsAfterCut - static_cast<std::size_t>(
                                  std::count_if(scores.begin(), nth, [&](std::int64_t v) { return v > lowest; }));
  std::size_t out = 0;
  auto next_best = bests.begin();
  for (std::size_t p = 0; p < n; ++p) {
    const std::int64_t v = hits[p].score;
    const bool is_best = next_best != bests.end() && *next_best == p;
    next_best += is_best;
    if (v > lowest || (v == lowest && ties > 0 && ties--) || is_best) hits[out++] = hits[p];
  }
  hits.resize(out);
  return floors;
}

// Scores the work item from `from` on, appending to `out`, until it has
// added `enough` hits or reached its end; returns where it stopped.
std::size_t score_until(Lane& lane, const WorkItem& w, std::size_t from, const QueryPlan& plan,
                        const HitFloors& floors, std::size_t enough, std::vector<ScoredEntry>& out) {
  const std::size_t mark = out.size(), first = from;
  while (from < w.end && out.size() - mark < enough) {
    // Each run as long as the hits so far say it takes to get enough, never
    // shorter than the hits still missing (one entry gives one hit at most).
    const std::size_t seen = out.size() - mark, missing = enough - seen;
    std::size_t run = missing;
    if (from > first) run = seen == 0 ? w.end - from : std::max(missing, missing * (from - first) / seen);
    const std::size_t to = from + std::min(w.end - from, run);
    score_run(*w.chunk, from, to, plan, floors, lane.matcher, out);
    from = to;
  }
  return from;
}

// A work item whose own hits pass this many ends in a cut, whatever came
// before it: after a cut a thread holds kHitsAfterCut at least.
constexpr std::size_t kHitsForACut = kHitsBeforeCut - kHitsAfterCut + 1;
// The hits a thread holds before it settles its pending items.
constexpr std::size_t kHitsBeforeSettling = 4 * kHitsBeforeCut;

// Makes the hits exactly what the cuts after each work item keep. A pending
// item lost only hits that a cut at its end or later drops, so the hits up
// to the last item that surely ends in a cut are cut at once; the items
// after it are scored again with every hit, and cut wherever their hits make
// the list too long.
void settle(Lane& lane, const QueryPlan& plan, const HitFloors& open, HitFloors& floors) {
  std::vector<Lane::Pending>& pending = lane.pending;
  if (pending.empty()) return;
  std::vector<ScoredEntry>& hits = lane.hits;
  lane.all.clear();
  // The last item that ends in a cut, found from the newest back.
  std::size_t after_cut = 0;  // the first pending item past it
  for (std::size_t t = pending.size(); t-- > 0;) {
    Lane::Pending& p = pending[t];
    const std::size_t own = (t + 1 < pending.size() ? pending[t + 1].start : hits.size()) - p.start;
    p.all_begin = lane.all.size();
    bool ends_in_cut = own >= kHitsForACut;
    if (!ends_in_cut) {
      score_until(lane, *p.item, p.item->begin, plan, open, kHitsForACut, lane.all);
      ends_in_cut = lane.all.size() - p.all_begin >= kHitsForACut;
    }
    if (ends_in_cut) {
      lane.all.resize(p.all_begin);
      after_cut = t + 1;
      break;
    }
    p.all_end = lane.all.size();
  }
  const std::size_t kept_end = after_cut == 0 ? pending.front().start
                               : after_cut < pending.size() ? pending[after_cut].start
                                                            : hits.size();
  hits.resize(kept_end);
  if (after_cut > 0) floors = cut_hits(lane, open);
  for (std::size_t t = after_cut; t < pending.size(); ++t) {
    hits.insert(hits.end(), lane.all.begin() + static_cast<std::ptrdiff_t>(pending[t].all_begin),
                lane.all.begin() + static_cast<std::ptrdiff_t>(pending[t].all_end));
    if (hits.size() > kHitsBeforeCut) floors = cut_hits(lane, open);
  }
  pending.clear();
}

// Scores the work items a scoring thread takes, cutting its hits after each
// one that leaves more than kHitsBeforeCut. Until a first cut every hit is
// kept. After it a hit below the floors is dropped at once, as every later
// cut would drop it; the items scored so are settled once the list has
// grown and at the end, so that items no cut follows keep every hit.
void score_items(Lane& lane, const std::vector<WorkItem>& items, std::atomic<std::size_t>& next,
                 const QueryPlan& plan, const HitFloors& open) {
  std::vector<ScoredEntry>& hits = lane.hits;
  hits.clear();
  lane.pending.clear();
  HitFloors floors = open;
  bool cut = false;
  for (std::size_t k = next.fetch_add(1); k < items.size(); k = next.fetch_add(1)) {
    const WorkItem& w = items[k];
    if (!cut) {
      // Once the item's hits pass the mark it surely ends in a cut, which
      // may as well come at once, and again whenever they pass it: the rest
      // of it needs only the hits above the floors.
      std::size_t from = w.begin;
      while (from < w.end) {
        from = score_until(lane, w, from, plan, floors, kHitsBeforeCut + 1 - hits.size(), hits);
        if (hits.size() <= kHitsBeforeCut) break;
        floors = cut_hits(lane, open);
        cut = true;
      }
      if (cut) floors = cut_hits(lane, open);
      continue;
    }
    lane.pending.push_back({&w, hits.size(), 0, 0});
    score_run(*w.chunk, w.begin, w.end, plan, floors, lane.matcher, hits);
    if (hits.size() > kHitsBeforeSettling) settle(lane, plan, open, floors);
  }
  settle(lane, plan, open, floors);
}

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
  // A category that no chunk holds can have no hit.
  HitFloors open = open_floors(config.categories);
  for (std::size_t c = 0; c < kCategoryCount; ++c) {
    const bool held = std::any_of(chunks.begin(), chunks.end(),
                                  [&](const ChunkPtr& chunk) { return chunk->holds_category(static_cast<Category>(c)); });
    if (!held) open[c] = kNoHit;
  }
  std::atomic<std::size_t> next{0};
  auto work = [&](std::size_t l) {
    Lane& lane = *e.lanes[l];
    score_items(lane, e.items, next, plan, open);
    const std::vector<ScoredEntry>& hits = lane.hits;
    // Each thread orders its own hits; the caller only merges.
    lane.order.clear();
    for (std::size_t p = 0; p < hits.size(); ++p) lane.order.push_back(rank_key(hits[p], p));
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
    if (c >= kCategoryCount || taken_[c] >= kCategoryCaps[c]) return;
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
