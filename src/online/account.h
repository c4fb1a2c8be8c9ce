#pragma once
// The connected Kakao account and its file, kakao_account.dat in the settings
// folder: the compact JSON of the record sealed for the current Windows user.
// Both processes use the file; each keeps a cache keyed on the file's
// modification time, so an unchanged file costs one attribute query.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/platform.h"
#include "online/http_call.h"

namespace virtak {

struct Account {
  std::string nickname;
  std::int64_t user_id = 0;
  std::string access_token;
  std::string refresh_token;  // empty when none was issued
  std::int64_t access_expires_at = 0;
  std::int64_t refresh_expires_at = 0;  // 0: unknown, no refresh possible
  std::int64_t connected_at = 0;
  bool operator==(const Account&) const = default;
};

// The record as stored: an object; missing keys take their defaults, unknown
// keys are skipped, a repeated key or a value of the wrong type fails.
std::optional<Account> parse_account_json(std::string_view text);
// Compact, members in record order.
std::string account_to_json(const Account& a);

inline constexpr std::string_view kAccountFileName = "kakao_account.dat";

// What the store does to the outside world; the product's forms work on the
// settings folder, the tests' on a fake file system.
struct AccountFileIo {
  std::string path;       // kakao_account.dat
  std::string temp_path;  // this process's own temporary file beside it
  std::function<std::optional<std::int64_t>(const std::string& path)> mtime;
  std::function<FileRead(const std::string& path)> read;
  std::function<bool(const std::string& path, std::string_view data)> write;
  // Replaces `to` by `from` at once.
  std::function<bool(const std::string& from, const std::string& to)> replace;
  std::function<bool(const std::string& path)> remove;
  std::function<void()> create_dir;
  std::function<std::optional<std::string>(std::string_view plain)> protect;
  std::function<std::optional<std::string>(std::string_view blob)> unprotect;
  // The lock both processes hold while they read or write the file; false
  // when it could not be taken in reasonable time.
  std::function<bool()> lock;
  std::function<void()> unlock;
};

// The product's file operations on `dir`, with the data-protection API and
// the cross-process lock.
AccountFileIo account_file_io(const std::string& dir);

// The account file and this process's cache of it. Every file operation
// happens under the cache mutex and the cross-process lock, taken in that
// order.
class AccountStore {
 public:
  explicit AccountStore(AccountFileIo io);

  // What the file holds. A file that cannot be read just now answers what
  // was known before and is read again next time.
  std::optional<Account> load();
  // With an account writes the file, with none deletes it. False when the
  // file could not be written (or removed); the cache then keeps what the
  // file still holds.
  bool save(const std::optional<Account>& account);
  // Writes `refreshed` only while the file still holds `from`, so a refresh
  // never overwrites a newer connection or brings back a disconnected
  // account. Answers what the file holds afterwards (none when it is gone).
  // When the file cannot be read or written just now, the refreshed tokens
  // are answered and kept, and the write is tried again on the next load.
  std::optional<Account> save_if_unchanged(const Account& from, const Account& refreshed);
  std::optional<std::int64_t> file_mtime();

 private:
  struct Cached {
    std::optional<Account> account;
    std::optional<std::int64_t> mtime;
  };
  // A refresh not yet on disk.
  struct PendingRefresh {
    Account from;
    Account refreshed;
  };
  // The file's account as far as it could be read: `read` false when the
  // file is there but could not be read (a missing, undecryptable or
  // unparsable file reads as no account).
  struct FileAccount {
    bool read = true;
    std::optional<Account> account;
  };
  FileAccount read_file_account();
  bool write_file_locked(const std::optional<Account>& account);
  // Writes the refresh over `from`; under both locks. By value: the pending
  // refresh they may come from is replaced on the way.
  std::optional<Account> store_refresh_locked(Account from, Account refreshed);

  AccountFileIo io_;
  std::mutex mutex_;
  Cached cache_;
  std::optional<PendingRefresh> pending_;
};

// This process's store over the settings folder. Never destroyed: detached
// workers may still use it during exit.
AccountStore& account_store();

std::optional<Account> load_account();
// False when the file could not be written (or removed).
bool save_account(const std::optional<Account>& account);
std::optional<std::int64_t> account_file_mtime();

// The first half of a disconnection: the file goes at once. A file that
// could not be removed keeps its account, and then no unlink may be sent:
// the account would come back with a token Kakao has revoked.
struct ForgottenAccount {
  bool removed = false;
  // The access token the file held, for the unlink request; none without an
  // account or a token.
  std::optional<std::string> access_token;
};
ForgottenAccount forget_account(AccountStore& store);
// The second half: asks Kakao to unlink the account of `access_token`; the
// answer is ignored.
void unlink_kakao_account(const HttpCall& http, std::string_view user_api_base, std::string_view access_token);

// Both halves, waiting for the unlink request. False when the file stayed.
bool disconnect_kakao(AccountStore& store, const HttpCall& http, std::string_view user_api_base);
bool disconnect_kakao();

}  // namespace virtak
