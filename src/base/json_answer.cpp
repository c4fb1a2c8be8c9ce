#include "base/json_answer.h"

namespace virtak {

std::optional<nlohmann::json> parse_json_answer(std::string_view text) {
  using nlohmann::json;
  // nlohmann stops at a NUL byte as at the end of the text, so whatever
  // follows one would be taken for nothing; JSON never holds a raw NUL.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  bool too_deep = false;
  // The depth given with a start event counts the containers around it. A
  // refused container is dropped without being built, and the parse goes on
  // without recursing, so the answer is only refused at the end.
  auto bound = [&too_deep](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= kJsonAnswerMaxDepth) {
      too_deep = true;
      return false;
    }
    return true;
  };
  json value = json::parse(text.begin(), text.end(), bound, /*allow_exceptions=*/false);
  if (too_deep || value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace virtak
