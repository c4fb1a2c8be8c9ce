#include "ui/settings/settings_fonts.h"

#include <gtest/gtest.h>

#include "base/unicode.h"
#include "support/stand_in_fonts.h"
#include "ui/common/glyph_atlas.h"
#include "ui/settings/general_page.h"
#include "ui/settings/locations_page.h"
#include "ui/settings/settings_app.h"

namespace virtak {
namespace {

TEST(SettingsFonts, EverySizeDrawsTheTextsItShows) {
  if (!test::have_stand_in_fonts()) GTEST_SKIP() << "no fonts on this machine";
  // What the window draws: page titles, section headings, status lines,
  // messages, button labels.
  std::string texts =
      "Virtak Ctrl Alt Shift Win ＋ 폴더 추가 － 제거 ▸ ▾ … · "
      "키보드 모양 검색 드라이브 추가 폴더 색인 온라인 API 연결 이 PC 키보드 사용법 검색 팁 "
      "업데이트와 도움말 만든 곳 데이터 출처 오픈소스 라이선스 버전 2.3.3 Windows 11용 빠른 검색";
  // Page titles, advice and messages are added from the helpers themselves, so a changed text is
  // covered without editing this string.
  for (SettingsPage page : kSettingsPages) texts += page_title(page);
  texts += kModifierAdvice;
  texts += reindex_message(true) + reindex_message(false);
  Status failed;
  // A default Status is a failed registration. Setting hotkey_ok adds the success line too.
  texts += hotkey_status(failed, Hotkey{}, settings_palette(true)).text;
  failed.hotkey_ok = true;
  texts += hotkey_status(failed, Hotkey{}, settings_palette(true)).text;

  // The context is made before the atlas, and it is destroyed only after the inner scope has ended
  // the atlas's lifetime.
  ImGuiContext* ctx = ImGui::CreateContext();
  {
    const SystemFonts fonts = load_system_fonts("F", test::stand_in_fonts_folder());
    GlyphAtlas atlas(fonts, kSettingsFontSizes, 1.0f, TextureLimits{16384, false, true});
    for (const FontSizeSpec& spec : kSettingsFontSizes) {
      ImFont* font = atlas.fonts().get(spec.size, spec.semibold);
      atlas.add_glyphs(font, texts);
      std::size_t pos = 0;
      char32_t cp = 0;
      // next_code_point walks the UTF-8 text. FindGlyphNoFallback returns null for any code point
      // that was not baked.
      while (next_code_point(texts, pos, cp)) {
        EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(cp)), nullptr)
            << spec.size << " " << std::hex << static_cast<unsigned>(cp);
      }
    }
  }
  ImGui::DestroyContext(ctx);
}

TEST(SettingsFonts, TheTextSizesOfTheStyleAreBaked) {
  for (float size : {kBodySize, kButtonSize, kSmallSize, 12.0f, 12.5f}) {
    bool found = false;
    // Only a regular face counts; a semibold face of the same size does not.
    for (const FontSizeSpec& spec : kSettingsFontSizes) found = found || (spec.size == size && !spec.semibold);
    EXPECT_TRUE(found) << size;
  }
}

}  // namespace
}  // namespace virtak
