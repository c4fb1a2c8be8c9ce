// Native only: Windows refuses to rename over a file that a reader holds
// open (the writer then retries), while here the reader keeps the file it
// opened, which shows whether an update replaced the file or rewrote it.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "base/platform.h"
#include "core/config.h"
#include "core/status.h"
#include "support/test_support.h"

namespace virtak {
namespace {

// Everything the open file holds now, read from its start.
std::string read_from_start(int fd) {
  std::string out;
  char buf[4096];
  ssize_t n = 0;
  while ((n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(out.size()))) > 0)
    out.append(buf, static_cast<std::size_t>(n));
  return out;
}

TEST(StatusFile, AnUpdateReplacesTheFileWholeAndNeverRewritesItInPlace) {
  test::TempDir appdata;
  test::ScopedEnv env("APPDATA", appdata.path());
  status_set_hotkey_ok(true);
  const std::optional<std::string> before = test::read_text(status_path());
  ASSERT_TRUE(before);
  const int reader = ::open(status_path().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);

  status_set_indexing_root("D:\\사진\\2026년 봄 여행");
  // A reader that opened the file a moment ago still reads the whole record
  // it opened; the next reader gets the new one.
  EXPECT_EQ(read_from_start(reader), *before);
  ::close(reader);
  std::optional<Status> now = load_status();
  ASSERT_TRUE(now);
  EXPECT_EQ(now->indexing_root, "D:\\사진\\2026년 봄 여행");

  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(config_dir())) names.insert(e.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>{"status.json"});
}

}  // namespace
}  // namespace virtak
