#pragma once
// The published index: the list of chunks that searches read, replaced as a
// whole by the indexer. Readers take a reference and search it unlocked.
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "search/index.h"

namespace virtak {

using ChunkList = std::shared_ptr<const std::vector<ChunkPtr>>;

class SharedIndex {
 public:
  SharedIndex() : chunks_(std::make_shared<const std::vector<ChunkPtr>>()) {}
  // Readers take their own reference and search it without the lock.
  ChunkList snapshot() const {
    std::shared_lock lock(mutex_);
    return chunks_;
  }
  void publish(std::vector<ChunkPtr> chunks) {
    auto list = std::make_shared<const std::vector<ChunkPtr>>(std::move(chunks));
    std::unique_lock lock(mutex_);
    chunks_.swap(list);
    // The old list is released outside the lock, below.
    lock.unlock();
  }

 private:
  mutable std::shared_mutex mutex_;
  ChunkList chunks_;
};

using SharedIndexPtr = std::shared_ptr<SharedIndex>;

}  // namespace virtak
