// Behaviour that only Windows itself can show: sharing modes, the registry,
// the data-protection API and the environment block.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "base/platform.h"
#include "base/wide_win.h"
#include "core/autostart_win.h"
#include "core/config.h"
#include "support/test_support.h"

namespace virtak {
namespace {

// Members start in declaration order: the temp folder first, then APPDATA pointing at it, and only
// then config_path, which must see the new APPDATA.
class SettingsFolderTest : public ::testing::Test {
 protected:
  test::TempDir appdata;
  test::ScopedEnv env{"APPDATA", appdata.path()};
  std::string path = config_path();
};

TEST_F(SettingsFolderTest, SaveOutlastsAReaderHoldingTheFileBriefly) {
  // The first save makes the file exist so the reader below can open it with OPEN_EXISTING.
  save_config(default_config());
  // Our own readers share read, write and delete access; the rename waits
  // out the moment they hold the file.
  HANDLE reader =
      CreateFileW(to_wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // The handle is closed on another thread after 150 ms while the main thread is already saving.
  std::thread release([reader] {
    Sleep(150);
    CloseHandle(reader);
  });
  Config c = default_config();
  c.max_results = 7;
  save_config(c);
  // Joined before loading so the reader is gone whatever save_config did.
  release.join();
  EXPECT_EQ(load_config().max_results, 7u);
}

TEST_F(SettingsFolderTest, ALockedFileIsNeverOverwritten) {
  Config c = default_config();
  c.max_results = 9;
  save_config(c);
  std::optional<std::string> before = test::read_text(path);
  // Share mode zero admits no other open, so while it lasts the load falls back to defaults and
  // the save path cannot touch the file.
  HANDLE locker = CreateFileW(to_wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(locker, INVALID_HANDLE_VALUE);
  EXPECT_EQ(load_config(), default_config());
  CloseHandle(locker);
  // The same text as before the lock, so nothing was written while or after it was held.
  EXPECT_EQ(test::read_text(path), before);
  EXPECT_EQ(load_config().max_results, 9u);
}

TEST_F(SettingsFolderTest, KeysAreSealedWithTheDataProtectionApi) {
  Config c = default_config();
  c.kakao_key = "rest-key-123";
  // A non-ASCII key with a percent sign must survive sealing and unsealing byte for byte.
  c.datagokr_key = "키%2B";
  save_config(c);
  std::string text = test::read_text(path).value_or("");
  EXPECT_EQ(text.find("rest-key-123"), std::string::npos);
  EXPECT_NE(text.find("\"kakao_key\": \"dpapi:"), std::string::npos);
  Config back = load_config();
  EXPECT_EQ(back.kakao_key, "rest-key-123");
  EXPECT_EQ(back.datagokr_key, "키%2B");
}

TEST(EnvVar, InvalidUnicodeAndEmptyValues) {
  // A lone high surrogate cannot become UTF-8, so the variable reads as absent.
  SetEnvironmentVariableW(L"VIRTAK_TEST_BAD", L"a\xD800z");
  EXPECT_EQ(env_var("VIRTAK_TEST_BAD"), std::nullopt);
  SetEnvironmentVariableW(L"VIRTAK_TEST_BAD", L"");
  // An empty value is present and distinct from an unset variable, which the nullptr below
  // produces.
  EXPECT_EQ(env_var("VIRTAK_TEST_BAD"), std::string());
  SetEnvironmentVariableW(L"VIRTAK_TEST_BAD", L"사진");
  EXPECT_EQ(env_var("VIRTAK_TEST_BAD"), std::string("사진"));
  SetEnvironmentVariableW(L"VIRTAK_TEST_BAD", nullptr);
  EXPECT_EQ(env_var("VIRTAK_TEST_BAD"), std::nullopt);
}

// Works on the current user's real Run key; TearDown deletes the Virtak value whatever a test left
// there.
class RunKeyTest : public ::testing::Test {
 protected:
  static constexpr const wchar_t* kRun = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  void SetUp() override {
    RegCreateKeyExW(HKEY_CURRENT_USER, kRun, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  }
  void TearDown() override {
    RegDeleteValueW(key, L"Virtak");
    RegCloseKey(key);
  }
  bool has(const wchar_t* name) {
    return RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }
  // Four bytes: the wide x and its terminating null, two bytes each.
  void put_string(const wchar_t* name) { RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"x"), 4); }
  HKEY key = nullptr;
};

TEST_F(RunKeyTest, OnWritesTheQuotedPathAndRemovesEarlierNames) {
  put_string(L"Yorrendaile");
  put_string(L"Morvalinte");
  set_autostart(true);
  EXPECT_FALSE(has(L"Yorrendaile"));
  EXPECT_FALSE(has(L"Morvalinte"));
  wchar_t value[1024] = {};
  // RegQueryValueExW takes the buffer size in bytes, here 2048.
  DWORD size = sizeof value, type = 0;
  ASSERT_EQ(RegQueryValueExW(key, L"Virtak", nullptr, &type, reinterpret_cast<BYTE*>(value), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  wchar_t exe[1024] = {};
  GetModuleFileNameW(nullptr, exe, 1024);
  EXPECT_EQ(std::wstring(value), L"\"" + std::wstring(exe) + L"\"");
  EXPECT_TRUE(autostart_registered());

  set_autostart(false);
  // A second switch-off finds no value and must leave the state unchanged.
  set_autostart(false);
  EXPECT_FALSE(has(L"Virtak"));
  EXPECT_FALSE(autostart_registered());
}

TEST_F(RunKeyTest, ANumberIsNotARegistration) {
  DWORD one = 1;
  // Only a string value counts; a DWORD under the same name is not a registration.
  RegSetValueExW(key, L"Virtak", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  EXPECT_FALSE(autostart_registered());
}

}  // namespace
}  // namespace virtak
