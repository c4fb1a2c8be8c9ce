/*
 * Builds the catalog that starts each index run. The fixed built-in commands go into an
 * IndexChunkBuilder first, then the shortcuts found under the Programs folders of ProgramData and
 * APPDATA. Each accepted name is also kept lower-case in known_names, and a shortcut whose
 * lower-case name is already there is dropped. A built-in or an earlier shortcut therefore wins
 * over a later duplicate. Built-in icon paths pass through expand_env_vars with the caller's
 * EnvLookup.
 */
#include "search/catalog.h"

#include "base/unicode.h"
#include "search/walk.h"

namespace virtak {
namespace {

struct Builtin {
  std::string_view name, keywords, target;
  std::string_view icon;  // empty: the program's own executable
};

// These names enter known_names before any shortcut is read, so a Start-menu shortcut with an
// equal lower-case name is skipped.
constexpr Builtin kBuiltins[] = {
    {"설정", "settings windows 세팅 환경설정", "ms-settings:", "%windir%\\ImmersiveControlPanel\\SystemSettings.exe"},
    {"파일 탐색기", "file explorer 탐색기", "explorer.exe", "%windir%\\explorer.exe"},
    {"작업 관리자", "task manager taskmgr", "taskmgr.exe", "%windir%\\System32\\Taskmgr.exe"},
    {"제어판", "control panel", "control.exe", "%windir%\\System32\\control.exe"},
    {"명령 프롬프트", "cmd command prompt", "cmd.exe", "%windir%\\System32\\cmd.exe"},
    {"Windows PowerShell", "powershell", "powershell.exe",
     "%windir%\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"},
    {"Windows 터미널", "terminal wt", "wt.exe", "%LOCALAPPDATA%\\Microsoft\\WindowsApps\\wt.exe"},
    {"메모장", "notepad", "notepad.exe", "%windir%\\System32\\notepad.exe"},
    {"계산기", "calculator calc", "calc.exe", "%windir%\\System32\\calc.exe"},
    {"그림판", "paint mspaint", "mspaint.exe", "%windir%\\System32\\mspaint.exe"},
    {"캡처 도구", "snipping tool screenshot 스크린샷", "ms-screenclip:", "%windir%\\System32\\SnippingTool.exe"},
    {"레지스트리 편집기", "regedit registry", "regedit.exe", "%windir%\\regedit.exe"},
    {"장치 관리자", "device manager devmgmt", "devmgmt.msc", "%windir%\\System32\\devmgmt.msc"},
    {"서비스", "services", "services.msc", "%windir%\\System32\\services.msc"},
    {"디스크 관리", "disk management diskmgmt", "diskmgmt.msc", "%windir%\\System32\\diskmgmt.msc"},
    {"시스템 정보", "system information msinfo", "msinfo32.exe", "%windir%\\System32\\msinfo32.exe"},
    {"원격 데스크톱 연결", "remote desktop mstsc rdp", "mstsc.exe", "%windir%\\System32\\mstsc.exe"},
    {"휴지통", "recycle bin trash", "shell:RecycleBinFolder", "%windir%"},
    {"Virtak 설정", "virtak settings preferences 환경설정 비르탁 설정", "::virtak-settings", ""},
    {"Virtak 종료", "virtak quit exit 끝내기 비르탁 종료", "::virtak-quit", ""},
    {"Virtak 색인 다시 만들기", "virtak reindex rebuild index 재색인", "::virtak-reindex", ""},
};

constexpr std::string_view kProgramsFolder = "Microsoft\\Windows\\Start Menu\\Programs";
constexpr std::size_t kStartMenuDepth = 6;

// The caller lower-cases the extension first, so "LNK" matches too.
bool is_shortcut_extension(std::string_view ext_lower) {
  return ext_lower == "lnk" || ext_lower == "url" || ext_lower == "appref-ms";
}

// Uninstallers sit next to their applications in the Start menu; nobody searches for them.
bool is_skipped_shortcut(std::string_view name_lower) {
  // Expects a lower-cased name, so "Uninstall Foo" is caught by the "uninstall" test.
  return name_lower.empty() || name_lower.find("uninstall") != std::string_view::npos ||
         name_lower.find("언인스톨") != std::string_view::npos || name_lower.ends_with(" 제거");
}

// The built-in commands, their icons read through `env`.
void add_builtins(IndexChunkBuilder& builder, std::unordered_set<std::string>& known_names, const EnvLookup& env,
                  std::string_view exe_path) {
  for (const Builtin& b : kBuiltins) {
    // An empty icon stands for the running program, so the Virtak commands take exe_path, which
    // builtin_catalog passes empty.
    std::string icon = b.icon.empty() ? std::string(exe_path) : expand_env_vars(b.icon, env);
    builder.add_builtin(b.name, b.keywords, b.target, icon);
    known_names.insert(to_lower(b.name));
  }
}

}  // namespace

std::string expand_env_vars(std::string_view text, const EnvLookup& env) {
  std::string out(text);
  for (std::string_view token : {"%windir%", "%LOCALAPPDATA%", "%ProgramFiles%"}) {
    std::size_t pos = out.find(token);
    if (pos == std::string::npos) continue;
    // The lookup gets the token without its percent signs; an unset variable yields "", so
    // "%windir%\\explorer.exe" becomes "\\explorer.exe".
    std::string value = env(token.substr(1, token.size() - 2)).value_or(std::string());
    while (pos != std::string::npos) {
      out.replace(pos, token.size(), value);
      // The search resumes after the inserted value, so a value containing the token is not
      // expanded again and cannot loop.
      pos = out.find(token, pos + value.size());
    }
  }
  return out;
}

AppCatalog builtin_catalog() {
  AppCatalog catalog;
  IndexChunkBuilder builder;
  // This lookup always answers nothing, so every icon token is removed and the Virtak commands get
  // an empty icon.
  add_builtins(
      builder, catalog.known_names, [](std::string_view) { return std::optional<std::string>(); }, "");
  catalog.entries = builder.finish();
  return catalog;
}

AppCatalog app_catalog(DirectorySource& source, const EnvLookup& env, std::string_view exe_path) {
  AppCatalog catalog;
  IndexChunkBuilder builder;
  add_builtins(builder, catalog.known_names, env, exe_path);

  // ProgramData is walked before APPDATA, so on a lower-case name clash only the ProgramData
  // shortcut is added.
  for (std::string_view var : {"ProgramData", "APPDATA"}) {
    std::optional<std::string> base = env(var);
    if (!base) continue;
    walk_tree(source, join_windows(*base, kProgramsFolder), kStartMenuDepth, nullptr, [&](const WalkEvent& ev) {
      const DirItem* item = ev.item;
      // Events without an item, directories and symlinked entries add nothing; only plain files
      // with a shortcut extension can become entries.
      if (!item || item->is_dir || item->is_symlink) return true;
      const std::string_view file_name = item->name;
      const std::optional<std::size_t> dot = extension_dot(file_name);
      if (!dot || !is_shortcut_extension(to_lower(file_name.substr(*dot + 1)))) return true;
      std::string_view name = file_name.substr(0, *dot);
      std::string lower = to_lower(name);
      if (is_skipped_shortcut(lower)) return true;
      // The insert fails for a name already taken by a built-in or an earlier shortcut, keeping
      // one entry per lower-case name.
      if (!catalog.known_names.insert(std::move(lower)).second) return true;
      builder.add(name, item->path, category::kApps, true, false);
      return true;
    });
  }
  catalog.entries = builder.finish();
  return catalog;
}

}  // namespace virtak
