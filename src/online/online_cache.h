#pragma once
// The answers of the online look-ups by trimmed query text, shared by the
// search worker (which reads them) and the online worker (which fills them).
// How long an answer is used depends on what it holds: rates move slowly,
// quotes within a day, everything else may change at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/config.h"
#include "online/mono_clock.h"
#include "online/results.h"

namespace virtak {

// A map holding this many entries is emptied before the next insertion.
inline constexpr std::size_t kOnlineCacheBound = 301;

// Seconds an answer stays live: 600 with a conversion, else 1800 with a
// quote, else 60.
std::int64_t online_lifetime_seconds(const OnlineResults& results);

class OnlineCache {
 public:
  explicit OnlineCache(MonoClock now = steady_now) : now_(std::move(now)) {}

  // A copy of the live answer for the text (the shared parts shared).
  std::optional<OnlineResults> get(std::string_view text) const;
  // Empties the whole map first when it is full; replaces an entry of the
  // same text, expired or not.
  void insert(std::string text, OnlineResults results);
  std::size_t size() const;

 private:
  struct Entry {
    MonoTime stored_at;
    OnlineResults results;
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  MonoClock now_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> map_;
};

using OnlineCachePtr = std::shared_ptr<OnlineCache>;

inline std::optional<OnlineResults> online_cache_get(const OnlineCache& cache, std::string_view text) {
  return cache.get(text);
}

// An answer as the current settings allow it to be shown: a part whose
// switch was turned off after it was cached is left out.
OnlineResults visible_online_results(OnlineResults results, const Config& config);

}  // namespace virtak
