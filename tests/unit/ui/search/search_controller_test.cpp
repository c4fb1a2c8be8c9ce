/*
 * Drives SearchController frame by frame against a host that records every call and a query
 * channel the test reads, checking which queries go out, which answers are shown, how keys move
 * the selection or act, and when the bar hides. Each frame is check_focus and then after_field;
 * answers arrive through the shared SearchOutputSlot. FakeHost logs calls as strings so tests
 * compare their exact order. The Road fixture swaps hand-made rows for a real SearchWorker over a
 * small index and an online cache, to test keys that come before their rows.
 */
#include "ui/search/search_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "online/online_worker.h"
#include "search/search.h"
#include "ui/common/key_press.h"
#include "ui/search/result_action.h"

namespace virtak {
namespace {

// Short masks for the modifier column of the key tables.
constexpr unsigned C = kModCtrl, S = kModShift, A = kModAlt;

// What a row opens, as the host's record shows it.
std::string target(const ResultItem& item) {
  // Web rows report their url; any other row reports the text of the plain action decide_action
  // picks for it.
  if (const auto* web = std::get_if<item::WebSearch>(&item)) return web->url;
  return decide_action(item, false).text;
}

// Records what the controller asked for, in order.
struct FakeHost : SearchHost {
  std::vector<std::string> calls;
  // visible() reports this and hide() clears it; tests also set it to play a window that is
  // already hidden.
  bool shown = true;
  void hide() override {
    calls.push_back("hide");
    shown = false;
  }
  bool visible() override { return shown; }
  void open_settings() override { calls.push_back("settings"); }
  // Truncated to a whole number, so the log reads "height 457".
  void set_height(float h) override { calls.push_back("height " + std::to_string(static_cast<int>(h))); }
  void cancel_close() override { calls.push_back("cancel"); }
  void apply_theme() override { calls.push_back("theme"); }
  void hold_input(std::chrono::milliseconds) override { calls.push_back("hold"); }
  void discard_typing() override { calls.push_back("discard"); }
  void activate(const ResultItem& item, bool alternative) override {
    calls.push_back(std::string(alternative ? "alt " : "open ") + target(item));
  }
  // Hands over the log and empties it, so each check sees only the calls since the last take.
  std::vector<std::string> take() { return std::exchange(calls, {}); }
};

// A web row named by its url, so shown rows can be told apart.
ResultRow row(std::string url) { return {std::nullopt, item::WebSearch{"q", "Google", std::move(url)}}; }

std::vector<ResultRow> rows(int n) {
  std::vector<ResultRow> out;
  for (int i = 0; i < n; ++i) out.push_back(row("r" + std::to_string(i)));
  return out;
}

// A controller with no worker: the test reads sent queries from the channel's receiving end and
// writes the worker's answers into the output slot itself.
struct Bar {
  std::shared_ptr<SearchOutputSlot> output = std::make_shared<SearchOutputSlot>();
  std::pair<Sender<QueryMessage>, Receiver<QueryMessage>> channel = make_channel<QueryMessage>();
  SearchController c{channel.first, output};
  FakeHost host;

