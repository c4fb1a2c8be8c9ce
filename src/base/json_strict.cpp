/*
 * Parses stored records with nlohmann and adds the checks it lacks, then reads typed values and
 * whole records out of the parsed value. parse_json_strict refuses the whole input on any failed
 * check. The typed reads write their output only after their checks pass. read_record hands each
 * value to its field's reader, in the object's key order or the array's element order.
 */
#include "base/json_strict.h"

#include <limits>
#include <set>

namespace virtak {

std::optional<Json> parse_json_strict(std::string_view text) {
  // nlohmann skips a byte-order mark silently; stored records must not have one.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF) {
    return std::nullopt;
  }
  // nlohmann's lexer takes a NUL byte for the end of the input, so "{}" NUL
  // "x" would pass; outside a string a NUL is damage, and inside one it is a
  // raw control character, which JSON refuses as well.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  // nlohmann keeps the last of duplicate keys; track the keys of each open object.
  std::vector<std::set<std::string>> open_objects;
  bool duplicate = false;
  auto callback = [&](int /*depth*/, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        open_objects.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (!open_objects.empty()) open_objects.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!open_objects.empty() && !open_objects.back().insert(parsed.get<std::string>()).second) {
          duplicate = true;
        }
        break;
      default:
        break;
    }
    // Always true, so nothing is dropped from the value; a duplicate only sets the flag, which
    // fails the parse afterwards.
    return true;
  };
  Json j = Json::parse(text.begin(), text.end(), callback, /*allow_exceptions=*/false);
  if (j.is_discarded() || duplicate) return std::nullopt;
  return j;
}

bool read_bool(const Json& j, bool& out) {
  if (!j.is_boolean()) return false;
  out = j.get<bool>();
  return true;
}

bool read_u64(const Json& j, std::uint64_t& out) {
  if (j.is_number_unsigned()) {
    out = j.get<std::uint64_t>();
    return true;
  }
  // A non-negative value may be held as signed, so it is taken through int64. Negative integers
  // and any floating-point number, 1.0 included, fail.
  if (j.is_number_integer() && j.get<std::int64_t>() >= 0) {
    out = static_cast<std::uint64_t>(j.get<std::int64_t>());
    return true;
  }
  return false;
}

bool read_u32(const Json& j, std::uint32_t& out) {
  std::uint64_t v = 0;
  if (!read_u64(j, v) || v > std::numeric_limits<std::uint32_t>::max()) return false;
  out = static_cast<std::uint32_t>(v);
  return true;
}

bool read_i64(const Json& j, std::int64_t& out) {
  if (j.is_number_unsigned()) {
    std::uint64_t v = j.get<std::uint64_t>();
    // Values from 9223372036854775808 up are held unsigned and do not fit.
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    out = static_cast<std::int64_t>(v);
    return true;
  }
  if (j.is_number_integer()) {
    out = j.get<std::int64_t>();
    return true;
  }
  return false;
}

bool read_string(const Json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

bool read_string_list(const Json& j, std::vector<std::string>& out) {
  if (!j.is_array()) return false;
  // Built apart, so out stays unchanged when any element is not a string.
  std::vector<std::string> items;
  items.reserve(j.size());
  for (const Json& e : j) {
    if (!e.is_string()) return false;
    items.push_back(e.get<std::string>());
  }
  out = std::move(items);
  return true;
}

bool read_record(const Json& j, std::initializer_list<JsonField> fields) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      for (const JsonField& f : fields) {
        // The first field with a matching key reads the value; keys that match no field are passed
        // over.
        if (f.key == it.key()) {
          if (!f.read(it.value())) return false;
          break;
        }
      }
    }
    return true;
  }
  if (j.is_array()) {
    // Checked before any field is read, so an over-long array fails without touching the record.
    if (j.size() > fields.size()) return false;
    auto f = fields.begin();
    for (const Json& v : j) {
      if (!f->read(v)) return false;
      ++f;
    }
    return true;
  }
  return false;
}

std::string json_dump_indented(const OrderedJson& j) {
  // replace puts U+FFFD for invalid UTF-8 instead of throwing, and ensure_ascii false keeps other
  // characters as UTF-8.
  return j.dump(2, ' ', false, OrderedJson::error_handler_t::replace);
}

std::string json_dump_compact(const OrderedJson& j) {
  return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace virtak
