#pragma once
// Reading of answers from outside services. They are taken as the services
// send them (a byte-order mark, a key given twice), unlike stored records,
// but their nesting is bounded while parsing: a hostile answer nested
// thousands deep would otherwise overflow the stack of whatever later copies,
// compares or dumps the value, all of which recurse once per level.
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace virtak {

// Arrays and objects nested inside one another, the outermost counted; real
// answers stay below ten.
inline constexpr int kJsonAnswerMaxDepth = 64;

// One JSON value followed only by white space and nested at most
// kJsonAnswerMaxDepth deep; none for anything else.
std::optional<nlohmann::json> parse_json_answer(std::string_view text);

}  // namespace virtak
