#pragma once
// An in-memory stand-in for the account file's folder, the data-protection
// API and the cross-process lock, counting what the store does to them.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "online/account.h"

namespace virtak::test {

class FakeAccountFiles {
 public:
  static constexpr const char* kPath = "dir/kakao_account.dat";
  static constexpr const char* kTemp = "dir/kakao_account.dat.7.tmp";

  AccountFileIo io();

  // What another process would do to the file.
  void put_account(const Account& a);
  void put_raw(const std::string& blob);
  void erase();

  std::optional<std::string> raw() const;
  // The stored account, unsealed and parsed.
  std::optional<Account> stored() const;
  bool has(const std::string& path) const;

  // Knobs.
  bool fail_write = false;
  bool fail_replace = false;
  bool fail_protect = false;
  bool fail_remove = false;  // the file is held open without delete sharing
  bool refuse_lock = false;
  int failing_reads = 0;  // this many next reads fail (not "missing")

  // Counters.
  int mtime_queries = 0;
  int reads = 0;
  int writes = 0;
  int removes = 0;
  // File operations made without the cross-process lock held.
  int unlocked_ops = 0;

 private:
  struct File {
    std::string data;
    std::int64_t mtime = 0;
  };
  void touch_locked(const std::string& path, std::string data);
  void note_op();

  mutable std::mutex mutex_;
  std::mutex process_lock_;
  bool lock_held_ = false;
  std::int64_t clock_ = 100;
  std::map<std::string, File> files_;
};

// The fake's sealing, for checks on raw bytes.
std::string fake_seal(std::string_view plain);

}  // namespace virtak::test
