#pragma once
// Strict reading of the program's stored JSON records: a byte-order mark, a
// key given twice, trailing garbage or a value of the wrong type or width
// fails the whole read, and no partial record is ever returned.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virtak {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// One JSON value followed only by space, tab, line feed or carriage return.
std::optional<Json> parse_json_strict(std::string_view text);

// Typed reads; each returns false (leaving `out` alone) on a wrong type,
// sign, fraction or width. null is never accepted.
bool read_bool(const Json& j, bool& out);
bool read_u64(const Json& j, std::uint64_t& out);
bool read_u32(const Json& j, std::uint32_t& out);
bool read_i64(const Json& j, std::int64_t& out);
bool read_string(const Json& j, std::string& out);
bool read_string_list(const Json& j, std::vector<std::string>& out);

// One field of a record: its key and how to read its value into the record.
struct JsonField {
  std::string_view key;
  std::function<bool(const Json&)> read;
};

// Reads a record given as an object (unknown keys skipped, missing keys left
// at their defaults) or as an array of its values in field order (missing
// tail left at defaults, extra elements fail).
bool read_record(const Json& j, std::initializer_list<JsonField> fields);

// Serialisation shared by the writers of the stored records.
std::string json_dump_indented(const OrderedJson& j);
std::string json_dump_compact(const OrderedJson& j);

}  // namespace virtak