  // One frame from the field on, with the window focused.
  bool frame(SearchKeys keys = {}) { return c.check_focus(true, host) && c.after_field(keys, host, 0); }
  // The user has typed `text` and the worker answered it.
  void answered(const std::string& text, int n, bool pending = false) {
    // Text and answer go in before the frame, so one frame both sends the text and takes its rows.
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

// take_presses marks each press a bar key consumes as taken; the untaken ones gathered into `left`
// are what the text field would still receive.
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

// Tab and the arrows, with Shift or Alt, move the selection, and Down plus Tab in one batch count
// as one move; Shift+Enter opens, Ctrl+Enter takes the alternative action, Ctrl+comma opens
// settings.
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

// A text is sent once when it changes, blanks kept, and repeat frames send nothing. Rows count
// only when their text equals the query after trimming both, so the late answer for "a" is
// dropped. Going from two rows to one gives no new height command; 457 stays.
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

// Three blanks are sent as typed but trim to nothing, so their answer is ignored, the pending flag
// cleared and the bar shrinks to kBarHeight, logged as 56.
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
  // Consumes any earlier clear request, so the later check sees only the one Escape makes.
  b.c.take_field_clear();

  EXPECT_TRUE(b.frame({.escape = true}));
  EXPECT_EQ(b.c.query_text, "");
  EXPECT_TRUE(b.c.take_field_clear());  // the field must drop its own copy
  EXPECT_TRUE(b.host.take().empty());   // still shown, still 457 in this frame
  b.frame();
  EXPECT_TRUE(b.c.shown_rows.empty());
  EXPECT_EQ(b.host.take(), (std::vector<std::string>{"height 56"}));
  EXPECT_EQ(b.sent().back(), "");

  // With the text already empty, Escape hides: the frame returns false after discard and hide, and
  // want_focus is raised for the next showing.
  EXPECT_FALSE(b.frame({.escape = true}));
  EXPECT_EQ(b.host.take(), (std::vector<std::string>{"discard", "hide"}));
  EXPECT_TRUE(b.c.want_focus);
}

// The selection stops at the first and last of three rows. With both keys in one frame, down goes
// first, so from row 2 the clamped down is followed by up to row 1; any move key sets
// scroll_to_selected, even when nothing moves.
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
    // Cleared so the check sees the flag this frame sets.
    b.c.scroll_to_selected = false;
    b.frame(c.keys);
    EXPECT_EQ(b.c.selected, c.to) << c.from;
    EXPECT_TRUE(b.c.scroll_to_selected);
  }
}

// A selection still inside the new rows stays; once outside (row 3 of three) it goes to row 0, not
// to the last row.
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
      // Hidden and reset first: the shell's own messages must not sit behind the bar.
      {3, {.open = true}, {"discard", "height 56", "hide", "open r1"}, false},
      {3, {.alternative = true}, {"discard", "height 56", "hide", "alt r1"}, false},
      {0, {.open = true}, {}, true},
      {3, {.settings = true}, {"discard", "height 56", "hide", "settings"}, false},
  };
  for (const Case& c : cases) {
    Bar b;
    b.answered("q", c.rows);
    // Row 1, so activation is seen to follow the selection rather than the first row.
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
  // A first argument alone selects that row and clears scroll_to_selected; giving the second too
  // activates row 1 as Enter would and ends the frame.
  EXPECT_TRUE(b.c.after_list(2, std::nullopt, b.host));
  EXPECT_EQ(b.c.selected, 2u);
  EXPECT_FALSE(b.c.scroll_to_selected);
  EXPECT_FALSE(b.c.after_list(1, 1, b.host));
  EXPECT_EQ(b.host.take(), (std::vector<std::string>{"discard", "height 56", "hide", "open r1"}));
}

TEST(SearchController, SummonResetsConfigChangeResendsCloseHides) {
  Bar b;
  b.answered("memo", 3);
  b.c.selected = 2;
  b.host.take();
  b.sent();

  // Summon acts when summon_count changes: discard, shrink and theme, with text, rows, selection
  // and the output slot cleared, want_focus raised and had_focus dropped. The same count again
  // does nothing and returns false.
  EXPECT_TRUE(b.c.poll({.summon_count = 1}, b.host));
  EXPECT_EQ(b.host.take(), (std::vector<std::string>{"discard", "height 56", "theme"}));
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
  // A new config_generation only reapplies the theme, yet the next frame resends the unchanged
  // "memo".
  b.c.poll({.summon_count = 1, .config_generation = 7}, b.host);
  EXPECT_EQ(b.host.take(), (std::vector<std::string>{"theme"}));
  b.frame();
  EXPECT_EQ(b.sent(), (std::vector<std::string>{"memo", "memo"}));

  b.c.poll({.summon_count = 1, .config_generation = 7, .close_requested = true}, b.host);
  EXPECT_EQ(b.host.take(), (std::vector<std::string>{"cancel", "discard", "hide"}));
  EXPECT_EQ(b.c.query_text, "");
}

