/*
 * Converts the settings record to and from config.json text and builds the defaults from the
 * environment. parse_config copies the defaults and lets each key's reader overwrite one member,
 * collecting the service keys' file texts on the side; config_file_text writes the same twenty
 * keys back, reusing kept key texts and sealing the rest. Loading first copies the earlier
 * product's file, then reads through read_config_for_use. Saving seals the keys before it creates
 * the folder and replaces the file. web_search_url turns the engine name into a search address.
 */
#include "core/config.h"

#include "base/encoding.h"
#include "base/json_strict.h"
#include "base/platform.h"
#include "base/unicode.h"
#include "core/config_file.h"
#include "endpoints.h"

namespace virtak {

namespace {

// Accepts a plain name or a one-key object whose value is null. Any other shape, or an unknown
// name, fails with out unchanged: "Light" and {"Light": null} both give Light, {"Light": 1} fails.
bool read_theme(const Json& j, Theme& out) {
  auto by_name = [&](std::string_view name) {
    for (Theme t : {Theme::System, Theme::Dark, Theme::Light}) {
      if (theme_name(t) == name) {
        out = t;
        return true;
      }
    }
    return false;
  };
  if (j.is_string()) return by_name(j.get_ref<const std::string&>());
  // The tagged form {"Dark": null} names the variant as its only key.
  if (j.is_object() && j.size() == 1 && j.begin().value().is_null()) return by_name(j.begin().key());
  return false;
}

bool read_hotkey(const Json& j, Hotkey& out) {
  // Filled in a local copy so that out changes only when every field read succeeds.
  Hotkey h = default_hotkey();
  if (!read_record(j, {{"ctrl", [&](const Json& v) { return read_bool(v, h.ctrl); }},
                       {"alt", [&](const Json& v) { return read_bool(v, h.alt); }},
                       {"shift", [&](const Json& v) { return read_bool(v, h.shift); }},
                       {"win", [&](const Json& v) { return read_bool(v, h.win); }},
                       {"key", [&](const Json& v) { return read_string(v, h.key); }}})) {
    return false;
  }
  out = std::move(h);
  return true;
}

bool read_categories(const Json& j, Categories& out) {
  // Starts with every switch on, and out is assigned only after the whole record has been read.
  Categories c;
  auto field = [&](std::size_t i) {
    // i is captured by value because each field needs its own category number; the sixteen calls
    // below must cover 0 to kCategoryCount - 1.
    return JsonField{kCategoryKeys[i], [&c, i](const Json& v) {
                       bool on = true;
                       if (!read_bool(v, on)) return false;
                       c.set(i, on);
                       return true;
                     }};
  };
  if (!read_record(j, {field(0), field(1), field(2), field(3), field(4), field(5), field(6), field(7), field(8),
                       field(9), field(10), field(11), field(12), field(13), field(14), field(15)})) {
    return false;
  }
  out = c;
  return true;
}

// out gets the opened value, while stored keeps the file's text as it was, so config_file_text can
// write it back even when it cannot be opened here.
bool read_secret(const Json& j, std::string& out, std::optional<std::string>& stored, const SecretProtector& secrets) {
  std::string text;
  if (!read_string(j, text)) return false;
  out = open_secret(text, secrets);
  stored = std::move(text);
  return true;
}

}  // namespace

std::string_view theme_name(Theme t) {
  switch (t) {
    case Theme::Dark:
      return "Dark";
    case Theme::Light:
      return "Light";
    // System leaves the switch and reaches the return after it, which also names any value outside
    // the three.
    case Theme::System:
      break;
  }
  return "System";
}

EnvLookup process_env() {
  return [](std::string_view name) { return env_var(name); };
}

Hotkey default_hotkey() { return Hotkey{}; }

std::vector<std::string> default_excluded_folders(const EnvLookup& env) {
  // With SystemDrive "D:" the first entry is "D:\Windows"; when SystemDrive is unset the folders
  // fall under "C:".
  std::string drive = env("SystemDrive").value_or("C:");
  std::vector<std::string> out;
  for (std::string_view name : {"Windows", "Program Files", "Program Files (x86)", "ProgramData", "Recovery",
                                "PerfLogs", "$WinREAgent", "Windows.old", "Intel", "AMD", "NVIDIA"}) {
    out.push_back(drive + "\\" + std::string(name));
  }
  if (auto profile = env("USERPROFILE")) out.push_back(*profile + "\\AppData");
  // Each OneDrive variable that is set and not empty is added only if no entry so far matches it
  // ignoring ASCII case, so two variables naming one folder give one entry.
  for (std::string_view var : {"OneDrive", "OneDriveConsumer", "OneDriveCommercial"}) {
    std::optional<std::string> v = env(var);
    if (!v || v->empty()) continue;
    bool listed = false;
    for (const std::string& e : out) listed = listed || equal_ignoring_ascii_case(e, *v);
    if (!listed) out.push_back(*v);
  }
  return out;
}

Config default_config(const EnvLookup& env) {
  Config c;
  c.excluded_folders = default_excluded_folders(env);
  return c;
}

// Without APPDATA the folder is "Virtak" relative to the working directory.
std::string config_dir(const EnvLookup& env) { return join_path(env("APPDATA").value_or("."), "Virtak"); }

std::string config_path(const EnvLookup& env) { return join_path(config_dir(env), "config.json"); }

std::optional<Config> parse_config(std::string_view text, const Config& defaults, const SecretProtector& secrets,
                                   StoredKeys* stored) {
  std::optional<Json> j = parse_json_strict(text);
  if (!j) return std::nullopt;
  // Keys missing from the file keep their values from this copy of defaults.
  Config c = defaults;
  StoredKeys keys;
  auto secret = [&](const Json& v, std::string& out, std::optional<std::string>& as_stored) {
    return read_secret(v, out, as_stored, secrets);
  };
  bool ok =
      read_record(*j, {{"hotkey", [&](const Json& v) { return read_hotkey(v, c.hotkey); }},
                       {"launch_at_startup", [&](const Json& v) { return read_bool(v, c.launch_at_startup); }},
                       {"theme", [&](const Json& v) { return read_theme(v, c.theme); }},
                       {"blur", [&](const Json& v) { return read_bool(v, c.blur); }},
                       {"show_preview", [&](const Json& v) { return read_bool(v, c.show_preview); }},
                       {"max_results", [&](const Json& v) { return read_u64(v, c.max_results); }},
                       {"web_engine", [&](const Json& v) { return read_string(v, c.web_engine); }},
                       {"online", [&](const Json& v) { return read_bool(v, c.online); }},
                       {"kakao_key", [&](const Json& v) { return secret(v, c.kakao_key, keys.kakao_key); }},
                       {"datagokr_key", [&](const Json& v) { return secret(v, c.datagokr_key, keys.datagokr_key); }},
                       {"categories", [&](const Json& v) { return read_categories(v, c.categories); }},
                       {"index_drives", [&](const Json& v) { return read_bool(v, c.index_drives); }},
                       {"index_network", [&](const Json& v) { return read_bool(v, c.index_network); }},
                       {"index_folders", [&](const Json& v) { return read_string_list(v, c.index_folders); }},
                       {"excluded_folders", [&](const Json& v) { return read_string_list(v, c.excluded_folders); }},
                       {"max_depth", [&](const Json& v) { return read_u64(v, c.max_depth); }},
                       {"network_depth", [&](const Json& v) { return read_u64(v, c.network_depth); }},
                       {"reindex_minutes", [&](const Json& v) { return read_u32(v, c.reindex_minutes); }},
                       {"first_run_done", [&](const Json& v) { return read_bool(v, c.first_run_done); }},
                       {"auto_update", [&](const Json& v) { return read_bool(v, c.auto_update); }}});
  if (!ok) return std::nullopt;
  // The keys are handed over only on success, so a failed parse leaves *stored as it was.
  if (stored != nullptr) *stored = std::move(keys);
  return c;
}

std::optional<std::string> config_file_text(const Config& c, const StoredKeys& kept, const SecretProtector& secrets) {
  // A kept text is written as it stands and nothing is sealed for that key; otherwise the current
  // value is sealed.
  std::optional<std::string> kakao_key = kept.kakao_key ? kept.kakao_key : seal_secret(c.kakao_key, secrets);
  std::optional<std::string> datagokr_key =
      kept.datagokr_key ? kept.datagokr_key : seal_secret(c.datagokr_key, secrets);
  // Returning none here, rather than writing "", keeps a failed seal from wiping a stored key.
  if (!kakao_key || !datagokr_key) return std::nullopt;

  OrderedJson hotkey = OrderedJson::object();
  hotkey["ctrl"] = c.hotkey.ctrl;
  hotkey["alt"] = c.hotkey.alt;
  hotkey["shift"] = c.hotkey.shift;
  hotkey["win"] = c.hotkey.win;
  hotkey["key"] = c.hotkey.key;
  OrderedJson categories = OrderedJson::object();
  // Written under kCategoryKeys in category-number order, the same keys read_categories reads
  // back.
  for (std::size_t i = 0; i < kCategoryCount; ++i) categories[std::string(kCategoryKeys[i])] = c.categories.get(i);

  OrderedJson j = OrderedJson::object();
  j["hotkey"] = std::move(hotkey);
  j["launch_at_startup"] = c.launch_at_startup;
  j["theme"] = std::string(theme_name(c.theme));
  j["blur"] = c.blur;
  j["show_preview"] = c.show_preview;
  j["max_results"] = c.max_results;
  j["web_engine"] = c.web_engine;
  j["online"] = c.online;
  j["kakao_key"] = std::move(*kakao_key);
  j["datagokr_key"] = std::move(*datagokr_key);
  j["categories"] = std::move(categories);
  j["index_drives"] = c.index_drives;
  j["index_network"] = c.index_network;
  j["index_folders"] = c.index_folders;
  j["excluded_folders"] = c.excluded_folders;
  j["max_depth"] = c.max_depth;
  j["network_depth"] = c.network_depth;
  j["reindex_minutes"] = c.reindex_minutes;
  j["first_run_done"] = c.first_run_done;
  j["auto_update"] = c.auto_update;
  return json_dump_indented(j);
}

std::string config_to_json(const Config& c, const SecretProtector& secrets) {
  // A failed seal becomes "" in kept. Because both kept keys are then engaged, config_file_text
  // never seals again and never returns none, so the dereference below always has a value.
  const StoredKeys sealed{seal_secret(c.kakao_key, secrets).value_or(std::string()),
                          seal_secret(c.datagokr_key, secrets).value_or(std::string())};
  return *config_file_text(c, sealed, secrets);
}

// When try_load_config gives none (the file exists but cannot be opened), the defaults from the
// process environment are used.
Config load_config() { return try_load_config().value_or(default_config()); }

std::optional<Config> try_load_config() { return try_load_config(config_file_io()); }

std::optional<Config> try_load_config(const ConfigFileIo& io) {
  // The copy runs before the read, so an earlier product's file copied here is the one that gets
  // read.
  copy_earlier_settings();
  return read_config_for_use(io);
}

void copy_earlier_settings() {
  const std::string path = config_path();
  // Copied only when config.json is absent, and only when APPDATA is set, even though config_path
  // itself falls back to ".".
  if (!path_exists(path)) {
    // One-time copy from the product's earlier name, only under APPDATA.
    if (std::optional<std::string> appdata = env_var("APPDATA")) {
      std::string old = join_path(join_path(*appdata, "Morvalinte"), "config.json");
      if (path_exists(old)) {
        create_directories(config_dir());
        copy_file(old, path);
      }
    }
  }
}

// StoredKeys{} means both keys are sealed anew; the result is ignored.
void save_config(const Config& c) { save_config(c, StoredKeys{}, kWaitingRenameAttempts); }

bool save_config(const Config& c, const StoredKeys& kept, int rename_attempts) {
  std::optional<std::string> text = config_file_text(c, kept);
  // A key that cannot be sealed stops the save before the folder is created or anything is
  // written.
  if (!text) return false;
  const std::string dir = config_dir();
  create_directories(dir);
  return write_file_replacing(join_path(dir, "config.json"), *text, rename_attempts);
}

std::string web_search_url(const Config& c, std::string_view query) {
  std::string encoded = form_encode(query);
  std::string base;
  // The engine names must match exactly, case included; any other value, empty included, uses the
  // Google address. For example, "Naver" gives kSearchNaver + "/search.naver?query=" + the
  // form-encoded query.
  if (c.web_engine == "Bing") {
    base = std::string(endpoints::kSearchBing) + "/search?q=";
  } else if (c.web_engine == "DuckDuckGo") {
    base = std::string(endpoints::kSearchDuckDuckGo) + "/?q=";
  } else if (c.web_engine == "Naver") {
    base = std::string(endpoints::kSearchNaver) + "/search.naver?query=";
  } else {
    base = std::string(endpoints::kSearchGoogle) + "/search?q=";
  }
  return base + encoded;
}

}  // namespace virtak
