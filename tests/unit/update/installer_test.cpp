/*
 * Tests download_and_install through an InstallerIo of lambdas that log each step. The steps are:
 * fetch the address, compare the body's digest with info.sha256, create the VirtakUpdate folder
 * under temp, write the installer, hold the written file and check it again, then start it with
 * /S. Fixture fields steer each step: answer for the fetch, write_error, hold_error and
 * start_error as nonzero codes, and tamper to alter what lands on disk. The tests check the order
 * of steps, that a bad version, digest or address stops before any step, and which message each
 * failure returns.
 */
#include "update/installer.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "base/encoding.h"
#include "base/platform.h"
#include "update_fakes.h"

namespace virtak {
namespace {

// An in-memory disk: the held file reads whatever `disk` holds at that moment.
class FakeHeld : public HeldFile {
 public:
  // Takes the bytes at hold time; nullopt when the path was never written.
  explicit FakeHeld(std::optional<std::string> data) : data_(std::move(data)) {}
  std::optional<std::string> contents() override { return data_; }

 private:
  std::optional<std::string> data_;
};

class UpdateInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    info.latest = "2.4.0";
    info.url = "https://virtak.app/dl/Virtak_Setup_2.4.0.exe";
    // Set from the default body, so the default answer passes the digest check.
    info.sha256 = hex_encode(test::fake_digest(body));
  }
  InstallerIo io() {
    InstallerIo io;
    io.fetch = [this](std::string_view address) -> HttpResult {
      log.push_back("fetch " + std::string(address));
      return answer;
    };
    // The test digest stands in for SHA-256 on both sides: here and in SetUp.
    io.sha256 = [](std::string_view data) -> std::optional<std::string> { return test::fake_digest(data); };
    io.temp_dir = [this] { return temp; };
    io.create_directories = [this](const std::string& dir) {
      log.push_back("mkdir " + dir);
      return true;
    };
    // A nonzero return is a failure; with tamper, the write succeeds but the file then holds one
    // extra byte.
    io.write = [this](const std::string& path, std::string_view data) -> std::uint32_t {
      log.push_back("write " + path);
      if (write_error) return write_error;
      disk[path] = std::string(data);
      if (tamper) disk[path] += "!";
      return 0;
    };
    // A hold failure fills error and returns null.
    io.hold = [this](const std::string& path, std::uint32_t& error) -> std::unique_ptr<HeldFile> {
      log.push_back("hold " + path);
      if (hold_error) {
        error = hold_error;
        return nullptr;
      }
      auto it = disk.find(path);
      return std::make_unique<FakeHeld>(it == disk.end() ? std::nullopt : std::optional(it->second));
    };
    io.start = [this](const std::string& path, const std::string& command_line) -> std::uint32_t {
      log.push_back("start " + path + " | " + command_line);
      return start_error;
    };
    return io;
  }
  std::optional<std::string> install() { return download_and_install(info, io()); }
  std::string folder() const { return join_path(temp, "VirtakUpdate"); }
  std::string file() const { return join_path(folder(), "Virtak_Setup_2.4.0.exe"); }

  std::string body = "MZ installer bytes";
  UpdateInfo info;
  HttpResult answer = HttpResponse{200, body};
  std::string temp = "T";
  std::uint32_t write_error = 0, hold_error = 0, start_error = 0;
  bool tamper = false;
  std::map<std::string, std::string> disk;
  std::vector<std::string> log;
};

// On success each step runs once in this order, and the command line is the quoted path followed
// by /S.
TEST_F(UpdateInstall, DownloadsChecksWritesAndStarts) {
  EXPECT_EQ(install(), std::nullopt);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "fetch https://virtak.app/dl/Virtak_Setup_2.4.0.exe",
                     "mkdir " + folder(),
                     "write " + file(),
                     "hold " + file(),
                     "start " + file() + " | \"" + file() + "\" /S",
                 }));
  EXPECT_EQ(disk[file()], body);
}

// Rejected before any I/O: a version that is empty, not newer (2.3.3, 2.3.2), or holding path
// separators, a colon, wildcards, quotes, angle or pipe characters, a line break, NUL or DEL; and
// a digest not exactly 64 characters.
TEST_F(UpdateInstall, NothingToInstallWithoutARequest) {
  struct Case {
    std::string latest;
    std::string sha256;
  } cases[] = {
      {"", std::string(64, 'a')},
      {"2.3.3", std::string(64, 'a')},
      {"2.3.2", std::string(64, 'a')},
      {"2.4.0", std::string(63, 'a')},
      {"2.4.0", std::string(65, 'a')},
      {"2.4.0\\..\\..\\x", std::string(64, 'a')},
      {"2.4.0/../x", std::string(64, 'a')},
      {"2.4.0:stream", std::string(64, 'a')},
      {"2.4.*", std::string(64, 'a')},
      {"2.4.0?", std::string(64, 'a')},
      {"2.4.0\"", std::string(64, 'a')},
      {"2.4.0<", std::string(64, 'a')},
      {"2.4.0|", std::string(64, 'a')},
      {"2.4.0\n", std::string(64, 'a')},
      {std::string("2.4.0\0x", 7), std::string(64, 'a')},
      {"2.4.0\x7F", std::string(64, 'a')},
  };
  for (const Case& c : cases) {
    info.latest = c.latest;
    info.sha256 = c.sha256;
    EXPECT_EQ(install(), "설치할 새 버전이 없습니다.") << c.latest;
  }
  EXPECT_TRUE(log.empty());
  // Spaces and parentheses alone are still an installable version.
  EXPECT_TRUE(installable_version("2.4.0 beta (1)"));
}

