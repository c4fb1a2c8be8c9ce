#include "ui/settings/settings_fonts.h"

#include <gtest/gtest.h>

#include "base/unicode.h"
#include "ui/settings/general_page.h"
#include "ui/settings/locations_page.h"
#include "ui/settings/settings_app.h"

namespace virtak {
namespace {

bool covers(const ImWchar* ranges, char32_t cp) {
  for (; ranges[0] != 0; ranges += 2) {
    if (cp >= ranges[0] && cp <= ranges[1]) return true;
  }
  return false;
}

TEST(SettingsFonts, SizesWithoutEverySyllableHoldTheTextsTheyShow) {
  // What the window draws at the sizes baked with the program's own Hangul:
  // page titles, section headings, status lines, messages, button labels.
  std::string texts =
      "Virtak Ctrl Alt Shift Win ＋ 폴더 추가 － 제거 ▸ ▾ … · "
      "키보드 모양 검색 드라이브 추가 폴더 색인 온라인 API 연결 이 PC 키보드 사용법 검색 팁 "
      "업데이트와 도움말 만든 곳 데이터 출처 오픈소스 라이선스 버전 2.3.3 Windows 11용 빠른 검색";
  for (SettingsPage page : kSettingsPages) texts += page_title(page);
  texts += kModifierAdvice;
  texts += reindex_message(true) + reindex_message(false);
  Status failed;
  texts += hotkey_status(failed, Hotkey{}, settings_palette(true)).text;
  failed.hotkey_ok = true;
  texts += hotkey_status(failed, Hotkey{}, settings_palette(true)).text;

  bool checked_some = false;
  for (const FontSizeSpec& spec : kSettingsFontSizes) {
    if (spec.glyphs != GlyphSet::Interface) continue;
    checked_some = true;
    const ImWchar* ranges = glyph_ranges(spec.glyphs);
    std::size_t pos = 0;
    char32_t cp = 0;
    while (next_code_point(texts, pos, cp)) EXPECT_TRUE(covers(ranges, cp)) << std::hex << static_cast<unsigned>(cp);
  }
  EXPECT_TRUE(checked_some);
}

TEST(SettingsFonts, TheTextSizesOfTheStyleAreBaked) {
  for (float size : {kBodySize, kButtonSize, kSmallSize, 12.0f, 12.5f}) {
    bool found = false;
    for (const FontSizeSpec& spec : kSettingsFontSizes) found = found || (spec.size == size && !spec.semibold);
    EXPECT_TRUE(found) << size;
  }
}

}  // namespace
}  // namespace virtak
