/*
 * Keeps the account folder as a map from path to contents plus a modification time taken from a
 * counter. io() hands the store an AccountFileIo whose callbacks read, write, rename and remove
 * entries in that map under one mutex, bump the public counters and honour the failure knobs. The
 * lock and unlock callbacks hold a second mutex between calls, so two users of io() take turns
 * like separate processes. lock_held_ lets each read, write, replace and remove made outside that
 * window be counted in unlocked_ops. Sealing is a fixed text prefix, so put_account and stored can
 * write and read what protect and unprotect produce.
 */
#include "online/fake_account_files.h"

namespace virtak::test {

// Sealing only prefixes the text with a marker; unprotect and stored strip the same seven
// characters back off.
std::string fake_seal(std::string_view plain) { return "sealed:" + std::string(plain); }

// The caller must already hold mutex_, since lock and unlock write lock_held_ under it.
void FakeAccountFiles::note_op() {
  if (!lock_held_) ++unlocked_ops;
}

// Each write takes the next tick of clock_, which starts at 100, so a later write always gets a
// larger mtime: two writes on a fresh object get 101, then 102. The caller holds mutex_.
void FakeAccountFiles::touch_locked(const std::string& path, std::string data) {
  files_[path] = File{std::move(data), ++clock_};
}

AccountFileIo FakeAccountFiles::io() {
  AccountFileIo io;
  io.path = kPath;
  io.temp_path = kTemp;
  // mtime does not call note_op, so polling the time outside the cross-process lock never counts
  // as an unlocked operation; a missing path gives nullopt.
  io.mtime = [this](const std::string& path) -> std::optional<std::int64_t> {
    std::lock_guard g(mutex_);
    ++mtime_queries;
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second.mtime;
  };
  io.read = [this](const std::string& path) {
    std::lock_guard g(mutex_);
    note_op();
    ++reads;
    FileRead r;
    // While failing_reads is positive, a read spends one failure and returns a default-constructed
    // FileRead instead of looking the path up; reads has already counted it.
    if (failing_reads > 0) {
      --failing_reads;
      return r;
    }
    auto it = files_.find(path);
    r.status = it == files_.end() ? ReadStatus::NotFound : ReadStatus::Ok;
    if (it != files_.end()) r.data = it->second.data;
    return r;
  };
  io.write = [this](const std::string& path, std::string_view data) {
    std::lock_guard g(mutex_);
    note_op();
    // A refused write changes nothing and is not counted in writes, but it still counts as an
    // unlocked operation if made outside the lock.
    if (fail_write) return false;
    ++writes;
    touch_locked(path, std::string(data));
    return true;
  };
  io.replace = [this](const std::string& from, const std::string& to) {
    std::lock_guard g(mutex_);
    note_op();
    auto it = files_.find(from);
    // A missing source fails just like fail_replace. On success the source entry overwrites any
    // file already at the target.
    if (fail_replace || it == files_.end()) return false;
    files_[to] = it->second;  // a rename keeps the file's time
    files_.erase(it);
    return true;
  };
  io.remove = [this](const std::string& path) {
    std::lock_guard g(mutex_);
    note_op();
    ++removes;
    // fail_remove only affects the account file itself, so removing the temp file still works;
    // removes counts every attempt, failed or not.
    if (fail_remove && path == kPath) return false;
    return files_.erase(path) != 0;
  };
  io.create_dir = [] {};
  io.protect = [this](std::string_view plain) -> std::optional<std::string> {
    if (fail_protect) return std::nullopt;
    return fake_seal(plain);
  };
  io.unprotect = [](std::string_view blob) -> std::optional<std::string> {
    if (!blob.starts_with("sealed:")) return std::nullopt;
    return std::string(blob.substr(7));
  };
  // refuse_lock returns before touching process_lock_, so a refused lock needs no unlock.
  // process_lock_ is taken before mutex_, so a thread waiting here does not hold mutex_ and block
  // the holder's file operations.
  io.lock = [this] {
    if (refuse_lock) return false;
    process_lock_.lock();
    std::lock_guard g(mutex_);
    lock_held_ = true;
    return true;
  };
  // lock_held_ is cleared before process_lock_ is released, so a waiting locker cannot set it and
  // then have this call clear it.
  io.unlock = [this] {
    {
      std::lock_guard g(mutex_);
      lock_held_ = false;
    }
    process_lock_.unlock();
  };
  return io;
}

// Goes around io() and its counters, as a change by another process would, yet still advances
// clock_ so the store sees a new mtime.
void FakeAccountFiles::put_account(const Account& a) { put_raw(fake_seal(account_to_json(a))); }

void FakeAccountFiles::put_raw(const std::string& blob) {
  std::lock_guard g(mutex_);
  touch_locked(kPath, blob);
}

void FakeAccountFiles::erase() {
  std::lock_guard g(mutex_);
  files_.erase(kPath);
}

std::optional<std::string> FakeAccountFiles::raw() const {
  std::lock_guard g(mutex_);
  auto it = files_.find(kPath);
  if (it == files_.end()) return std::nullopt;
  return it->second.data;
}

// Returns nullopt for a missing file or one without the seal prefix; otherwise whatever
// parse_account_json makes of the rest.
std::optional<Account> FakeAccountFiles::stored() const {
  std::optional<std::string> blob = raw();
  if (!blob || !blob->starts_with("sealed:")) return std::nullopt;
  return parse_account_json(blob->substr(7));
}

bool FakeAccountFiles::has(const std::string& path) const {
  std::lock_guard g(mutex_);
  return files_.count(path) != 0;
}

}  // namespace virtak::test
