// The details of real files, folders and missing paths.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/wide_win.h"
#include "support/test_support.h"
#include "ui/search/file_info_win.h"

namespace virtak {
namespace {

TEST(FileInfoWin, FileFolderAndMissingPath) {
  test::TempDir dir;
  const std::string file = dir.file("보고서.txt");
  test::write_text(file, std::string(1500, 'x'));
  // A fixed time, so the text can be checked whatever the time zone.
  HANDLE h = CreateFileW(to_wide(file).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SYSTEMTIME local{2024, 2, 0, 29, 14, 5, 0, 0}, utc{};
  ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
  FILETIME written{};
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &written));
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &written));
  CloseHandle(h);

  const FileInfo info = read_file_info(file);
  EXPECT_EQ(info.size, 1500u);
  EXPECT_EQ(info.modified, "2024년 2월 29일 오후 2:05");

  // A folder on disk: its time, but no size.
  const FileInfo folder = read_file_info(dir.path());
  EXPECT_EQ(folder.size, std::nullopt);
  EXPECT_FALSE(folder.modified.empty());

  EXPECT_EQ(read_file_info(dir.file("missing.txt")), FileInfo{});
}

}  // namespace
}  // namespace virtak
