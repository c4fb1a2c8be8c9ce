#pragma once
// What activating a result row does, decided without touching the system so
// the window code only carries it out. Addresses that came from a network
// answer are opened only when they are web addresses: a crafted answer must
// never make the shell run a local program or another URL scheme.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/shell_open.h"
#include "search/rows.h"

namespace virtak {

enum class ActionKind {
  None,
  Open,      // a local target (index entry, built-in command) through the shell
  OpenWeb,   // a checked web address through the shell
  Reveal,    // the file's folder in Explorer with the file selected
  Copy,      // text to the clipboard (may be empty)
  Settings,  // the settings window
  Quit,
  Reindex,
};

struct ResultAction {
  ActionKind kind = ActionKind::None;
  std::string text;  // target, path or text to copy, by kind
  friend bool operator==(const ResultAction&, const ResultAction&) = default;
};

// The action of Enter (alternative false), Ctrl+Enter (true) or a double
// click (false) on a row.
ResultAction decide_action(const ResultItem& item, bool alternative);

// What carrying out an action takes. The shell can take a network's time-out
// to open a path, so its calls run through `in_background`, never on the
// window's thread.
struct ActionIo {
  std::function<void(std::function<void()> job)> in_background;
  std::function<void(const std::string& target)> open;
  std::function<void(const std::string& path)> reveal;
  std::function<void(const std::string& text)> copy;
  std::function<void()> open_settings;
  std::function<void()> quit;
  std::function<void()> reindex;
};

void carry_out(const ResultAction& action, const ActionIo& io);

}  // namespace virtak
