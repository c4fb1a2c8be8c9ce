#pragma once
// What activating a result row does, decided without touching the system so
// the window code only carries it out. Addresses that came from a network
// answer are opened only when they are web addresses: a crafted answer must
// never make the shell run a local program or another URL scheme.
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

}  // namespace virtak
