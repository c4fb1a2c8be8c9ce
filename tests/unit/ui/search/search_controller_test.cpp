#include "ui/search/search_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/common/key_press.h"

namespace virtak {
namespace {

constexpr unsigned C = kModCtrl, S = kModShift, A = kModAlt;

// Records what the controller asked for, in order.
struct FakeHost : SearchHost {
  std::vector<std::string> calls;
  bool shown = true;
  void hide() override {
    calls.push_back("hide");
    shown = false;
  }
  bool visible() override { return shown; }
  void open_settings() override { calls.push_back("settings"); }
  void set_height(float h) override { calls.push_back("height " + std::to_string(static_cast<int>(h))); }
  void cancel_close() override { calls.push_back("cancel"); }
  void apply_theme() override { calls.push_back("theme"); }
  void activate(const ResultItem& item, bool alternative) override {
    calls.push_back(std::string(alternative ? "alt " : "open ") + std::get<item::WebSearch>(item).url);
  }
  std::vector<std::string> take() { return std::exchange(calls, {}); }
};

ResultRow row(std::string url) { return {std::nullopt, item::WebSearch{"q", "Google", std::move(url)}}; }

std::vector<ResultRow> rows(int n) {
  std::vector<ResultRow> out;
  for (int i = 0; i < n; ++i) out.push_back(row("r" + std::to_string(i)));
  return out;
}

struct Bar {
  std::shared_ptr<SearchOutputSlot> output = std::make_shared<SearchOutputSlot>();
  std::pair<Sender<QueryMessage>, Receiver<QueryMessage>> channel = make_channel<QueryMessage>();
  SearchController c{channel.first, output};
  FakeHost host;

