/*
 * Checks initial_consonant_key and the entries built by IndexChunkBuilder. Where a name ends the
 * path, it is stored as a byte slice of the path; otherwise it is kept separately. name_lower,
 * initials and lower-cased keywords are derived from it. entry_name falls back to the whole path
 * when the slice does not land on character boundaries.
 */
#include "search/index.h"
#include "base/hangul.h"

#include <gtest/gtest.h>

namespace virtak {
namespace {

// The key lower-cases each character and replaces each Hangul syllable with its initial consonant.
// Characters that are neither are unchanged.
TEST(InitialConsonantKey, Table) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"카카오톡", "ㅋㅋㅇㅌ"},
      {"Windows 터미널", "windows ㅌㅁㄴ"},
      {"까치", "ㄲㅊ"},
      {"Q3 보고서.xlsx", "q3 ㅂㄱㅅ.xlsx"},
      {"힣가", "ㅎㄱ"},  // last and first syllables
      {"ㅋㅋ", "ㅋㅋ"},  // standalone jamo kept
      {"ÀΣ", "àσ"},      // one lower-case character each, no final-sigma context
      {"İ", "i"},        // first character of a longer mapping
  };
  for (const Case& c : cases) EXPECT_EQ(initial_consonant_key(c.in), c.out) << c.in;
}

TEST(IndexEntries, NamesSlicedFromThePathOrKept) {
  IndexChunkBuilder b;
  ASSERT_TRUE(b.add("report.pdf", "C:\\docs\\report.pdf", category::kPdf, true, false));
  ASSERT_TRUE(b.add("data", "C:\\data\\data", category::kFolders, true, false));
  ASSERT_TRUE(b.add("로컬 디스크 (C:)", "C:\\", category::kFolders, true, false));
  ASSERT_TRUE(b.add("Q3 보고서.XLSX", "D:\\Q3 보고서.XLSX", category::kSpreadsheets, true, false));
  ASSERT_TRUE(b.add("", "C:\\x\\", category::kFolders, true, false));
  ASSERT_TRUE(b.add_builtin("메모장", "Notepad EDIT", "notepad.exe", ""));
  ASSERT_TRUE(b.add_builtin("notepad", "", "C:\\notepad", "C:\\icon.exe"));
  ChunkPtr c = b.finish();
  ASSERT_EQ(c->size(), 7u);

  IndexEntry pdf = c->entry(0);
  EXPECT_FALSE(pdf.name);
  // "C:\docs\" is 8 bytes, so the name begins at offset 8.
  EXPECT_EQ(pdf.name_start, 8u);
  EXPECT_EQ(entry_name(pdf), "report.pdf");
  EXPECT_EQ(pdf.name_lower, "report.pdf");
  // Initials are absent when they would equal name_lower, as they do for a name with no Hangul.
  EXPECT_FALSE(pdf.initials);
  EXPECT_FALSE(pdf.keywords);
  EXPECT_TRUE(pdf.is_file);
  EXPECT_EQ(pdf.category, category::kPdf);

  // In "C:\data\data" the name is taken from the end, at offset 8 rather than 3.
  EXPECT_EQ(c->entry(1).name_start, 8u);  // the last occurrence

  IndexEntry root = c->entry(2);
  ASSERT_TRUE(root.name);
  EXPECT_EQ(entry_name(root), "로컬 디스크 (C:)");
  EXPECT_EQ(root.initials, "ㄹㅋ ㄷㅅㅋ (c:)");

  IndexEntry sheet = c->entry(3);
  EXPECT_EQ(entry_name(sheet), "Q3 보고서.XLSX");
  EXPECT_EQ(sheet.name_lower, "q3 보고서.xlsx");
  EXPECT_EQ(sheet.initials, "q3 ㅂㄱㅅ.xlsx");
  EXPECT_EQ(c->name(3), "Q3 보고서.XLSX");

  IndexEntry empty = c->entry(4);
  EXPECT_FALSE(empty.name);
  // "C:\x\" is 5 bytes, so an empty name is a zero-length slice at its end.
  EXPECT_EQ(empty.name_start, 5u);
  EXPECT_EQ(entry_name(empty), "");

  IndexEntry memo = c->entry(5);
  EXPECT_EQ(memo.category, category::kSystem);
  EXPECT_FALSE(memo.is_file);
  // Keywords are stored lower-cased, and an empty icon becomes absent.
  EXPECT_EQ(memo.keywords, "notepad edit");
  EXPECT_FALSE(memo.icon);

  // A built-in keeps its own name even when the name occurs in its target.
  IndexEntry builtin = c->entry(6);
  ASSERT_TRUE(builtin.name);
  EXPECT_EQ(*builtin.name, "notepad");
  EXPECT_EQ(builtin.keywords, "");
  EXPECT_EQ(builtin.icon, "C:\\icon.exe");
}

TEST(IndexEntries, SliceOffCharacterBoundariesGivesThePath) {
  IndexEntry e;
  e.path = "C:\\보고서";
  // "C:\" is 3 bytes and 보 takes 3 bytes in UTF-8, so offset 4 falls inside it.
  e.name_start = 4;  // inside the first syllable
  e.name_len = 3;
  EXPECT_EQ(entry_name(e), e.path);
  e.name_start = 3;
  e.name_len = 40;  // past the end
  EXPECT_EQ(entry_name(e), e.path);
}

}  // namespace
}  // namespace virtak
