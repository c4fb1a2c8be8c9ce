/*
 * Turns a result row into a ResultAction and carries one out through the callbacks of ActionIo.
 * decide_action dispatches on the row's kind: index entries open, reveal or run a built-in
 * command; calculations and currencies copy text; quotes, links and web searches open a web
 * address only if is_web_address accepts it, and places do that or copy an address. carry_out maps
 * each action kind to one ActionIo call, sending shell opens and reveals through in_background.
 */
#include "ui/search/result_action.h"

#include <cstdlib>

#include "online/currency.h"

namespace virtak {
namespace {

ResultAction open_web(std::string_view url) {
  // A rejected address yields kind None with empty text, which carry_out ignores.
  if (!is_web_address(url)) return {};
  return {ActionKind::OpenWeb, std::string(url)};
}

ResultAction entry_action(const IndexEntry& entry, bool alternative) {
  if (entry.is_file) {
    if (!alternative) return {ActionKind::Open, std::string(entry.path)};
    // When reveal_parameters gives nothing for the path, Ctrl+Enter does nothing.
    if (!reveal_parameters(entry.path)) return {};
    return {ActionKind::Reveal, std::string(entry.path)};
  }
  // Built-in entries: Ctrl+Enter has nothing to reveal.
  if (alternative) return {};
  // Built-in commands match on their exact path; any other non-file path opens through the shell.
  if (entry.path == "::virtak-quit") return {ActionKind::Quit, {}};
  if (entry.path == "::virtak-reindex") return {ActionKind::Reindex, {}};
  if (entry.path == "::virtak-settings") return {ActionKind::Settings, {}};
  return {ActionKind::Open, std::string(entry.path)};
}

}  // namespace

ResultAction decide_action(const ResultItem& item, bool alternative) {
  struct Decide {
    bool alternative;
    ResultAction operator()(const item::Entry& e) const { return entry_action(e.ref.get(), alternative); }
    ResultAction operator()(const item::Calc& c) const { return {ActionKind::Copy, c.value}; }
    ResultAction operator()(const item::Currency& c) const {
      return {ActionKind::Copy, currency_copy_text(*c.currency)};
    }
    ResultAction operator()(const item::Stock& s) const { return open_web(s.quote->link); }
    ResultAction operator()(const item::Place& p) const {
      // Rows are built with the index inside the list.
      if (p.index >= p.places->size()) std::abort();
      const PlaceResult& place = p.place();
      if (!alternative) return open_web(place.link);
      // The road address when known, else the lot address; both empty copies an empty text.
      return {ActionKind::Copy, place.road_address_name.empty() ? place.address_name : place.road_address_name};
    }
    ResultAction operator()(const item::Link& l) const { return open_web(l.link.url); }
    ResultAction operator()(const item::WebSearch& w) const { return open_web(w.url); }
  };
  return std::visit(Decide{alternative}, item);
}

void carry_out(const ResultAction& action, const ActionIo& io) {
  switch (action.kind) {
    case ActionKind::None:
      break;
    case ActionKind::Open:
    case ActionKind::OpenWeb:
      // The job holds its own copies of the callback and the target, so it still works after
      // carry_out returns.
      io.in_background([open = io.open, target = action.text] { open(target); });
      break;
    case ActionKind::Reveal:
      io.in_background([reveal = io.reveal, path = action.text] { reveal(path); });
      break;
    case ActionKind::Copy:
      io.copy(action.text);
      break;
    case ActionKind::Settings:
      io.open_settings();
      break;
    case ActionKind::Quit:
      // The process ends on the shell window's thread.
      io.quit();
      break;
    case ActionKind::Reindex:
      io.reindex();
      break;
  }
}

}  // namespace virtak
