// The preview pane drawn for every kind of row from hand-made records, into
// a real ImGui draw list (ImGui's own font stands in for the system's).
#include "ui/search/preview_pane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/currencies.h"
#include "ui/common/fonts.h"

namespace virtak {
namespace {

using test::kKrw;
using test::kUsd;

class PreviewPane : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    std::vector<FontSet::Baked> baked;
    for (const FontSizeSpec& spec : kFontSizes) {
      ImFontConfig cfg;
      cfg.SizePixels = spec.size;
      // Latin-1 only in the regular sizes of the result list; ASCII elsewhere.
      static const ImWchar kAscii[] = {0x20, 0x7E, 0}, kLatin1[] = {0x20, 0xFF, 0};
      const bool list = !spec.semibold && (spec.size == 22 || spec.size == 14 || spec.size == 12 || spec.size == 11.5f);
      cfg.GlyphRanges = list ? kLatin1 : kAscii;
      baked.push_back({spec, io.Fonts->AddFontDefault(&cfg)});
    }
    ASSERT_TRUE(io.Fonts->Build());
    install_ui_fonts(FontSet(std::move(baked), 1.0f));
    io.DisplaySize = ImVec2(720, 457);
    ImGui::NewFrame();
    // Text outside the window's clip rectangle would not be drawn at all.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("pane");
    dl_ = ImGui::GetWindowDrawList();

    IndexChunkBuilder b;
    b.add("report.txt", "C:\\docs\\report.txt", category::kOther, true, false);
    b.add_builtin("Virtak 설정", "settings", "::virtak-settings", "");
    chunk_ = b.finish();
    sources_.draw_icon = [this](ImDrawList*, const ResultItem&, const IconRect& r) { icons_.push_back(r); };
    sources_.file_info = [this](const std::string& path) -> std::optional<FileInfo> {
      asked_.push_back(path);
      return FileInfo{2048, "2025년 3월 7일 오후 2:05"};
    };
    sources_.image = [this](const std::string& key) {
      keys_.push_back(key);
      return image_;
    };
  }
  void TearDown() override {
    ImGui::End();
    ImGui::EndFrame();
    install_ui_fonts(FontSet());
    ImGui::DestroyContext(ctx_);
  }

  // Vertices the pane added for `item`.
  int draw(const ResultItem& item) {
    const int before = dl_->VtxBuffer.Size;
    draw_preview_pane(sources_, dl_, kPane, item, search_palette(true, true));
    return dl_->VtxBuffer.Size - before;
  }
  static void expect_square(const IconRect& r, float cx, float cy, float side) {
    EXPECT_FLOAT_EQ(r.centre().x, cx);
    EXPECT_FLOAT_EQ(r.centre().y, cy);
    EXPECT_FLOAT_EQ(r.width(), side);
    EXPECT_FLOAT_EQ(r.height(), side);
  }

  static constexpr PreviewRect kPane{304, 57, 720, 457};  // the list is 304 wide
  ImGuiContext* ctx_ = nullptr;
  ImDrawList* dl_ = nullptr;
  ChunkPtr chunk_;
  PreviewSources sources_;
  std::vector<IconRect> icons_;
  std::vector<std::string> asked_, keys_;
  PreviewImage image_;
};

TEST_F(PreviewPane, EntriesAskForFileDetailsOnlyForFiles) {
  EXPECT_GT(draw(item::Entry{{chunk_, 0}}), 0);
  EXPECT_EQ(asked_, std::vector<std::string>{"C:\\docs\\report.txt"});
  ASSERT_EQ(icons_.size(), 1u);
  expect_square(icons_[0], 512, 57 + 76, 64);

  EXPECT_GT(draw(item::Entry{{chunk_, 1}}), 0);
  EXPECT_EQ(asked_.size(), 1u);  // a built-in command has no file to read
}

TEST_F(PreviewPane, StockChartNeedsThreeValues) {
  auto quote = [](std::vector<double> history) {
    auto q = std::make_shared<QuoteResult>();
    q->name = "Samsung";
    q->price = "70,000";
    q->direction = -1;
    q->history = std::move(history);
    q->details = {{"open", "69,000"}, {"high", "71,000"}, {"low", "68,500"}};
    return item::Stock{q};
  };
  const int without_chart = draw(quote({1, 2}));
  const int with_chart = draw(quote({1, 2, 1.5}));
  EXPECT_GT(with_chart, without_chart);
  EXPECT_EQ(draw(quote({1, 2})), without_chart);
  ASSERT_FALSE(icons_.empty());
  EXPECT_FLOAT_EQ(icons_[0].min.x, 304 + 24);
  EXPECT_FLOAT_EQ(icons_[0].min.y, 57 + 22);
  EXPECT_FLOAT_EQ(icons_[0].width(), 36);
}