// check_focus hides only after it has seen focus: the first unfocused call does nothing, a hidden
// window is left alone, and a shown one gets discard and hide, an empty text and false.
TEST(SearchController, FocusLossHidesOnlyAfterTheWindowHadFocus) {
  Bar b;
  EXPECT_TRUE(b.c.check_focus(false, b.host));  // the focus has not arrived yet
  EXPECT_TRUE(b.c.check_focus(true, b.host));
  b.host.shown = false;
  EXPECT_TRUE(b.c.check_focus(false, b.host));  // already hidden: nothing to do
  b.host.shown = true;
  b.c.query_text = "x";
  EXPECT_FALSE(b.c.check_focus(false, b.host));
  EXPECT_EQ(b.host.take(), (std::vector<std::string>{"discard", "hide"}));
  EXPECT_EQ(b.c.query_text, "");
  EXPECT_TRUE(b.c.check_focus(false, b.host));
}

TEST(SearchController, SendFailureKeepsTheOldRows) {
  Bar b;
  b.answered("q", 2);
  // A default Receiver replaces the worker's end, so sends fail; sent_query still moves to "qq"
  // and the rows of "q" stay.
  b.channel.second = Receiver<QueryMessage>();  // the worker is gone
  b.c.query_text = "qq";
  EXPECT_TRUE(b.frame());
  EXPECT_EQ(b.c.sent_query, "qq");
  EXPECT_EQ(b.c.shown_rows.size(), 2u);
}

// The bar over a real search worker that answers only when a case says so,
// on a few files, with online answers a case puts in the cache.
struct Road {
  Road() {
    IndexChunkBuilder b;
    for (const char* name : {"memo a.txt", "memo b.txt", "메모.txt", "메모장.txt", "plan.txt", "plan budget.xlsx"}) {
      b.add(name, std::string("C:\\f\\") + name, category::kDocuments, true, false);
    }
    index->publish({b.finish()});
    OnlineHooks hooks;
    hooks.is_candidate = is_online_candidate;
    hooks.cache_get = [this](std::string_view text) -> std::optional<OnlineResults> {
      auto it = cache.find(std::string(text));
      return it == cache.end() ? std::nullopt : std::optional<OnlineResults>(it->second);
    };
    hooks.request = online.first;
    worker.emplace(index, std::make_shared<SharedConfig>(Config{}), output, nullptr, std::move(hooks));
  }
  // The online worker's part: the answer for `text` is cached and the
  // search worker told so.
  void online_answer(const std::string& text) {
    OnlineResults r;
    r.links.push_back({"시세", "https://finance.example/" + text, "", link_kind::kStock});
    cache[text] = r;
    // Queues `text` again behind any typed query, so a later answer() runs it with the cache
    // filled.
    queries.first.send({text, /*refresh=*/true});
  }
  // The search worker's part: it answers what is queued.
  void answer() {
    // At most one queued message per call; the receiver is passed to the worker as well.
    if (std::optional<QueryMessage> m = queries.second.try_recv()) worker->answer(std::move(*m), queries.second);
  }
  std::vector<std::string> asked() {
    std::vector<std::string> out;
    while (auto q = online.second.try_recv()) out.push_back(*q);
    return out;
  }

  SharedIndexPtr index = std::make_shared<SharedIndex>();
  std::shared_ptr<SearchOutputSlot> output = std::make_shared<SearchOutputSlot>();
  std::pair<Sender<QueryMessage>, Receiver<QueryMessage>> queries = make_channel<QueryMessage>();
  std::pair<Sender<std::string>, Receiver<std::string>> online = make_channel<std::string>();
  std::map<std::string, OnlineResults> cache;
  std::optional<SearchWorker> worker;
  SearchController c{queries.first, output};
  FakeHost host;
};

std::string web(const std::string& query) { return web_search_url(Config{}, query); }