TEST_F(UpdateInstall, AnAddressOffTheMakersSiteIsNothingToInstall) {
  // update.json can be written by others; its digest matches whatever they serve.
  for (const char* url : {
           "https://update.virtak.app/dl/Virtak_Setup_2.4.0.exe",
           "https://evil.example/Virtak_Setup_2.4.0.exe",
           "https://virtak.app.evil.example/Virtak_Setup_2.4.0.exe",
           "https://virtak.app@evil.example/Virtak_Setup_2.4.0.exe",
           "https://VIRTAK.APP/dl/Virtak_Setup_2.4.0.exe",
           "http://virtak.app/dl/Virtak_Setup_2.4.0.exe",
           "https://virtak.app",
           "file:///C:/Users/Public/Virtak_Setup_2.4.0.exe",
           "\\\\server\\share\\Virtak_Setup_2.4.0.exe",
           "",
       }) {
    info.url = url;
    EXPECT_EQ(install(), "설치할 새 버전이 없습니다.") << url;
  }
  // Nothing fetched, written or started.
  EXPECT_TRUE(log.empty());
  info.url = "https://www.virtak.app/dl/Virtak_Setup_2.4.0.exe";
  EXPECT_EQ(install(), std::nullopt);
}

TEST_F(UpdateInstall, DownloadFailures) {
  struct Case {
    HttpResult answer;
    std::string message;
  } cases[] = {
      {std::string("receive failed (12002)"), "새 버전을 내려받지 못했습니다."},
      {HttpResponse{404, body}, "새 버전을 내려받지 못했습니다 (HTTP 404)."},
      {HttpResponse{200, body + "x"}, "내려받은 파일이 배포된 파일과 다릅니다. 설치하지 않았습니다."},
      {HttpResponse{200, body.substr(1)}, "내려받은 파일이 배포된 파일과 다릅니다. 설치하지 않았습니다."},
  };
  // Each failure stops right after the fetch, so the log holds one line.
  for (const Case& c : cases) {
    // A string answer is a transport error; 404 puts the status in the message; a body one byte
    // longer or shorter fails the digest.
    answer = c.answer;
    log.clear();
    EXPECT_EQ(install(), c.message);
    // Nothing touches the disk, not even the folder.
    EXPECT_EQ(log.size(), 1u);
  }
  // Upper-case letters in a hand-edited record never match.
  answer = HttpResponse{200, body};
  info.sha256 = hex_encode(test::fake_digest(body));
  // hex_encode gives lowercase, and the comparison is case-sensitive, so the same digest in
  // capitals fails.
  for (char& c : info.sha256) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(install(), "내려받은 파일이 배포된 파일과 다릅니다. 설치하지 않았습니다.");
}

TEST_F(UpdateInstall, LocalFailures) {
  write_error = 5;
  EXPECT_EQ(install(), "임시 폴더에 저장하지 못했습니다.");
  write_error = 0;
  // An empty temp directory gives the same message as a failed write.
  temp = "";
  EXPECT_EQ(install(), "임시 폴더에 저장하지 못했습니다.");
  temp = "T";
  // Hold and start failures share one message.
  hold_error = 32;
  EXPECT_EQ(install(), "설치 프로그램을 실행하지 못했습니다.");
  hold_error = 0;
  start_error = 193;
  EXPECT_EQ(install(), "설치 프로그램을 실행하지 못했습니다.");
}

TEST_F(UpdateInstall, WhatStartsIsWhatWasChecked) {
  // The file on disk differs from the download: it is not started.
  tamper = true;
  // The written file fails the second check, so the download's match alone does not let it start.
  EXPECT_EQ(install(), "내려받은 파일이 배포된 파일과 다릅니다. 설치하지 않았습니다.");
  for (const std::string& step : log) EXPECT_FALSE(step.starts_with("start")) << step;
}

TEST(UpdateInstallNames, FileNameAndCommandLine) {
  EXPECT_EQ(installer_file_name("2.4.0"), "Virtak_Setup_2.4.0.exe");
  // Quoting keeps a path with spaces as one argument.
  EXPECT_EQ(installer_command_line("C:\\Users\\홍 길동\\Temp\\VirtakUpdate\\Virtak_Setup_2.4.0.exe"),
            "\"C:\\Users\\홍 길동\\Temp\\VirtakUpdate\\Virtak_Setup_2.4.0.exe\" /S");
  // Given a code, the message helpers return the same text the install path returns.
  EXPECT_EQ(save_failed_message(5), "임시 폴더에 저장하지 못했습니다.");
  EXPECT_EQ(launch_failed_message(2), "설치 프로그램을 실행하지 못했습니다.");
}

}  // namespace
}  // namespace virtak
