// Test-only probe of the sealed Kakao account file and keys, run in the
// test's Wine prefix beside the product: both are sealed for the prefix's
// user, so only a program inside the prefix can read or write them. Uses the
// product's own store (its cache, the lock and the data-protection API).
//
//   account_probe read         prints the account of kakao_account.dat as its
//                              compact JSON, or null when there is none
//   account_probe write JSON   saves the account JSON (ASCII; the file's own
//                              reading rules) as kakao_account.dat
//   account_probe seal TEXT    prints TEXT sealed as config.json stores a key
//   account_probe keys         prints config.json's two service keys as the
//                              program reads them (unsealed) and how the
//                              file read, as JSON
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/secret.h"
#include "base/wide_win.h"
#include "core/config.h"
#include "core/config_file.h"
#include "online/account.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: account_probe read | write JSON | seal TEXT | keys\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return usage();
  const std::wstring command = argv[1];
  if (command == L"read" && argc == 2) {
    std::optional<virtak::Account> account = virtak::load_account();
    std::printf("%s\n", account ? virtak::account_to_json(*account).c_str() : "null");
    return 0;
  }
  if (command == L"write" && argc == 3) {
    std::optional<virtak::Account> account = virtak::parse_account_json(virtak::from_wide(argv[2]));
    if (!account) {
      std::fprintf(stderr, "not an account record\n");
      return 1;
    }
    virtak::save_account(account);
    // The store is silent about failures: read the file back to be sure.
    virtak::AccountStore fresh(virtak::account_file_io(virtak::config_dir()));
    return fresh.load() == account ? 0 : 1;
  }
  if (command == L"seal" && argc == 3) {
    const std::string sealed =
        virtak::seal_secret(virtak::from_wide(argv[2]), virtak::system_protector()).value_or(std::string());
    if (sealed.empty()) return 1;
    std::printf("%s\n", sealed.c_str());
    return 0;
  }
  if (command == L"keys" && argc == 2) {
    // Through the program's own reader, so sealed values come back as typed.
    const virtak::ConfigFileRead read = virtak::config_file_io().read();
    const char* states[] = {"parsed", "missing", "not text", "damaged", "busy"};
    const nlohmann::json out = {{"state", states[static_cast<int>(read.state)]},
                                {"kakao_key", read.config.kakao_key},
                                {"datagokr_key", read.config.datagokr_key}};
    std::printf("%s\n", out.dump().c_str());
    return read.state == virtak::ConfigFileState::Parsed ? 0 : 1;
  }
  return usage();
}
