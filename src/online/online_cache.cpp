/*
 * Stores each answer with its storage time and judges its age only when it is read, under one
 * mutex shared by both workers.
 */
#include "online/online_cache.h"

#include <algorithm>

namespace virtak {

std::int64_t online_lifetime_seconds(const OnlineResults& results) {
  // A conversion takes precedence: an answer with both a conversion and a quote lives 600 seconds.
  if (results.currency) return 600;
  if (results.quote) return 1800;
  return 60;
}

std::optional<OnlineResults> OnlineCache::get(std::string_view text) const {
  std::lock_guard lock(mutex_);
  const auto it = map_.find(text);
  if (it == map_.end()) return std::nullopt;
  // An expired entry stays until it is replaced or the map is emptied.
  if (whole_seconds_between(it->second.stored_at, now_()) >= online_lifetime_seconds(it->second.results)) {
    // Equal counts as expired: a quote stored exactly 1800 seconds ago is no longer returned.
    return std::nullopt;
  }
  return it->second.results;
}

void OnlineCache::insert(std::string text, OnlineResults results) {
  std::lock_guard lock(mutex_);
  // The size is checked before the key is looked up, so at 301 entries even replacing an existing
  // text empties the map.
  if (map_.size() >= kOnlineCacheBound) map_.clear();
  map_.insert_or_assign(std::move(text), Entry{now_(), std::move(results)});
}

std::size_t OnlineCache::size() const {
  std::lock_guard lock(mutex_);
  return map_.size();
}

OnlineResults visible_online_results(OnlineResults results, const Config& config) {
  if (!config.online) return OnlineResults{};
  const Categories& on = config.categories;
  if (!on.currency) results.currency.reset();
  if (!on.stocks) results.quote.reset();
  if (!on.places) results.places = no_places();
  // Place links follow the places switch; every other kind of link follows the stocks switch.
  std::erase_if(results.links, [&](const LinkRow& l) { return l.kind == link_kind::kPlace ? !on.places : !on.stocks; });
  return results;
}

}  // namespace virtak