  // One frame from the field on, with the window focused.
  bool frame(SearchKeys keys = {}) { return c.check_focus(true, host) && c.after_field(keys, host); }
  // The user has typed `text` and the worker answered it.
  void answered(const std::string& text, int n, bool pending = false) {
    c.query_text = text;
    output->replace({text, rows(n), pending});
    frame();
  }
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    while (auto q = channel.second.try_recv()) out.push_back(q->text);
    return out;
  }
  std::vector<std::string> shown_urls() const {
    std::vector<std::string> out;
    for (const ResultRow& r : c.shown_rows) out.push_back(std::get<item::WebSearch>(r.item).url);
    return out;
  }
};

SearchKeys keys_of(std::vector<KeyPress> presses, std::vector<KeyPress>* left = nullptr) {
  SearchKeys keys = take_search_keys([&](int vk, unsigned mods) { return take_presses(presses, vk, mods); });
  if (left) {
    left->clear();
    for (const KeyPress& p : presses) {
      if (!p.taken) left->push_back(p);
    }
  }
  return keys;
}

TEST(SearchKeys, EachPatternTakesItsPressesAndNoneReachTheField) {
  struct Case {
    std::vector<KeyPress> presses;
    SearchKeys want;
    std::size_t left;  // presses the field still sees
  } cases[] = {
      {{{vk::kTab, 0}}, {.down = true}, 0},
      {{{vk::kTab, S}}, {.up = true}, 0},
      {{{vk::kDown, S}}, {.down = true}, 0},
      {{{vk::kUp, A}}, {.up = true}, 0},
      {{{vk::kDown, 0}, {vk::kTab, 0}}, {.down = true}, 0},
      {{{vk::kReturn, C}}, {.alternative = true}, 0},
      {{{vk::kReturn, S}}, {.open = true}, 0},
      {{{vk::kEscape, 0}}, {.escape = true}, 0},
      {{{vk::kOemComma, C}}, {.settings = true}, 0},
      // Left to the field: a plain comma types one; Ctrl+Tab and Ctrl+Down are no bar keys.
      {{{vk::kOemComma, 0}}, {}, 1},
      {{{vk::kTab, C}, {vk::kDown, C}}, {}, 2},
  };
  for (const Case& c : cases) {
    std::vector<KeyPress> left;
    SearchKeys got = keys_of(c.presses, &left);
    std::string at = std::to_string(c.presses[0].key) + "/" + std::to_string(c.presses[0].mods);
    EXPECT_EQ(got.down, c.want.down) << at;
    EXPECT_EQ(got.up, c.want.up) << at;
    EXPECT_EQ(got.open, c.want.open) << at;
    EXPECT_EQ(got.alternative, c.want.alternative) << at;
    EXPECT_EQ(got.escape, c.want.escape) << at;
    EXPECT_EQ(got.settings, c.want.settings) << at;
    EXPECT_EQ(left.size(), c.left) << at;
  }
}

TEST(SearchController, SendsEachChangedQueryOnceUntrimmedAndShowsOnlyItsOwnRows) {
  Bar b;
  b.c.query_text = "a";
  b.frame();
  b.c.query_text = "ab ";
  b.frame();
  b.frame();
  EXPECT_EQ(b.sent(), (std::vector<std::string>{"a", "ab "}));

  // The worker's answer to the older query arrives after the user typed on.
  b.output->replace({"a", rows(3), false});
  b.frame();
  EXPECT_TRUE(b.c.shown_rows.empty());
  EXPECT_EQ(b.c.height, kBarHeight);

  // Its own answer counts, whatever the blanks around it.
  b.output->replace({" ab", rows(2), true});
  b.frame();
  EXPECT_EQ(b.c.shown_rows.size(), 2u);
  EXPECT_TRUE(b.c.rows_pending);
  EXPECT_EQ(b.host.take(), (std::vector<std::string>{"height 457"}));

  // Typing on keeps the old rows until the worker catches up.
  b.c.query_text = "abc";
  b.frame();
  EXPECT_EQ(b.c.shown_rows.size(), 2u);
  b.output->replace({"abc", rows(1), false});
  b.frame();
  EXPECT_EQ(b.shown_urls(), (std::vector<std::string>{"r0"}));
  EXPECT_FALSE(b.c.rows_pending);
  EXPECT_TRUE(b.host.take().empty());  // still 457: no new size command
}

TEST(SearchController, BlankQueryIsSentButShowsNoRows) {
  Bar b;
  b.answered("x", 2);
  b.host.take();
  b.c.query_text = "   ";
  b.output->replace({"   ", rows(2), true});
  b.frame();
  EXPECT_EQ(b.sent(), (std::vector<std::string>{"x", "   "}));
  EXPECT_TRUE(b.c.shown_rows.empty());
  EXPECT_FALSE(b.c.rows_pending);
  EXPECT_EQ(b.c.height, kBarHeight);
  EXPECT_EQ(b.host.take(), (std::vector<std::string>{"height 56"}));
}

TEST(SearchController, EscapeClearsTheTextThenHides) {
  Bar b;
  b.answered("memo", 3);
  b.host.take();
  b.c.take_field_clear();

  EXPECT_TRUE(b.frame({.escape = true}));
  EXPECT_EQ(b.c.query_text, "");
  EXPECT_TRUE(b.c.take_field_clear());  // the field must drop its own copy
  EXPECT_TRUE(b.host.take().empty());   // still shown, still 457 in this frame
  b.frame();
  EXPECT_TRUE(b.c.shown_rows.empty());
  EXPECT_EQ(b.host.take(), (std::vector<std::string>{"height 56"}));
  EXPECT_EQ(b.sent().back(), "");

  EXPECT_FALSE(b.frame({.escape = true}));
  EXPECT_EQ(b.host.take(), (std::vector<std::string>{"hide"}));
  EXPECT_TRUE(b.c.want_focus);
}

TEST(SearchController, SelectionMovesWithinTheRows) {
  struct Case {
    std::size_t from;
    SearchKeys keys;
    std::size_t to;
  } cases[] = {
      {0, {.up = true}, 0},
      {0, {.down = true}, 1},
      {2, {.down = true}, 2},
      {2, {.up = true}, 1},
      {2, {.down = true, .up = true}, 1},  // down first, then up
      {0, {.down = true, .up = true}, 0},
  };
  for (const Case& c : cases) {
    Bar b;
    b.answered("q", 3);
    b.c.selected = c.from;
    b.c.scroll_to_selected = false;
    b.frame(c.keys);
    EXPECT_EQ(b.c.selected, c.to) << c.from;
    EXPECT_TRUE(b.c.scroll_to_selected);
  }
}

TEST(SearchController, FewerRowsMoveAnOutOfRangeSelectionToTheTop) {
  Bar b;
  b.answered("q", 5);
  b.c.selected = 3;
  b.output->replace({"q", rows(4), false});
  b.frame();
  EXPECT_EQ(b.c.selected, 3u);
  b.output->replace({"q", rows(3), false});
  b.frame();
  EXPECT_EQ(b.c.selected, 0u);
}

TEST(SearchController, ActionsActivateTheSelectedRowOrOpenSettings) {
  struct Case {
    int rows;
    SearchKeys keys;
    std::vector<std::string> calls;
    bool goes_on;
  } cases[] = {
      {3, {.open = true}, {"open r1"}, false},
      {3, {.alternative = true}, {"alt r1"}, false},
      {0, {.open = true}, {}, true},
      {3, {.settings = true}, {"height 56", "hide", "settings"}, false},
  };
  for (const Case& c : cases) {
    Bar b;
    b.answered("q", c.rows);
    b.c.selected = 1;
    b.host.take();
    EXPECT_EQ(b.frame(c.keys), c.goes_on);
    EXPECT_EQ(b.host.take(), c.calls);
  }
}

TEST(SearchController, ListClicksSelectAndDoubleClicksActivate) {
  Bar b;
  b.answered("q", 3);
  b.host.take();
  b.c.scroll_to_selected = true;
  EXPECT_TRUE(b.c.after_list(2, std::nullopt, b.host));
  EXPECT_EQ(b.c.selected, 2u);
  EXPECT_FALSE(b.c.scroll_to_selected);
  EXPECT_FALSE(b.c.after_list(1, 1, b.host));
  EXPECT_EQ(b.host.take(), (std::vector<std::string>{"open r1"}));
}

TEST(SearchController, SummonResetsConfigChangeResendsCloseHides) {
  Bar b;
  b.answered("memo", 3);
  b.c.selected = 2;
  b.host.take();
  b.sent();

  EXPECT_TRUE(b.c.poll({.summon_count = 1}, b.host));
  EXPECT_EQ(b.host.take(), (std::vector<std::string>{"height 56", "theme"}));
  EXPECT_EQ(b.c.query_text, "");
  EXPECT_TRUE(b.c.shown_rows.empty());
  EXPECT_EQ(b.c.selected, 0u);
  EXPECT_TRUE(b.c.want_focus);
  EXPECT_FALSE(b.c.had_focus);
  EXPECT_TRUE(b.output->snapshot().rows.empty());
  EXPECT_FALSE(b.c.poll({.summon_count = 1}, b.host));
  EXPECT_TRUE(b.host.take().empty());

  b.c.query_text = "memo";
  b.frame();
  b.c.poll({.summon_count = 1, .config_generation = 7}, b.host);
  EXPECT_EQ(b.host.take(), (std::vector<std::string>{"theme"}));
  b.frame();
  EXPECT_EQ(b.sent(), (std::vector<std::string>{"memo", "memo"}));

  b.c.poll({.summon_count = 1, .config_generation = 7, .close_requested = true}, b.host);
  EXPECT_EQ(b.host.take(), (std::vector<std::string>{"cancel", "hide"}));
  EXPECT_EQ(b.c.query_text, "");
}

TEST(SearchController, FocusLossHidesOnlyAfterTheWindowHadFocus) {
  Bar b;
  EXPECT_TRUE(b.c.check_focus(false, b.host));  // the focus has not arrived yet
  EXPECT_TRUE(b.c.check_focus(true, b.host));
  b.host.shown = false;
  EXPECT_TRUE(b.c.check_focus(false, b.host));  // already hidden: nothing to do
  b.host.shown = true;
  b.c.query_text = "x";
  EXPECT_FALSE(b.c.check_focus(false, b.host));
  EXPECT_EQ(b.host.take(), (std::vector<std::string>{"hide"}));
  EXPECT_EQ(b.c.query_text, "");
  EXPECT_TRUE(b.c.check_focus(false, b.host));
}

TEST(SearchController, SendFailureKeepsTheOldRows) {
  Bar b;
  b.answered("q", 2);
  b.channel.second = Receiver<QueryMessage>();  // the worker is gone
  b.c.query_text = "qq";
  EXPECT_TRUE(b.frame());
  EXPECT_EQ(b.c.sent_query, "qq");
  EXPECT_EQ(b.c.shown_rows.size(), 2u);
}

TEST(Spinner, SpokeAlphasTrailTheHead) {
  struct Case {
    double t;
    int head;
  } cases[] = {{0.0, 0}, {0.5, 4}, {0.8, 7}, {0.9, 0}, {10.0 + 0.1 / 1.2, 0}, {1.0, 1}};
  for (const Case& c : cases) {
    for (int i = 0; i < 8; ++i) {
      int d = (i - c.head + 8) % 8;
      EXPECT_EQ(spinner_alpha(i, c.t), 40 + 25 * d) << c.t << " spoke " << i;
    }
    EXPECT_EQ(spinner_alpha(c.head, c.t), 40);
    EXPECT_EQ(spinner_alpha((c.head + 7) % 8, c.t), 215);
  }
}

}  // namespace
}  // namespace virtak
