/*
 * Checks the pure helpers that decide how one search result row looks: an index entry's extension,
 * category label and icon key, the badge beside each kind of result, the shortened place address
 * and premultiplied colour scaling. Entries are built through IndexChunkBuilder and read back
 * through EntryRef, the same path indexed files take. Most tests are tables whose SCOPED_TRACE
 * names the failing input.
 */
#include "ui/search/result_list.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/search/search_theme.h"

namespace virtak {
namespace {

// One indexed path with its category and the three expected outputs: the lowercased extension, the
// label and the icon key.
struct EntryCase {
  const char* path;
  Category category;
  std::string_view extension;
  std::string_view label;
  std::string_view key;
};

// Builds a chunk holding only this entry and refers to it as entry 0; the returned reference
// carries the finished chunk, so the entry is read after the builder is gone.
EntryRef file_entry(std::string_view path, Category category) {
  IndexChunkBuilder b;
  b.add("name", path, category, true, true);
  return {b.finish(), 0};
}

TEST(ResultListEntry, ExtensionLabelAndIconKey) {
  // The extension is what follows the last dot of the last path part, lowercased. No dot, a
  // leading dot only, a trailing dot or ".." give none, and dots in folder names do not count; a
  // trailing backslash is skipped, so "readme.txt\" gives "txt". Images and apps get their
  // category label over the extension, while a document with an extension is labelled by it. Plain
  // extensions share the key "ext:" plus the extension; files with none, program-like files,
  // drives and network places key on the full path, and other folders on "folder" even with an
  // extension such as "2024".
  const EntryCase cases[] = {
      {"C:\\docs\\README", category::kOther, "", "파일", "C:\\docs\\README"},
      {"C:\\docs\\.bashrc", category::kOther, "", "파일", "C:\\docs\\.bashrc"},
      {"C:\\docs\\notes.", category::kDocuments, "", "문서", "C:\\docs\\notes."},
      {"C:\\docs\\Report.PDF", category::kOther, "pdf", "PDF 파일", "ext:pdf"},
      {"C:\\v1.2\\a.b.DOCX", category::kDocuments, "docx", "DOCX 파일", "ext:docx"},
      {"C:\\문서\\보고서.hwp", category::kDocuments, "hwp", "HWP 파일", "ext:hwp"},
      {"C:\\x.d\\photo.JPG", category::kImages, "jpg", "이미지", "ext:jpg"},
      {"C:\\x.d\\..", category::kOther, "", "파일", "C:\\x.d\\.."},
      {"C:\\x\\readme.txt\\", category::kOther, "txt", "TXT 파일", "ext:txt"},
      // Programs, shortcuts and their kin each carry an icon of their own.
      {"C:\\apps\\Tool.EXE", category::kOther, "exe", "EXE 파일", "C:\\apps\\Tool.EXE"},
      {"C:\\Start\\메모장.lnk", category::kApps, "lnk", "응용 프로그램", "C:\\Start\\메모장.lnk"},
      {"C:\\x\\setup.msi", category::kOther, "msi", "MSI 파일", "C:\\x\\setup.msi"},
      {"C:\\x\\app.appref-ms", category::kApps, "appref-ms", "응용 프로그램", "C:\\x\\app.appref-ms"},
      {"C:\\x\\site.url", category::kOther, "url", "URL 파일", "C:\\x\\site.url"},
      {"C:\\x\\a.ico", category::kImages, "ico", "이미지", "C:\\x\\a.ico"},
      // Drives and network places look different; other folders share one icon.
      {"C:\\", category::kFolders, "", "드라이브 / 네트워크 위치", "C:\\"},
      {"\\\\nas\\share", category::kFolders, "", "드라이브 / 네트워크 위치", "\\\\nas\\share"},
      {"C:\\photos.2024", category::kFolders, "2024", "폴더", "folder"},
      {"C:\\a", category::kFolders, "", "폴더", "folder"},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.path);
    EntryRef ref = file_entry(c.path, c.category);
    IndexEntry e = ref.get();
    EXPECT_EQ(entry_extension(e), c.extension);
    EXPECT_EQ(category_label(e), c.label);
    EXPECT_EQ(icon_key(e), c.key);
  }
}

// A builtin keys its icon on the last argument when set and otherwise on the third, "notepad.exe"
// here, which still yields no extension.
TEST(ResultListEntry, BuiltinsUseTheirIconSourceAndHaveNoExtension) {
  IndexChunkBuilder b;
  b.add_builtin("Virtak 종료", "virtak quit", "::virtak-quit", "C:\\virtak\\Virtak.exe");
  b.add_builtin("메모장", "notepad", "notepad.exe", "");
  ChunkPtr chunk = b.finish();
  IndexEntry quit = chunk->entry(0), notepad = chunk->entry(1);
  EXPECT_EQ(icon_key(quit), "C:\\virtak\\Virtak.exe");
  EXPECT_EQ(category_label(quit), "시스템 도구");
  EXPECT_EQ(entry_extension(notepad), "");
  EXPECT_EQ(icon_key(notepad), "notepad.exe");
}

// Only the direction differs between stock cases; the rate text stays "1.25".
std::shared_ptr<const QuoteResult> quote(std::int8_t direction) {
  return std::make_shared<const QuoteResult>(QuoteResult{.change_rate = "1.25", .direction = direction});
}

// Every kind but stocks has a badge only while the preview is hidden: an entry shows its category
// label, a place the category of the place it points at (index 1 picks the second), a web search
// its engine name. Stocks always show an arrow with the rate and a percent sign, red when rising,
// blue when falling, and a blank with the default tone when flat.
TEST(ResultListBadge, StocksAlwaysOthersOnlyWithoutPreview) {
  const CurrencyInfo usd{"USD", "미국 달러", "달러"};
  auto places = std::make_shared<const PlaceList>(PlaceList{{.category = "카페"}, {.category = "음식점"}});
  const struct {
    ResultItem item;
    RowBadge hidden;  // preview hidden
    RowBadge shown;   // preview shown
  } cases[] = {
      {item::Entry{file_entry("C:\\a\\b.pdf", category::kPdf)}, {"PDF 문서"}, {}},
      {item::Calc{"1+1", "2", "2"}, {"계산기"}, {}},
      {item::Currency{std::make_shared<const CurrencyResult>(CurrencyResult{.from = &usd, .to = &usd})}, {"환율"}, {}},
      {item::Place{places, 1}, {"음식점"}, {}},
      {item::Link{{"t", "https://x", "", link_kind::kPlace}}, {"링크"}, {}},
      {item::WebSearch{"q", "Naver", "https://x"}, {"Naver"}, {}},
      {item::Stock{quote(1)}, {"▲ 1.25%", BadgeTone::Red}, {"▲ 1.25%", BadgeTone::Red}},
      {item::Stock{quote(-1)}, {"▼ 1.25%", BadgeTone::Blue}, {"▼ 1.25%", BadgeTone::Blue}},
      {item::Stock{quote(0)}, {" 1.25%"}, {" 1.25%"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hidden.text);
    RowBadge hidden = row_badge(c.item, false), shown = row_badge(c.item, true);
    EXPECT_EQ(hidden.text, c.hidden.text);
    EXPECT_EQ(hidden.tone, c.hidden.tone);
    EXPECT_EQ(shown.text, c.shown.text);
    EXPECT_EQ(shown.tone, c.shown.tone);
  }
}

// The road address is preferred, the lot address used only when it is empty. With four or more
// blank-separated words the first is dropped and the rest rejoined with single spaces, so tabs and
// doubled blanks vanish; three words come back unchanged, blanks and all.
TEST(ResultListPlace, AddressOfFourOrMoreWordsLosesTheFirst) {
  const struct {
    const char* road;
    const char* lot;
    const char* shown;
  } cases[] = {
      {"서울 중구 세종대로 110", "x", "중구 세종대로 110"},
      {"서울특별시  중구\t세종대로 110 2층", "", "중구 세종대로 110 2층"},
      {"중구  세종대로 110", "x", "중구  세종대로 110"},
      {"", "서울 중구 태평로1가 31", "중구 태평로1가 31"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    PlaceResult p{.road_address_name = c.road, .address_name = c.lot};
    EXPECT_EQ(short_place_address(p), c.shown) << c.road << " / " << c.lot;
  }
}

TEST(ResultListColour, SecondaryOnSelectionIsWhiteAtEightyPercent) {
  // Every channel, alpha included, is scaled: 255 x 0.8 = 204, 95 x 0.8 = 76, and 214 x 0.8 =
  // 171.2 gives 171.
  EXPECT_EQ(scale_premultiplied({255, 255, 255, 255}, 80), (Rgba8{204, 204, 204, 204}));
  EXPECT_EQ(scale_premultiplied({10, 95, 214, 255}, 80), (Rgba8{8, 76, 171, 204}));
}

}  // namespace
}  // namespace virtak
