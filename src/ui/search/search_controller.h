#pragma once
// What the search bar decides each frame, apart from drawing: reacting to
// summons, configuration changes and close requests, the keys, sending the
// query, taking the worker's rows and the window height. The window code
// draws around it and carries out its requests through SearchHost.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/channel.h"
#include "search/query_message.h"
#include "search/rows.h"

namespace virtak {

inline constexpr float kSearchWidth = 720.0f;
inline constexpr float kBarHeight = 56.0f;
inline constexpr float kResultsHeight = 457.0f;
// How long a key that acts on a row waits for the rows of the text in the
// field; the worker takes a few milliseconds, so only a stuck one reaches it.
inline constexpr double kRowWaitSeconds = 2.0;

// Windows virtual-key codes of the keys the bar takes.
namespace vk {
inline constexpr int kTab = 0x09;
inline constexpr int kReturn = 0x0D;
inline constexpr int kEscape = 0x1B;
inline constexpr int kUp = 0x26;
inline constexpr int kDown = 0x28;
inline constexpr int kOemComma = 0xBC;
}  // namespace vk

struct SearchKeys {
  bool down = false;
  bool up = false;
  bool open = false;
  bool alternative = false;  // Ctrl+Enter
  bool escape = false;
  bool settings = false;  // Ctrl+Comma
};

// Takes this frame's presses of the bar's keys, so the text field never
// sees them. `consume(vk, mods)` counts and removes presses the way
// WindowContext::consume_key does.
SearchKeys take_search_keys(const std::function<int(int vk, unsigned mods)>& consume);

// What the controller asks of the window and the rest of the process.
class SearchHost {
 public:
  virtual ~SearchHost() = default;
  virtual void hide() = 0;
  virtual bool visible() = 0;
  virtual void open_settings() = 0;
  // The width stays kSearchWidth.
  virtual void set_height(float height) = 0;
  virtual void cancel_close() = 0;
  virtual void apply_theme() = 0;
  // Keeps the input that came after this frame's keys away from the field
  // for another frame, which comes within `within` at the latest.
  virtual void hold_input(std::chrono::milliseconds within) = 0;
  // Forgets what was typed and has not reached the field yet.
  virtual void discard_typing() = 0;
  // Carries out a row's action; the bar is already hidden and reset.
  virtual void activate(const ResultItem& item, bool alternative) = 0;
};

struct SearchSignals {
  std::uint64_t summon_count = 0;
  std::uint64_t config_generation = 0;
  bool close_requested = false;
};

class SearchController {
 public:
  SearchController(Sender<QueryMessage> query_tx, std::shared_ptr<SearchOutputSlot> output)
      : query_tx_(std::move(query_tx)), output_(std::move(output)) {}

  // Signals from other threads and the close request, before the frame.
  // True when a new summon was seen (the window then forgets per-summon data).
  bool poll(const SearchSignals& signals, SearchHost& host);
  // Back to the empty bar, forgetting what was typed for it: on every
  // summon, hide and action.
  void reset(SearchHost& host);

  // Before the field: notes focus, and hides on its loss once the window has
  // had it. False: the frame ends here.
  bool check_focus(bool focused, SearchHost& host);

  // After the field has been drawn: sends the query, applies the keys, takes
  // the rows and sets the height. `now` is the frame's time in seconds. The
  // keys that act on a row (arrows, Tab, Enter) act on the rows on screen
  // when they are those of the text in the field; while older ones show, they
  // wait for the worker's, holding the input after them, for at most
  // kRowWaitSeconds. False: the frame ends here. Otherwise rows() stay as they
  // are until the frame ends: whatever empties them ends it.
  bool after_field(const SearchKeys& keys, SearchHost& host, double now);
  const std::vector<ResultRow>& rows() const { return shown_rows; }

  // The list's clicks of this frame. False: the frame ends here.
  bool after_list(std::optional<std::size_t> clicked, std::optional<std::size_t> double_clicked, SearchHost& host);

  // True once after the query was emptied by code: the field must then drop
  // the text it keeps while it is being edited.
  bool take_field_clear() { return std::exchange(clear_field_, false); }

  // The window's state; the field edits query_text directly.
  std::string query_text;
  std::string sent_query;
  std::vector<ResultRow> shown_rows;
  // Off the first row, it follows its item when the rows of the same text
  // are rebuilt.
  std::size_t selected = 0;
  std::uint64_t seen_summon = 0;
  std::uint64_t seen_config_gen = 0;
  float height = kBarHeight;
  bool rows_pending = false;
  bool scroll_to_selected = false;
  bool want_focus = true;
  bool had_focus = false;

 private:
  struct Waiting {
    SearchKeys keys;  // only those that act on a row
    double until = 0;
  };

  void send_query();
  void take_rows();
  bool rows_current() const;
  // The waiting keys, once the rows shown are the text's. False: the frame
  // ends here.
  bool apply_waiting_keys(SearchHost& host);
  // Arrows, Tab and Enter on shown_rows. False: the frame ends here.
  bool apply_row_keys(const SearchKeys& keys, SearchHost& host);
  void activate(ResultItem item, bool alternative, SearchHost& host);

  Sender<QueryMessage> query_tx_;
  std::shared_ptr<SearchOutputSlot> output_;
  // Where shown_rows came from: the slot's version they were copied from
  // and the trimmed text they belong to; none after they were emptied.
  struct Taken {
    std::uint64_t version = 0;
    std::string query;
  };
  std::optional<Taken> taken_;
  std::optional<Waiting> waiting_;
  bool clear_field_ = false;
};

// Alpha (40 to 215) of spinner spoke `spoke` (0 to 7) at input time `t`
// seconds: the spoke just behind the moving head is the most opaque.
int spinner_alpha(int spoke, double t);

}  // namespace virtak
