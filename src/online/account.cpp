#include "online/account.h"

#include <chrono>
#include <utility>

#include "base/json_strict.h"
#include "base/secret.h"
#include "core/config.h"
#include "endpoints.h"
#include "online/account_lock.h"

namespace virtak {
namespace {

// Held only across local file and data-protection calls, so a longer wait
// means the other process is stuck; giving up then beats hanging a worker.
constexpr std::chrono::milliseconds kLockWait{10000};

class FileLock {
 public:
  explicit FileLock(const AccountFileIo& io) : io_(io), held_(io.lock()) {}
  ~FileLock() {
    if (held_) io_.unlock();
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return held_; }

 private:
  const AccountFileIo& io_;
  bool held_;
};

}  // namespace

std::optional<Account> parse_account_json(std::string_view text) {
  std::optional<Json> j = parse_json_strict(text);
  if (!j || !j->is_object()) return std::nullopt;
  Account a;
  bool ok =
      read_record(*j, {
                          {"nickname", [&](const Json& v) { return read_string(v, a.nickname); }},
                          {"user_id", [&](const Json& v) { return read_i64(v, a.user_id); }},
                          {"access_token", [&](const Json& v) { return read_string(v, a.access_token); }},
                          {"refresh_token", [&](const Json& v) { return read_string(v, a.refresh_token); }},
                          {"access_expires_at", [&](const Json& v) { return read_i64(v, a.access_expires_at); }},
                          {"refresh_expires_at", [&](const Json& v) { return read_i64(v, a.refresh_expires_at); }},
                          {"connected_at", [&](const Json& v) { return read_i64(v, a.connected_at); }},
                      });
  if (!ok) return std::nullopt;
  return a;
}

std::string account_to_json(const Account& a) {
  OrderedJson o;
  o["nickname"] = a.nickname;
  o["user_id"] = a.user_id;
  o["access_token"] = a.access_token;
  o["refresh_token"] = a.refresh_token;
  o["access_expires_at"] = a.access_expires_at;
  o["refresh_expires_at"] = a.refresh_expires_at;
  o["connected_at"] = a.connected_at;
  return json_dump_compact(o);
}

AccountFileIo account_file_io(const std::string& dir) {
  AccountFileIo io;
  io.path = join_path(dir, kAccountFileName);
  // A name per process: the other process's leftovers are never ours to finish.
  io.temp_path = io.path + "." + std::to_string(current_process_id()) + ".tmp";
  io.mtime = [](const std::string& path) { return virtak::file_mtime(path); };
  io.read = [](const std::string& path) { return virtak::read_file(path); };
  io.write = [](const std::string& path, std::string_view data) { return virtak::write_file(path, data); };
  io.replace = [](const std::string& from, const std::string& to) { return replace_file_retrying(from, to); };
  io.remove = [](const std::string& path) { return virtak::remove_file(path); };
  io.create_dir = [dir] { virtak::create_directories(dir); };
  io.protect = [](std::string_view plain) { return system_protector().protect(plain); };
  io.unprotect = [](std::string_view blob) { return system_protector().unprotect(blob); };
  io.lock = [] { return lock_account_file(kLockWait); };
  io.unlock = [] { unlock_account_file(); };
  return io;
}

AccountStore::AccountStore(AccountFileIo io) : io_(std::move(io)) {}

AccountStore::FileAccount AccountStore::read_file_account() {
  FileRead r = io_.read(io_.path);
  if (r.status == ReadStatus::Failed) return {false, std::nullopt};
  if (r.status != ReadStatus::Ok) return {};
  std::optional<std::string> plain = io_.unprotect(r.data);
  if (!plain) return {};
  return {true, parse_account_json(*plain)};
}

bool AccountStore::write_file_locked(const std::optional<Account>& account) {
  if (!account) return io_.remove(io_.path) || !io_.mtime(io_.path);
  io_.create_dir();
  std::optional<std::string> blob = io_.protect(account_to_json(*account));
  if (!blob) return false;  // never the tokens in the clear
  if (io_.write(io_.temp_path, *blob) && io_.replace(io_.temp_path, io_.path)) return true;
  io_.remove(io_.temp_path);
  return false;
}

std::optional<Account> AccountStore::load() {
  std::lock_guard guard(mutex_);
  FileLock lock(io_);
  // The other process is stuck mid-write: what we know beats waiting.
  if (!lock.held()) return pending_ ? std::optional(pending_->refreshed) : cache_.account;
  if (pending_) return store_refresh_locked(pending_->from, pending_->refreshed);
  std::optional<std::int64_t> mtime = io_.mtime(io_.path);
  if (mtime) {
    if (cache_.mtime == mtime) return cache_.account;
    FileAccount current = read_file_account();
    // Held open by someone else for a moment, say: not a reason to forget.
    if (!current.read) return cache_.account;
    cache_ = {std::move(current.account), mtime};
    return cache_.account;
  }
  // No file: drop an account whose file has since been deleted.
  if (!cache_.mtime) return cache_.account;
  cache_ = {};
  return std::nullopt;
}

bool AccountStore::save(const std::optional<Account>& account) {
  std::lock_guard guard(mutex_);
  FileLock lock(io_);
  // Without the lock nothing is written. After a failed write the cache
  // keeps what the file holds, so the window shows what the next start will.
  if (!lock.held() || !write_file_locked(account)) return false;
  cache_ = {account, io_.mtime(io_.path)};
  pending_.reset();
  return true;
}

std::optional<Account> AccountStore::store_refresh_locked(Account from, Account refreshed) {
  // The file itself decides, not the cache: a rewrite within the clock's
  // resolution keeps the modification time.
  std::optional<std::int64_t> mtime = io_.mtime(io_.path);
  FileAccount current = mtime ? read_file_account() : FileAccount{};
  // A refresh may have replaced the refresh token: keep the new tokens until
  // they are on disk.
  if (!current.read) {
    pending_ = PendingRefresh{from, refreshed};
    return refreshed;
  }
  pending_.reset();
  if (current.account != from) {
    cache_ = {std::move(current.account), mtime};
    return cache_.account;
  }
  if (!write_file_locked(refreshed)) {
    pending_ = PendingRefresh{from, refreshed};
    return refreshed;
  }
  cache_ = {refreshed, io_.mtime(io_.path)};
  return refreshed;
}

std::optional<Account> AccountStore::save_if_unchanged(const Account& from, const Account& refreshed) {
  std::lock_guard guard(mutex_);
  // A refresh of tokens still waiting for the disk replaces them, over the
  // account the file held when the first of them came: the file still holds
  // that one, and the older refresh token may no longer be accepted.
  const Account on_disk = pending_ && pending_->refreshed == from ? pending_->from : from;
  FileLock lock(io_);
  if (!lock.held()) {
    pending_ = PendingRefresh{on_disk, refreshed};
    return refreshed;
  }
  return store_refresh_locked(on_disk, refreshed);
}

std::optional<std::int64_t> AccountStore::file_mtime() { return io_.mtime(io_.path); }

AccountStore& account_store() {
  static AccountStore* const store = new AccountStore(account_file_io(config_dir()));
  return *store;
}

std::optional<Account> load_account() { return account_store().load(); }
bool save_account(const std::optional<Account>& account) { return account_store().save(account); }
std::optional<std::int64_t> account_file_mtime() { return account_store().file_mtime(); }

void unlink_kakao_account(const HttpCall& http, std::string_view user_api_base, std::string_view access_token) {
  // Straight to Kakao with the token as it is; whatever answers, the
  // account is forgotten here.
  http(
      "POST", std::string(user_api_base) + "/v1/user/unlink",
      {{"Authorization", "Bearer " + std::string(access_token)}, {"Content-Type", "application/x-www-form-urlencoded"}},
      {});
}

ForgottenAccount forget_account(AccountStore& store) {
  std::optional<Account> account = store.load();
  if (!store.save(std::nullopt)) return {};
  if (!account || account->access_token.empty()) return {true, std::nullopt};
  return {true, std::move(account->access_token)};
}

bool disconnect_kakao(AccountStore& store, const HttpCall& http, std::string_view user_api_base) {
  ForgottenAccount forgotten = forget_account(store);
  if (forgotten.access_token) unlink_kakao_account(http, user_api_base, *forgotten.access_token);
  return forgotten.removed;
}

bool disconnect_kakao() { return disconnect_kakao(account_store(), product_http(), endpoints::kKakaoUserApiBase); }

}  // namespace virtak