TEST_F(PreviewPane, PlaceMapFromItsKeyAndBadgeOnlyForSeveral) {
  PlaceResult p;
  p.place_name = "Gangnam";
  p.road_address_name = "396 Gangnam-daero";
  p.x = 127.0276368;
  p.y = 37.4979502;
  auto one = std::make_shared<const PlaceList>(PlaceList{p});
  auto five = std::make_shared<const PlaceList>(PlaceList(5, p));

  const int single = draw(item::Place{one, 0});
  ASSERT_EQ(keys_.size(), 1u);
  EXPECT_EQ(keys_[0], static_map_key(p, {415, 210}));  // the pane is 416 wide, the map 1 less
  EXPECT_GT(draw(item::Place{five, 1}), single);       // the "2 / 5" pill
  // A failed map says so instead of loading for ever.
  image_.failed = true;
  EXPECT_NE(draw(item::Place{one, 0}), single);
  image_.failed = false;

  // The map texture, once there, covers the area instead of the loading text.
  image_.texture = reinterpret_cast<ImTextureID>(0x1234);
  draw(item::Place{one, 0});
  EXPECT_TRUE(std::any_of(dl_->CmdBuffer.begin(), dl_->CmdBuffer.end(),
                          [&](const ImDrawCmd& c) { return c.TextureId == image_.texture; }));
}

TEST_F(PreviewPane, EveryOtherKindDraws) {
  auto currency = std::make_shared<CurrencyResult>();
  currency->from = &kUsd;
  currency->to = &kKrw;
  currency->amount = 100;
  currency->converted = 135000;
  currency->unit_rate = 1350;
  currency->extra = {{&kUsd, 1}};
  EXPECT_GT(draw(item::Calc{"1+2", "3", "3"}), 0);
  EXPECT_GT(draw(item::Currency{currency}), 0);
  EXPECT_GT(draw(item::WebSearch{"weather", "Google", "https://example.invalid"}), 0);
  EXPECT_TRUE(icons_.empty());  // drawn by the pane itself
  EXPECT_GT(draw(item::Link{{"Stock quotes", "https://example.invalid", "", link_kind::kStock}}), 0);
  ASSERT_EQ(icons_.size(), 1u);
  expect_square(icons_[0], 512, 57 + 84, 56);
}

TEST_F(PreviewPane, PropertyRowsStopBelowTheLimit) {
  const std::vector<PropertyRow> rows(3, PropertyRow{"Size", "2.0 KB"});
  auto drawn = [&](float bottom) {
    const int before = dl_->VtxBuffer.Size;
    draw_property_rows(dl_, 410, 696, 100, bottom, rows, IM_COL32_WHITE, IM_COL32_WHITE);
    return dl_->VtxBuffer.Size - before;
  };
  const int one = drawn(100);  // the first row starts at the limit, the next would be below it
  EXPECT_GT(one, 0);
  EXPECT_EQ(drawn(99), 0);
  EXPECT_EQ(drawn(1000), 3 * one);
  EXPECT_EQ(drawn(119), 2 * one);  // rows are 12 + 7 apart
}

TEST_F(PreviewPane, TextsGoToAFontThatHasTheirCharacters) {
  ImFont* heading = ui_font(17, true);
  EXPECT_EQ(font_for_text("Report", 17, true), heading);
  // Only the list's regular fonts (here: Latin-1) have "é", and fonts made
  // elsewhere take no glyphs.
  ImFont* other = font_for_text("Café", 17, true);
  EXPECT_NE(other, heading);
  EXPECT_NE(other->FindGlyphNoFallback(0xE9), nullptr);
  EXPECT_EQ(other, ui_font(14, false));  // the nearest such size, 14 regular
  // Nothing has it: the font asked for, drawing its fallback glyph.
  EXPECT_EQ(font_for_text("휴가", 17, true), heading);
}

}  // namespace
}  // namespace virtak