// When a key comes in a frame whose text has no rows yet, the bar logs a hold each frame it waits
// and acts once that text's rows arrive, so a Down typed with "plan" moves in plan's rows. The
// wait runs out between 1.9 and 2.1 seconds after the key; the key is then dropped. An online row
// put on top keeps a selection that left the first row on its item, while a first-row selection
// ends on the new top row.
TEST(SearchController, KeysActOnTheRowsOfTheTextInTheField) {
  // One frame each. Before it, the online answer for `online` comes in (when
  // set) and the search worker answers what is queued (when `answer`).
  struct Frame {
    std::string field;  // the text in the field, with what was typed before the keys
    SearchKeys keys = {};
    const char* online = nullptr;
    bool answer = false;
    double at = 0;  // seconds
  };
  struct Case {
    const char* what;
    std::vector<Frame> frames;
    std::vector<std::string> calls;       // holds, hides and actions
    std::vector<std::string> asked = {};  // online requests; checked when given
  } cases[] = {
      {"a word and Enter in one batch",
       {{"wq"}, {"wq", {}, nullptr, true}, {"wqpzjxkd", {.open = true}}, {"wqpzjxkd", {}, nullptr, true}},
       {"hold", "hide", "open " + web("wqpzjxkd")}},
      {"an input method's last syllable and Enter",
       {{"메모"}, {"메모", {}, nullptr, true}, {"메모장", {.open = true}}, {"메모장", {}, nullptr, true}},
       {"hold", "hide", "open C:\\f\\메모장.txt"}},
      {"a paste and Enter into the empty bar",
       {{"kzqjxwvp", {.open = true}}, {"kzqjxwvp", {}, nullptr, true}},
       {"hold", "hide", "open " + web("kzqjxwvp")}},
      {"rows that come late",
       {{"plan"},
        {"plan", {}, nullptr, true},
        {"plan budget", {.open = true}, nullptr, false, 0.0},
        {"plan budget", {}, nullptr, false, 0.5},
        {"plan budget", {}, nullptr, true, 1.0}},
       {"hold", "hold", "hide", "open C:\\f\\plan budget.xlsx"}},
      {"an arrow typed with the text moves in the text's rows",
       {{"zz"},
        {"zz", {}, nullptr, true},
        {"plan", {.down = true}},
        {"plan", {}, nullptr, true},
        {"plan", {.open = true}}},
       {"hold", "hide", "open C:\\f\\plan budget.xlsx"}},
      {"rows that never come: the key is dropped and the input flows again",
       {{"plan"},
        {"plan", {}, nullptr, true},
        {"plan budget", {.open = true}, nullptr, false, 0.0},
        {"plan budget", {}, nullptr, false, 1.9},
        {"plan budget", {}, nullptr, false, 2.1},
        {"plan budget", {}, nullptr, true, 2.2}},
       {"hold", "hold"}},
      {"a selection moved off the first row stays on its item when an online row comes on top",
       {{"memo"},
        {"memo", {}, nullptr, true},
        {"memo", {.down = true}},
        {"memo", {}, "memo", true},
        {"memo", {.open = true}}},
       {"hide", "open C:\\f\\memo b.txt"},
       {"memo"}},
      {"Enter in the frame that takes rebuilt rows acts on the row it saw selected",
       {{"memo"}, {"memo", {}, nullptr, true}, {"memo", {.open = true}, "memo", true}},
       {"hide", "open C:\\f\\memo a.txt"}},
      {"the first row stays selected, so the online answer on top is what Enter takes",
       {{"memo"}, {"memo", {}, nullptr, true}, {"memo", {}, "memo", true}, {"memo", {.open = true}}},
       {"hide", "open https://finance.example/memo"}},
      {"a refresh that comes after a newer text",
       {{"ab"}, {"ab", {}, nullptr, true}, {"abc"}, {"abc", {}, "ab", true}, {"abc", {.open = true}}},
       {"hide", "open " + web("abc")},
       {"ab", "abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Road r;
    for (const Frame& f : c.frames) {
      if (f.online) r.online_answer(f.online);
      if (f.answer) r.answer();
      r.c.query_text = f.field;
      // As in Bar::frame, but each frame's time is passed so a wait can run out.
      if (r.c.check_focus(true, r.host)) r.c.after_field(f.keys, r.host, f.at);
    }
    std::vector<std::string> calls;
    for (const std::string& call : r.host.take()) {
      // Discard and height calls are left out of the comparison.
      if (call == "hold" || call == "hide" || call.starts_with("open ") || call.starts_with("alt ")) {
        calls.push_back(call);
      }
    }
    EXPECT_EQ(calls, c.calls);
    if (!c.asked.empty()) EXPECT_EQ(r.asked(), c.asked);
  }
}

// Spoke i's alpha is 40 + 25 d, d being how many steps i lies after the head modulo 8: the head is
// faintest at 40 and the spoke just behind it, d = 7, brightest at 215.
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
