// The updater against the real Windows cryptography and file system. The
// signed fixtures and the stand-in installer come from
// tests/update_fixtures.py, which makes a key pair with openssl for the run
// and names its folder in VIRTAK_UPDATE_FIXTURES; without it those cases skip.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/encoding.h"
#include "base/platform.h"
#include "base/wide_win.h"
#include "support/test_support.h"
#include "update/installer.h"
#include "update/manifest.h"
#include "update/update_crypto.h"

namespace virtak {
namespace {

// Gives the fixture folder named by VIRTAK_UPDATE_FIXTURES, or nothing when the variable is unset.
// Tests that need fixtures skip in that case.
std::optional<std::string> fixtures() { return env_var("VIRTAK_UPDATE_FIXTURES"); }

// Must only be called once fixtures() has a value, since it dereferences it. A missing file is
// recorded as a failure, but the test goes on with an empty text so later checks fail visibly.
std::string fixture(const std::string& name) {
  std::optional<std::string> text = test::read_text(join_path(*fixtures(), name));
  if (!text) ADD_FAILURE() << "missing fixture " << name;
  return text.value_or(std::string());
}

// sha256_digest returns raw 32-byte digests, compared here in hex with the standard values for
// "abc" and for empty input. A 3 MiB input (3 << 20 bytes) must still give 64 hex digits.
TEST(UpdateCng, Sha256) {
  EXPECT_EQ(hex_encode(sha256_digest("abc").value_or("")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex_encode(sha256_digest("").value_or("")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex_encode(sha256_digest(std::string(3 << 20, 'a')).value_or("")).size(), 64u);
}

// ecdsa_p256_verify answers false for any size other than a 64-byte key, a 32-byte digest and a
// 64-byte signature, including all-empty input. It also answers false for correctly sized bytes
// that form no valid point or signature.
TEST(UpdateCng, WrongSizesFailClosed) {
  std::string key(64, '\x01'), digest(32, '\x02'), signature(64, '\x03');
  EXPECT_FALSE(ecdsa_p256_verify(key, digest, signature));  // not a point, not a signature
  EXPECT_FALSE(ecdsa_p256_verify(key.substr(1), digest, signature));
  EXPECT_FALSE(ecdsa_p256_verify(key, digest + "x", signature));
  EXPECT_FALSE(ecdsa_p256_verify(key, digest, signature + "x"));
  EXPECT_FALSE(ecdsa_p256_verify("", "", ""));
}

TEST(UpdateCng, SignedManifests) {
  if (!fixtures()) GTEST_SKIP() << "needs tests/update_fixtures.py";
  std::string key = fixture("key.hex");
  std::string other = fixture("other_key.hex");
  std::string good = fixture("good.txt");
  std::string payload = fixture("payload.json");
  // key.hex holds the public key as 128 hex digits, which is 64 bytes. padded.txt verifies like
  // good.txt. Each refused case changes exactly one thing from a good text.
  ASSERT_EQ(key.size(), 128u);
  EXPECT_EQ(verify_signed_payload(good, key, system_update_crypto()), payload);
  EXPECT_EQ(verify_signed_payload(fixture("padded.txt"), key, system_update_crypto()), payload);

  struct Case {
    const char* what;
    std::string text;
    std::string key;
  } refused[] = {
      {"flipped bit", fixture("flipped.txt"), key},
      {"another key", good, other},
      {"DER signature", fixture("der.txt"), key},
      {"signed over the decoded payload", fixture("decoded.txt"), key},
      {"line break in the signature", fixture("linebreak.txt"), key},
      {"payload changed", fixture("changed.txt"), key},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(verify_signed_payload(c.text, c.key, system_update_crypto()), std::nullopt) << c.what;
  }
}

// TMP and TEMP point at a fresh temporary folder, so the download lands in the subfolder named by
// folder(). Only fetch is replaced: it returns the fixture installer and records the address asked
// for. The rest of system_installer_io runs against the real system.
class UpdateDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fixtures()) GTEST_SKIP() << "needs tests/update_fixtures.py";
    installer = fixture("fake_installer.exe");
    ASSERT_FALSE(installer.empty());
    info.latest = "2.4.0";
    info.url = "https://virtak.app/dl/Virtak_Setup_2.4.0.exe";
    // The expected digest is computed from the fixture itself, so the download matches unless a
    // test changes info.sha256.
    info.sha256 = hex_encode(sha256_digest(installer).value_or(""));
    io = system_installer_io();
    io.fetch = [this](std::string_view address) -> HttpResult {
      fetched = std::string(address);
      return HttpResponse{200, installer};
    };
  }
  std::string folder() const { return join_path(temp.path(), "VirtakUpdate"); }
  // Polls up to 200 times at 100 ms, about 20 seconds. The started installer runs on its own, so
  // its .args file may appear late or empty at first.
  static std::optional<std::string> wait_for_args(const std::string& installer_path) {
    for (int i = 0; i < 200; ++i) {
      std::optional<std::string> args = test::read_text(installer_path + ".args");
      if (args && !args->empty()) return args;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
  }

  test::TempDir temp;
  test::ScopedEnv tmp{"TMP", temp.path()};
  test::ScopedEnv temp_env{"TEMP", temp.path()};
  std::string installer;
  UpdateInfo info;
  InstallerIo io;
  std::string fetched;
};

// The address is still fetched, but on a digest mismatch the download folder is never created.
TEST_F(UpdateDownload, WrongDigestWritesNothing) {
  info.sha256 = std::string(64, '0');
  EXPECT_EQ(download_and_install(info, io), "내려받은 파일이 배포된 파일과 다릅니다. 설치하지 않았습니다.");
  EXPECT_EQ(fetched, info.url);
  EXPECT_FALSE(path_exists(folder()));
}

TEST_F(UpdateDownload, RightDigestWritesAndStartsTheInstallerSilently) {
  ASSERT_EQ(download_and_install(info, io), std::nullopt);
  std::string path = join_path(folder(), "Virtak_Setup_2.4.0.exe");
  EXPECT_EQ(test::read_text(path), installer);
  // The stand-in records its command line beside itself.
  std::optional<std::string> args = wait_for_args(path);
  ASSERT_TRUE(args) << "the installer did not start";
  // The installer's whole command line is its quoted full path followed by the /S switch.
  EXPECT_EQ(*args, "\"" + path + "\" /S");

  // A second install of the same version overwrites the file and starts it again.
  remove_file(path + ".args");
  // Stale bytes at the target show that a second install replaces an existing file instead of
  // keeping it.
  test::write_text(path, "old");
  ASSERT_EQ(download_and_install(info, io), std::nullopt);
  EXPECT_EQ(test::read_text(path), installer);
  EXPECT_TRUE(wait_for_args(path));
}

// While the HeldFile lives, opening for write, deleting and renaming all fail even when the caller
// offers full sharing. The contents stay readable through the holder.
TEST_F(UpdateDownload, AHeldFileCannotBeChangedOrDeleted) {
  std::string path = join_path(temp.path(), "held.exe");
  test::write_text(path, "abc");
  std::uint32_t error = 0;
  std::unique_ptr<HeldFile> held = io.hold(path, error);
  ASSERT_TRUE(held) << error;
  HANDLE w = CreateFileW(to_wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(w, INVALID_HANDLE_VALUE);
  if (w != INVALID_HANDLE_VALUE) CloseHandle(w);
  EXPECT_FALSE(DeleteFileW(to_wide(path).c_str()));
  EXPECT_FALSE(MoveFileW(to_wide(path).c_str(), to_wide(path + ".moved").c_str()));
  EXPECT_EQ(held->contents(), "abc");
  // Releasing the holder lifts the lock, so the delete refused above now succeeds.
  held.reset();
  EXPECT_TRUE(DeleteFileW(to_wide(path).c_str()));
}

}  // namespace
}  // namespace virtak
