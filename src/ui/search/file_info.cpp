/*
 * Keeps file metadata records keyed by path and reads the missing ones on detached threads, so
 * get() never waits on the file system. get() answers from records, or queues the path once
 * (tracked in requested) and starts a reader while fewer than max_readers run. Each reader takes
 * paths newest first until the queue is empty, then lowers the count and ends. Everything lives in
 * the shared State under mu; the threads keep it alive after the store is gone, and the destructor
 * only marks it closed.
 */
#include "ui/search/file_info.h"
#include "base/threads.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace virtak {

// Shared with the reader threads, which may outlive the store.
struct FileInfoStore::State {
  Reader reader;
  std::function<void()> on_ready;
  std::size_t max_readers = 1;

  std::mutex mu;
  std::unordered_map<std::string, FileInfo> records;
  std::deque<std::string> waiting;            // newest at the back
  std::unordered_set<std::string> requested;  // waiting or being read
  std::size_t readers = 0;
  bool closed = false;

  // The readers count drops under the same lock that found the queue empty, so a get() that queues
  // a path after that sees the room and starts a new thread.
  static void run(const std::shared_ptr<State>& s) {
    for (;;) {
      std::string path;
      {
        std::lock_guard lock(s->mu);
        if (s->closed || s->waiting.empty()) {
          --s->readers;
          return;
        }
        // The latest selection first: older requests are likely scrolled past.
        path = std::move(s->waiting.back());
        s->waiting.pop_back();
      }
      FileInfo info = s->reader(path);
      {
        std::lock_guard lock(s->mu);
        s->requested.erase(path);
        // A closed store drops the record; the next turn of the loop sees closed and ends the
        // thread.
        if (s->closed) continue;
        if (s->records.size() > kMaxRecords) s->records.clear();
        s->records.insert_or_assign(std::move(path), std::move(info));
      }
      s->on_ready();
    }
  }
};

FileInfoStore::FileInfoStore(Reader reader, std::function<void()> on_ready, std::size_t max_readers)
    : state_(std::make_shared<State>()) {
  state_->reader = std::move(reader);
  state_->on_ready = std::move(on_ready);
  state_->max_readers = std::max<std::size_t>(max_readers, 1);
}

FileInfoStore::~FileInfoStore() {
  std::lock_guard lock(state_->mu);
  state_->closed = true;
  state_->waiting.clear();
}

std::optional<FileInfo> FileInfoStore::get(const std::string& path) {
  std::shared_ptr<State> s = state_;
  std::lock_guard lock(s->mu);
  if (auto it = s->records.find(path); it != s->records.end()) return it->second;
  if (!s->requested.insert(path).second) return std::nullopt;
  s->waiting.push_back(path);
  // Dropping the oldest request also clears its requested mark, so selecting that path again
  // queues it anew.
  if (s->waiting.size() > kMaxWaiting) {
    s->requested.erase(s->waiting.front());
    s->waiting.pop_front();
  }
  if (s->readers < s->max_readers) {
    // Without a thread now, the request waits for the next reader.
    if (try_spawn_detached([s] { State::run(s); })) ++s->readers;
  }
  return std::nullopt;
}

void FileInfoStore::clear() {
  std::lock_guard lock(state_->mu);
  state_->records.clear();
  for (const std::string& p : state_->waiting) state_->requested.erase(p);
  state_->waiting.clear();
}

std::size_t FileInfoStore::size() const {
  std::lock_guard lock(state_->mu);
  return state_->records.size();
}

}  // namespace virtak
