#pragma once
// The facts the preview shows for a file, read away from the window's thread:
// a file on an unreachable network share can block a metadata read for half
// a minute, and the window must keep drawing meanwhile.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace virtak {

struct FileInfo {
  // Only for a regular file (not a folder, symbolic link or junction).
  std::optional<std::uint64_t> size;
  std::string modified;  // last write, as format_filetime gives it; empty when unknown
  friend bool operator==(const FileInfo&, const FileInfo&) = default;
};

// Records keyed by path text, filled by short-lived reader threads.
class FileInfoStore {
 public:
  using Reader = std::function<FileInfo(const std::string& path)>;
  // Records held before the store is emptied for the next one.
  static constexpr std::size_t kMaxRecords = 2000;
  // Paths waiting for a reader; older requests are dropped (the user has
  // moved on) and asked again when selected again.
  static constexpr std::size_t kMaxWaiting = 64;

  // `on_ready` runs on a reader thread after each new record (a repaint
  // request). At most `max_readers` reads run at once.
  FileInfoStore(Reader reader, std::function<void()> on_ready, std::size_t max_readers = 4);
  // Reads still running finish on their own and are dropped.
  ~FileInfoStore();
  FileInfoStore(const FileInfoStore&) = delete;
  FileInfoStore& operator=(const FileInfoStore&) = delete;

  // The record of `path` once read. Until then none, and the read is queued
  // (once: a path being read is not asked again).
  std::optional<FileInfo> get(const std::string& path);
  // Forgets every record and waiting request (each summon). A read already
  // running still delivers its record.
  void clear();
  std::size_t size() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace virtak
