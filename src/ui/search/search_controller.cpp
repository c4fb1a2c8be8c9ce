#include "ui/search/search_controller.h"

#include <algorithm>
#include <cmath>

#include "base/unicode.h"
#include "ui/common/key_press.h"

namespace virtak {

SearchKeys take_search_keys(const std::function<int(int, unsigned)>& consume) {
  // Each pattern is tested even when an earlier one matched, so no press of
  // these keys is left for the field. Without Shift a pattern also matches a
  // press with Shift, hence Shift+Tab before Tab.
  auto take = [&](int key, unsigned mods) { return consume(key, mods) > 0; };
  SearchKeys keys;
  bool up_arrow = take(vk::kUp, kModNone);
  bool back_tab = take(vk::kTab, kModShift);
  keys.up = up_arrow || back_tab;
  bool down_arrow = take(vk::kDown, kModNone);
  bool tab = take(vk::kTab, kModNone);
  keys.down = down_arrow || tab;
  keys.alternative = take(vk::kReturn, kModCtrl);
  keys.open = take(vk::kReturn, kModNone);
  keys.escape = take(vk::kEscape, kModNone);
  keys.settings = take(vk::kOemComma, kModCtrl);
  return keys;
}

bool SearchController::poll(const SearchSignals& signals, SearchHost& host) {
  bool summoned = false;
  if (signals.summon_count != seen_summon) {
    seen_summon = signals.summon_count;
    reset(host);
    host.apply_theme();
    summoned = true;
  }
  if (signals.config_generation != seen_config_gen) {
    seen_config_gen = signals.config_generation;
    host.apply_theme();
    // The same query again, under the new settings.
    sent_query.clear();
  }
  if (signals.close_requested) {
    host.cancel_close();
    reset(host);
    host.hide();
  }
  return summoned;
}

void SearchController::reset(SearchHost& host) {
  // What was typed for the old search (the rest of a burst after Enter, keys
  // that came while the bar hid) must not start the next one.
  host.discard_typing();
  query_text.clear();
  sent_query.clear();
  shown_rows.clear();
  taken_.reset();
  waiting_.reset();
  selected = 0;
  want_focus = true;
  had_focus = false;
  clear_field_ = true;
  // A search still running writes its rows later; their query no longer
  // matches, so they are never shown.
  output_->replace(SearchOutput{});
  if (height != kBarHeight) {
    height = kBarHeight;
    host.set_height(kBarHeight);
  }
}

bool SearchController::check_focus(bool focused, SearchHost& host) {
  if (focused) {
    had_focus = true;
    return true;
  }
  // Until the focus first arrives after a summon the window stays.
  if (had_focus && host.visible()) {
    reset(host);
    host.hide();
    return false;
  }
  return true;
}

namespace {

// Where a row leads, or what it holds; with its kind and title, what tells
// one item from another in two builds of the rows.
std::string row_target(const ResultItem& item) {
  struct Target {
    std::string operator()(const item::Entry& e) const { return std::string(e.ref.get().path); }
    std::string operator()(const item::Calc& c) const { return c.value; }
    std::string operator()(const item::Currency&) const { return {}; }  // its title says it all
    std::string operator()(const item::Stock& s) const { return s.quote->link; }
    std::string operator()(const item::Place& p) const { return p.place().link; }
    std::string operator()(const item::Link& l) const { return l.link.url; }
    std::string operator()(const item::WebSearch& w) const { return w.url; }
  };
  return std::visit(Target{}, item);
}

bool same_item(const ResultItem& a, const ResultItem& b) {
  return a.index() == b.index() && row_target(a) == row_target(b) && result_title(a) == result_title(b);
}

bool acts_on_a_row(const SearchKeys& k) { return k.down || k.up || k.open || k.alternative; }

}  // namespace

void SearchController::send_query() {
  if (query_text == sent_query) return;
  sent_query = query_text;
  selected = 0;
  // A worker that is gone leaves the old rows on screen.
  query_tx_.send({query_text});
}

void SearchController::take_rows() {
  const std::string_view wanted = trim(query_text);
  if (wanted.empty()) {
    shown_rows.clear();
    rows_pending = false;
    taken_.reset();
    return;
  }
  // Read before the rows: a replace in between only costs another copy.
  const std::uint64_t version = output_->version();
  if (taken_ && taken_->version == version) return;  // the rows shown are already these
  std::optional<std::vector<ResultRow>> rows;
  bool pending = false;
  output_->read([&](const SearchOutput& out) {
    // Rows of another query stay away until the worker catches up.
    if (trim(out.query) != wanted) return;
    rows = out.rows;
    pending = out.online_pending;
  });
  if (!rows) return;
  // The same text rebuilt (an online answer now on top): a selection the
  // user moved off the first row stays on its item, or goes back to the first
  // row when the item is gone. The first row stays selected: the best
  // answer, an online one too, is what Enter takes.
  std::optional<ResultItem> was;
  if (taken_ && taken_->query == wanted && selected > 0 && selected < shown_rows.size()) was = shown_rows[selected].item;
  shown_rows = std::move(*rows);
  rows_pending = pending;
  taken_ = Taken{version, std::string(wanted)};
  selected = 0;
  if (!was) return;
  for (std::size_t i = 0; i < shown_rows.size(); ++i) {
    if (same_item(shown_rows[i].item, *was)) {
      selected = i;
      break;
    }
  }
}

bool SearchController::rows_current() const { return taken_ && taken_->query == trim(query_text); }

bool SearchController::apply_waiting_keys(SearchHost& host) {
  if (!waiting_ || !rows_current()) return true;
  const SearchKeys keys = waiting_->keys;
  waiting_.reset();
  return apply_row_keys(keys, host);
}

bool SearchController::after_field(const SearchKeys& keys, SearchHost& host, double now) {
  send_query();
  if (keys.settings) {
    reset(host);
    host.hide();
    host.open_settings();
    return false;
  }

  // The keys that act on a row act on the rows the user saw, as the last
  // frame drew them, when those belong to the text in the field. Otherwise
  // they wait for the text's rows (while the input after them waits too).
  SearchKeys row_keys =
      waiting_ ? waiting_->keys
               : SearchKeys{.down = keys.down, .up = keys.up, .open = keys.open, .alternative = keys.alternative};
  if (!acts_on_a_row(row_keys) || trim(query_text).empty()) {
    waiting_.reset();
  } else if (!waiting_) {
    waiting_ = Waiting{row_keys, now + kRowWaitSeconds};
  }
  if (!apply_waiting_keys(host)) return false;

  take_rows();
  if (!shown_rows.empty()) selected = std::min(selected, shown_rows.size() - 1);
  if (!apply_waiting_keys(host)) return false;
  if (waiting_) {
    if (now < waiting_->until) {
      // The worker's repaint brings the next frame; the bound one at the latest.
      host.hold_input(
          std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(waiting_->until - now)));
    } else {
      // The rows never came: rather nothing than a row of another text.
      waiting_.reset();
    }
  }

