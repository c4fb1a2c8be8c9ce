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
  query_text.clear();
  sent_query.clear();
  shown_rows.clear();
  taken_version_.reset();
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

void SearchController::send_query() {
  if (query_text == sent_query) return;
  sent_query = query_text;
  selected = 0;
  // A worker that is gone leaves the old rows on screen.
  query_tx_.send({query_text});
}

void SearchController::take_rows() {
  std::string_view wanted = trim(query_text);
  if (wanted.empty()) {
    shown_rows.clear();
    rows_pending = false;
    taken_version_.reset();
    return;
  }
  // Read before the rows: a replace in between only costs another copy.
  const std::uint64_t version = output_->version();
  if (taken_version_ == version) return;  // the rows shown are already these
  output_->read([&](const SearchOutput& out) {
    // Rows of another query stay away until the worker catches up.
    if (trim(out.query) != wanted) return;
    std::size_t before = shown_rows.size();
    shown_rows = out.rows;
    rows_pending = out.online_pending;
    taken_version_ = version;
    if (shown_rows.size() != before && selected >= shown_rows.size()) selected = 0;
  });
}

bool SearchController::after_field(const SearchKeys& keys, SearchHost& host) {
  send_query();
  take_rows();
  if (!shown_rows.empty()) selected = std::min(selected, shown_rows.size() - 1);

  if (keys.settings) {
    reset(host);
    host.hide();
    host.open_settings();
    return false;
  }
  if (keys.escape) {
    if (!query_text.empty()) {
      query_text.clear();
      clear_field_ = true;
    } else {
      reset(host);
      host.hide();
      return false;
    }
  }
  if (!shown_rows.empty()) {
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
      // A copy: the activation empties the rows.
      ResultItem item = shown_rows[selected].item;
      host.activate(item, keys.alternative);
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

bool SearchController::after_list(std::optional<std::size_t> clicked, std::optional<std::size_t> double_clicked,
                                  SearchHost& host) {
  scroll_to_selected = false;
  if (clicked && *clicked < shown_rows.size()) selected = *clicked;
  if (double_clicked && *double_clicked < shown_rows.size()) {
    ResultItem item = shown_rows[*double_clicked].item;
    host.activate(item, false);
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
