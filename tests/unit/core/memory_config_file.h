#pragma once
// config.json in memory as both processes see it: its text, which file it is
// and when it was written, the copy kept beside it, the lock between the two
// processes, and what another program does to it meanwhile.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/secret.h"
#include "core/config.h"
#include "core/config_file.h"

namespace virtak::test {

// A key sealed on another machine or for another user: it cannot be opened here.
inline constexpr const char* kSealedElsewhere = "dpapi:c2VhbGVkIG9uIGFub3RoZXIgbWFjaGluZQ==";

struct MemoryConfigFile {
  std::optional<std::string> text;
  bool held = false;         // open without sharing in another program
  bool write_fails = false;  // the rename is refused
  bool seal_fails = false;   // the data-protection API fails
  bool keep_fails = false;   // the copy beside it cannot be written
  bool other_has_lock = false;
  std::int64_t clock = 1;  // the file system's time stamp; coarse, so saves may share one
  std::uint64_t file_id = 1;
  std::int64_t mtime = 1;
  int writes = 0;
  int reads = 0;
  std::optional<std::string> unreadable;  // config.json.unreadable
  bool lock_taken = false;                // by a writer of this test
  // Runs inside the next read, as another process would at that moment.
  std::function<void()> during_read;
  // The same once the read has the file's bytes: what it does is not in them.
  std::function<void()> after_read;

  // Another program replaces the file through a rename: a new file.
  void replace(std::string new_text) {
    text = std::move(new_text);
    ++file_id;
    mtime = clock;
  }
  void replace(const Config& c) { replace(config_to_json(c)); }

  ConfigFileIo io() {
    ConfigFileIo io;
    io.read = [this] {
      ++reads;
      if (std::function<void()> hook = std::exchange(during_read, nullptr)) hook();
      FileRead r;
      r.status = held ? ReadStatus::Failed : text ? ReadStatus::Ok : ReadStatus::NotFound;
      if (r.status == ReadStatus::Ok) r.data = *text;
      if (std::function<void()> hook = std::exchange(after_read, nullptr)) hook();
      return config_file_read(r);
    };
    io.write = [this](const Config& c, const StoredKeys& kept) {
      std::optional<std::string> t = config_file_text(c, kept, Protector{seal_fails});
      if (!t || write_fails || held) return false;
      replace(std::move(*t));
      ++writes;
      return true;
    };
    io.keep_unreadable = [this](std::string_view bytes) {
      if (keep_fails) return false;
      unreadable = std::string(bytes);
      return true;
    };
    io.lock = [this] {
      if (other_has_lock || lock_taken) return false;
      lock_taken = true;
      return true;
    };
    io.unlock = [this] { lock_taken = false; };
    io.stamp = [this]() -> std::optional<FileStamp> {
      if (!text) return std::nullopt;
      return FileStamp{mtime, text->size(), 0, file_id};
    };
    return io;
  }
  // The record the file holds.
  Config config() const { return parse_config(text.value_or(""), default_config()).value(); }
  // The service keys as the file stores them.
  StoredKeys stored() const {
    StoredKeys keys;
    parse_config(text.value_or(""), default_config(), system_protector(), &keys);
    return keys;
  }

  // The product's sealing, unless it fails.
  struct Protector final : SecretProtector {
    explicit Protector(bool fails) : fails(fails) {}
    std::optional<std::string> protect(std::string_view plain) const override {
      if (fails) return std::nullopt;
      return system_protector().protect(plain);
    }
    std::optional<std::string> unprotect(std::string_view blob) const override {
      return system_protector().unprotect(blob);
    }
    bool fails;
  };
};

}  // namespace virtak::test
