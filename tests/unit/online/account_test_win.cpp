// The account file against the real data-protection API and the named lock
// shared with another process (this test program started again).
#include <windows.h>

#include <wincrypt.h>

#include <gtest/gtest.h>

#include <chrono>

#include "base/platform.h"
#include "base/wide_win.h"
#include "online/account.h"
#include "online/account_lock.h"
#include "support/test_support.h"

namespace virtak {
namespace {

using namespace std::chrono_literals;

constexpr char kChildMode[] = "VIRTAK_ACCOUNT_CHILD";
constexpr char kChildDir[] = "VIRTAK_ACCOUNT_CHILD_DIR";

Account sample_account() {
  Account a;
  a.nickname = "라이언";
  a.user_id = 4242;
  a.access_token = "access-secret-token";
  a.refresh_token = "refresh-secret-token";
  a.access_expires_at = 1700021599;
  a.refresh_expires_at = 1705184000;
  a.connected_at = 1700000000;
  return a;
}

std::optional<std::string> unprotect(const std::string& blob) {
  DATA_BLOB in{static_cast<DWORD>(blob.size()), reinterpret_cast<BYTE*>(const_cast<char*>(blob.data()))};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return std::nullopt;
  }
  std::string plain(reinterpret_cast<const char*>(out.pbData), out.cbData);
  LocalFree(out.pbData);
  return plain;
}

TEST(AccountFileWin, SealedWithTheDataProtectionApi) {
  test::TempDir dir;
  const std::string path = dir.file("kakao_account.dat");
  AccountStore writer(account_file_io(dir.path()));
  writer.save(sample_account());

  std::optional<std::string> blob = test::read_text(path);
  ASSERT_TRUE(blob);
  EXPECT_EQ(blob->find("secret-token"), std::string::npos);
  EXPECT_EQ(unprotect(*blob), account_to_json(sample_account()));
  // Only the account file is left, no temporary file.
  EXPECT_FALSE(path_exists(path + "." + std::to_string(GetCurrentProcessId()) + ".tmp"));

  AccountStore reader(account_file_io(dir.path()));
  EXPECT_EQ(reader.load(), sample_account());
  reader.save(std::nullopt);
  EXPECT_FALSE(path_exists(path));
  EXPECT_EQ(writer.load(), std::nullopt);
}

TEST(AccountFileWin, DamagedOrUnsealedFilesReadAsNoAccount) {
  test::TempDir dir;
  const std::string path = dir.file("kakao_account.dat");
  AccountStore(account_file_io(dir.path())).save(sample_account());
  std::optional<std::string> blob = test::read_text(path);
  ASSERT_TRUE(blob && blob->size() > 40);

  std::string flipped = *blob;
  flipped[flipped.size() / 2] ^= 0x5A;
  const std::string damaged[] = {flipped, blob->substr(0, blob->size() - 9), account_to_json(sample_account()), ""};
  for (const std::string& bytes : damaged) {
    test::write_text(path, bytes);
    EXPECT_EQ(AccountStore(account_file_io(dir.path())).load(), std::nullopt);
  }
}

DWORD wait_child(HANDLE process) {
  DWORD code = 1002;
  if (WaitForSingleObject(process, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return code;
}

// A copy of this test program where CreateProcessW can start it: Wine
// cannot start a program from the Unix path it runs this one from.
const std::wstring& child_program() {
  static const test::TempDir dir;  // removed at exit, after every child has ended
  static const std::wstring copy = [] {
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return std::wstring();
    std::wstring from(exe, n);
    // Wine names a program started by its Unix path "unix\..." without the
    // "\\?\" that makes it a path it can open.
    if (from.starts_with(L"unix\\")) from = L"\\\\?\\" + from;
    std::wstring to = to_wide(dir.file("account_child.exe"));
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) return std::wstring();
    return to;
  }();
  return copy;
}

// Starts this test program again running only the child test below; with
// `running` the process is handed back still running.
DWORD run_child(const std::string& mode, const std::string& dir, HANDLE* running = nullptr) {
  test::ScopedEnv child_mode(kChildMode, mode);
  test::ScopedEnv child_dir(kChildDir, dir);
  const std::wstring& exe = child_program();
  if (exe.empty()) return 1000;
  std::wstring command = L"\"" + exe + L"\" --gtest_brief=1 --gtest_filter=AccountFileChild.Run";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Started in its own folder: the test's may be a Unix path it cannot enter.
  const std::wstring folder = exe.substr(0, exe.find_last_of(L'\\'));
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) {
    return 1001;
  }
  CloseHandle(pi.hThread);
  if (running != nullptr) {
    *running = pi.hProcess;
    return STILL_ACTIVE;
  }
  return wait_child(pi.hProcess);
}

// The other process's side; does nothing unless started by run_child.
TEST(AccountFileChild, Run) {
  std::optional<std::string> mode = env_var(kChildMode);
  if (!mode) GTEST_SKIP() << "only as a child process";
  if (*mode == "probe-held") {
    EXPECT_FALSE(lock_account_file(50ms));
  } else if (*mode == "take-and-exit") {
    ASSERT_TRUE(lock_account_file(0ms));
    ExitProcess(0);  // ends holding the lock
  } else if (*mode == "save") {
    AccountStore store(account_file_io(env_var(kChildDir).value_or("")));
    store.save(sample_account());
    EXPECT_EQ(store.load(), sample_account());
  } else {
    FAIL() << "unknown mode " << *mode;
  }
}

TEST(AccountFileLockWin, HeldAcrossProcesses) {
  test::TempDir dir;
  const std::string path = dir.file("kakao_account.dat");
  ASSERT_TRUE(lock_account_file(0ms));
  EXPECT_EQ(run_child("probe-held", dir.path()), 0u);

  // The other process's save waits for the lock: nothing appears while we
  // hold it, the account does once we let go.
  HANDLE saver = nullptr;
  ASSERT_EQ(run_child("save", dir.path(), &saver), STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(saver, 1500), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_FALSE(path_exists(path));
  unlock_account_file();
  EXPECT_EQ(wait_child(saver), 0u);
  EXPECT_EQ(AccountStore(account_file_io(dir.path())).load(), sample_account());
}

TEST(AccountFileLockWin, AProcessEndingWithTheLockDoesNotBlockOthers) {
  test::TempDir dir;
  EXPECT_EQ(run_child("take-and-exit", dir.path()), 0u);
  ASSERT_TRUE(lock_account_file(5000ms));
  unlock_account_file();
}

}  // namespace
}  // namespace virtak