  if (keys.escape) {
    if (!query_text.empty()) {
      query_text.clear();
      clear_field_ = true;
      waiting_.reset();
    } else {
      reset(host);
      host.hide();
      return false;
    }
  }

  float target = shown_rows.empty() ? kBarHeight : kResultsHeight;
  if (std::fabs(target - height) > 0.5f) {
    height = target;
    host.set_height(target);
  }
  return true;
}

bool SearchController::apply_row_keys(const SearchKeys& keys, SearchHost& host) {
  if (shown_rows.empty()) return true;
  std::size_t last = shown_rows.size() - 1;
  if (keys.down) {
    selected = std::min(selected + 1, last);
    scroll_to_selected = true;
  }
  if (keys.up) {
    selected = selected > 0 ? selected - 1 : 0;
    scroll_to_selected = true;
  }
  if (keys.open || keys.alternative) {
    activate(shown_rows[selected].item, keys.alternative, host);
    return false;
  }
  return true;
}

// `item` is a copy: the reset empties the rows.
void SearchController::activate(ResultItem item, bool alternative, SearchHost& host) {
  // Hidden first: the shell may show a message of its own, which must not
  // sit behind the always-on-top bar, and the window must not wait on it.
  reset(host);
  host.hide();
  host.activate(item, alternative);
}

bool SearchController::after_list(std::optional<std::size_t> clicked, std::optional<std::size_t> double_clicked,
                                  SearchHost& host) {
  scroll_to_selected = false;
  if (clicked && *clicked < shown_rows.size()) selected = *clicked;
  if (double_clicked && *double_clicked < shown_rows.size()) {
    activate(shown_rows[*double_clicked].item, false, host);
    return false;
  }
  return true;
}

int spinner_alpha(int spoke, double t) {
  double cycle = t * 1.2;
  int head = static_cast<int>(std::floor((cycle - std::floor(cycle)) * 8.0));
  head = std::clamp(head, 0, 7);
  int d = ((spoke - head) % 8 + 8) % 8;
  return 40 + 25 * d;
}

}  // namespace virtak
