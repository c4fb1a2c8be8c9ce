// Test-only window probe, run in the test's Wine prefix beside the
// product. Prints one JSON object per command on standard output.
//
//   winprobe find CLASS TITLE
//   winprobe wait CLASS TITLE TIMEOUT_MS visible|hidden|exists|gone
//   winprobe post CLASS TITLE MSG WPARAM LPARAM
//   winprobe keys COMBO            e.g. ctrl+space, escape, alt+f4
//   winprobe presses KEY,KEY,...   each key pressed and released in turn,
//                                    all in one SendInput call: a burst
//                                    that arrives at once
//   winprobe host CLASS TIMEOUT_MS  a window of CLASS that reports the
//                                    first WM_COMMAND it receives
//   winprobe resources EXE          icon groups, icons, manifest and
//                                    version block of an executable
//   winprobe client CLASS TITLE     client-area size, its screen origin
//                                    and the window's DPI
//   winprobe sync CLASS TITLE TIMEOUT_MS
//                                    sends WM_NULL and reports whether the
//                                    window's thread answered (it is then
//                                    in its message loop)
//   winprobe hold-hotkey MODS VK SECONDS
//                                    registers a global hot key, keeps it
//                                    for SECONDS, then releases it
//   winprobe window CLASS TITLE MILLISECONDS [minimized]
//                                    shows a captioned 400x300 window at
//                                    (50, 60) for MILLISECONDS, then
//                                    reports its rectangle, styles and state
//   winprobe workarea               work area of the monitor under the
//                                    cursor
//   winprobe chars CLASS TITLE HEX  posts WM_CHAR for each UTF-16 unit,
//                                    given as hex numbers joined by commas
//                                    (Wine may not pass non-ASCII arguments
//                                    through unchanged)
//   winprobe clipboard              the clipboard's Unicode text, null
//                                    when it holds none
//   winprobe menu CLASS TITLE TIMEOUT_MS
//                                    waits for the pop-up menu that the
//                                    window's thread shows, reports its
//                                    items (through winprobe_hook.dll,
//                                    loaded into that process) and closes it
// CLASS or TITLE "-" means any.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/wide_win.h"
#include "menu_dump_win.h"

namespace {

using nlohmann::json;
using virtak::from_wide;
using virtak::to_wide;

void print_json(const json& j) { std::printf("%s\n", j.dump(-1, ' ', false, json::error_handler_t::replace).c_str()); }

const wchar_t* opt(const std::wstring& s) { return s == L"-" ? nullptr : s.c_str(); }

HWND find(const std::wstring& cls, const std::wstring& title) { return FindWindowW(opt(cls), opt(title)); }

void print_window(HWND h) {
  json out = {{"found", h != nullptr}};
  if (h != nullptr) {
    RECT r{};
    GetWindowRect(h, &r);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    wchar_t title[256] = {};
    GetWindowTextW(h, title, 256);
    out["hwnd"] = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(h));
    out["visible"] = IsWindowVisible(h) != 0;
    out["rect"] = json::array({r.left, r.top, r.right, r.bottom});
    out["pid"] = pid;
    out["title"] = from_wide(title);
  }
  print_json(out);
}

WORD key_code(const std::wstring& name) {
  if (name == L"ctrl") return VK_CONTROL;
  if (name == L"alt") return VK_MENU;
  if (name == L"shift") return VK_SHIFT;
  if (name == L"win") return VK_LWIN;
  if (name == L"space") return VK_SPACE;
  if (name == L"enter") return VK_RETURN;
  if (name == L"escape") return VK_ESCAPE;
  if (name == L"tab") return VK_TAB;
  if (name == L"up") return VK_UP;
  if (name == L"down") return VK_DOWN;
  if (name == L"left") return VK_LEFT;
  if (name == L"right") return VK_RIGHT;
  if (name == L"comma") return VK_OEM_COMMA;
  if (name == L"backspace") return VK_BACK;
  if (name.size() >= 2 && name[0] == L'f') return static_cast<WORD>(VK_F1 + _wtoi(name.c_str() + 1) - 1);
  if (name.size() == 1) return static_cast<WORD>(towupper(name[0]));
  return 0;
}

// The key codes of names joined by `separator`; none when a name is unknown.
std::vector<WORD> key_codes(const std::wstring& names, wchar_t separator) {
  std::vector<WORD> codes;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(separator, start);
    WORD vk = key_code(names.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (vk == 0) return {};
    codes.push_back(vk);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return codes;
}

INPUT key_input(WORD vk, DWORD flags) {
  INPUT i{};
  i.type = INPUT_KEYBOARD;
  i.ki.wVk = vk;
  i.ki.dwFlags = flags;
  return i;
}

int send_inputs(std::vector<INPUT> in) {
  if (in.empty()) {
    std::printf("{\"error\":\"unknown key\"}\n");
    return 2;
  }
  UINT sent = SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  std::printf("{\"sent\":%u}\n", sent);
  return sent == in.size() ? 0 : 1;
}

// A chord: every key down in order, then up in reverse.
int keys(const std::wstring& combo) {
  std::vector<WORD> codes = key_codes(combo, L'+');
  std::vector<INPUT> in;
  for (WORD vk : codes) in.push_back(key_input(vk, 0));
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) in.push_back(key_input(*it, KEYEVENTF_KEYUP));
  return send_inputs(std::move(in));
}

// Keys one after another, all in one call: a burst that arrives at once.
int presses(const std::wstring& list) {
  std::vector<INPUT> in;
  for (WORD vk : key_codes(list, L',')) {
    in.push_back(key_input(vk, 0));
    in.push_back(key_input(vk, KEYEVENTF_KEYUP));
  }
  return send_inputs(std::move(in));
}

LRESULT CALLBACK host_proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_COMMAND) {
    std::printf("{\"command\":%u}\n", static_cast<unsigned>(LOWORD(w)));
    std::fflush(stdout);
    ExitProcess(0);
  }
  return DefWindowProcW(h, msg, w, l);
}

int host(const std::wstring& cls, DWORD timeout_ms) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = host_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = cls.c_str();
  RegisterClassW(&wc);
  HWND h = CreateWindowExW(0, cls.c_str(), L"", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  if (h == nullptr) return 2;
  std::printf("{\"hosting\":true}\n");
  std::fflush(stdout);
  SetTimer(h, 1, timeout_ms, nullptr);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    if (m.message == WM_TIMER) {
      std::printf("{\"command\":null}\n");
      return 1;
    }
    DispatchMessageW(&m);
  }
  return 1;
}

int client(HWND h) {
  if (h == nullptr) {
    std::printf("{\"found\":false}\n");
    return 1;
  }
  RECT r{};
  GetClientRect(h, &r);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  std::printf("{\"found\":true,\"client\":[%ld,%ld],\"origin\":[%ld,%ld],\"dpi\":%u}\n", r.right - r.left,
              r.bottom - r.top, origin.x, origin.y, GetDpiForWindow(h));
  return 0;
}

int workarea() {
  POINT cursor{};
  GetCursorPos(&cursor);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &info)) {
    std::printf("{\"error\":\"no monitor\"}\n");
    return 1;
  }
  const RECT& w = info.rcWork;
  std::printf("{\"work\":[%ld,%ld,%ld,%ld]}\n", w.left, w.top, w.right, w.bottom);
  return 0;
}

int chars(HWND h, const std::wstring& hex_units) {
  if (h == nullptr) {
    std::printf("{\"found\":false}\n");
    return 1;
  }
  int posted = 0;
  const wchar_t* p = hex_units.c_str();
  while (*p != L'\0') {
    wchar_t* end = nullptr;
    unsigned long unit = std::wcstoul(p, &end, 16);
    if (end == p) break;
    if (PostMessageW(h, WM_CHAR, static_cast<WPARAM>(unit), 1)) ++posted;
    p = *end == L',' ? end + 1 : end;
  }
  std::printf("{\"posted\":%d}\n", posted);
  return posted > 0 ? 0 : 1;
}

std::string resource_bytes(HMODULE m, LPCWSTR type, LPCWSTR name, WORD lang) {
  HRSRC r = FindResourceExW(m, type, name, lang);
  if (r == nullptr) return {};
  HGLOBAL g = LoadResource(m, r);
  const char* p = g ? static_cast<const char*>(LockResource(g)) : nullptr;
  return p ? std::string(p, SizeofResource(m, r)) : std::string();
}

BOOL CALLBACK collect_langs(HMODULE, LPCWSTR, LPCWSTR, WORD lang, LONG_PTR out) {
  reinterpret_cast<std::vector<WORD>*>(out)->push_back(lang);
  return TRUE;
}

std::vector<WORD> langs_of(HMODULE m, LPCWSTR type, LPCWSTR name) {
  std::vector<WORD> langs;
  EnumResourceLanguagesW(m, type, name, collect_langs, reinterpret_cast<LONG_PTR>(&langs));
  return langs;
}

BOOL CALLBACK collect_names(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR out) {
  if (IS_INTRESOURCE(name))
    reinterpret_cast<std::vector<int>*>(out)->push_back(static_cast<int>(reinterpret_cast<uintptr_t>(name)));
  return TRUE;
}

std::vector<int> ids_of(HMODULE m, LPCWSTR type) {
  std::vector<int> ids;
  EnumResourceNamesW(m, type, collect_names, reinterpret_cast<LONG_PTR>(&ids));
  return ids;
}

int resources(const std::wstring& exe) {
  HMODULE m = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (m == nullptr) {
    std::printf("{\"error\":\"cannot load\"}\n");
    return 1;
  }
  json out;
  out["icon_group_ids"] = ids_of(m, RT_GROUP_ICON);
  out["icon_ids"] = ids_of(m, RT_ICON);
  out["icon_group_langs"] = langs_of(m, RT_GROUP_ICON, MAKEINTRESOURCEW(1));
  std::string group = resource_bytes(m, RT_GROUP_ICON, MAKEINTRESOURCEW(1), 0x0409);
  json entries = json::array();
  for (size_t off = 6; off + 14 <= group.size(); off += 14) {
    auto b = [&](size_t i) { return static_cast<unsigned char>(group[off + i]); };
    entries.push_back({{"width", b(0) == 0 ? 256 : b(0)}, {"bits", b(6) | (b(7) << 8)}, {"id", b(12) | (b(13) << 8)}});
  }
  out["icon_group"] = entries;
  json icons = json::array();
  for (int id : ids_of(m, RT_ICON)) {
    std::string png = resource_bytes(m, RT_ICON, MAKEINTRESOURCEW(id), 0x0409);
    bool is_png = png.size() > 26 && png.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
    json icon = {{"id", id}, {"png", is_png}};
    if (is_png) {
      auto be32 = [&](size_t i) {
        return (static_cast<unsigned char>(png[i]) << 24) | (static_cast<unsigned char>(png[i + 1]) << 16) |
               (static_cast<unsigned char>(png[i + 2]) << 8) | static_cast<unsigned char>(png[i + 3]);
      };
      icon["width"] = be32(16);
      icon["height"] = be32(20);
      icon["bit_depth"] = static_cast<unsigned char>(png[24]);
      icon["color_type"] = static_cast<unsigned char>(png[25]);
    }
    icons.push_back(icon);
  }
  out["icons"] = icons;
  out["manifest_langs"] = langs_of(m, MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
  out["manifest"] = resource_bytes(m, MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1), 0x0409);
  out["version_langs"] = langs_of(m, RT_VERSION, MAKEINTRESOURCEW(1));
  FreeLibrary(m);

  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &handle);
  std::vector<char> block(size);
  if (size > 0 && GetFileVersionInfoW(exe.c_str(), 0, size, block.data())) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &len) && fixed) {
      auto ver = [](DWORD ms, DWORD ls) {
        return std::to_string(HIWORD(ms)) + "." + std::to_string(LOWORD(ms)) + "." + std::to_string(HIWORD(ls)) + "." +
               std::to_string(LOWORD(ls));
      };
      out["fixed"] = {{"file", ver(fixed->dwFileVersionMS, fixed->dwFileVersionLS)},
                      {"product", ver(fixed->dwProductVersionMS, fixed->dwProductVersionLS)},
                      {"flags_mask", fixed->dwFileFlagsMask},
                      {"flags", fixed->dwFileFlags},
                      {"os", fixed->dwFileOS},
                      {"type", fixed->dwFileType},
                      {"subtype", fixed->dwFileSubtype}};
    }
    WORD* trans = nullptr;
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&trans), &len)) {
      json t = json::array();
      for (UINT i = 0; i + 1 < len / sizeof(WORD); i += 2) t.push_back({trans[i], trans[i + 1]});
      out["translations"] = t;
    }
    json strings = json::object();
    for (const wchar_t* key : {L"FileDescription", L"FileVersion", L"ProductVersion", L"InternalName", L"ProductName",
                               L"OriginalFilename", L"CompanyName", L"LegalCopyright", L"Comments"}) {
      wchar_t* value = nullptr;
      std::wstring q = std::wstring(L"\\StringFileInfo\\041204B0\\") + key;
      if (VerQueryValueW(block.data(), q.c_str(), reinterpret_cast<void**>(&value), &len) && value) {
        strings[from_wide(key)] = from_wide(value);
      }
    }
    out["strings"] = strings;
  }
  print_json(out);
  return 0;
}

int sync(HWND h, DWORD timeout_ms) {
  DWORD_PTR result = 0;
  bool answered = h != nullptr && SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_NORMAL, timeout_ms, &result) != 0;
  std::printf("{\"answered\":%s}\n", answered ? "true" : "false");
  return answered ? 0 : 1;
}

// Keeps the message queue serviced while waiting.
void pump_for(DWORD ms) {
  DWORD end = GetTickCount() + ms;
  for (;;) {
    LONG left = static_cast<LONG>(end - GetTickCount());
    if (left <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
}

int hold_hotkey(UINT mods, UINT vk, DWORD seconds) {
  BOOL ok = RegisterHotKey(nullptr, 1, mods, vk);
  DWORD error = ok ? 0 : GetLastError();
  std::printf("{\"registered\":%s,\"error\":%lu}\n", ok ? "true" : "false", error);
  std::fflush(stdout);
  if (!ok) return 1;
  pump_for(seconds * 1000);
  UnregisterHotKey(nullptr, 1);
  std::printf("{\"released\":true}\n");
  return 0;
}

int show_window(const std::wstring& cls, const std::wstring& title, DWORD ms, bool minimized) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = cls.c_str();
  RegisterClassW(&wc);
  HWND h = CreateWindowExW(0, cls.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, 50, 60, 400, 300, nullptr, nullptr,
                           wc.hInstance, nullptr);
  if (h == nullptr) return 2;
  ShowWindow(h, minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
  DWORD pid = GetCurrentProcessId();
  std::printf("{\"window\":true,\"pid\":%lu}\n", pid);
  std::fflush(stdout);
  pump_for(ms);
  RECT r{};
  GetWindowRect(h, &r);
  std::printf("{\"rect\":[%ld,%ld,%ld,%ld],\"style\":%ld,\"exstyle\":%ld,\"visible\":%s,\"iconic\":%s}\n", r.left,
              r.top, r.right, r.bottom, GetWindowLongW(h, GWL_STYLE), GetWindowLongW(h, GWL_EXSTYLE),
              IsWindowVisible(h) ? "true" : "false", IsIconic(h) ? "true" : "false");
  return 0;
}

int clipboard() {
  json out = {{"text", nullptr}};
  bool open = false;
  for (int attempt = 0; attempt < 20 && !open; ++attempt) {
    open = OpenClipboard(nullptr) != 0;
    if (!open) Sleep(50);
  }
  if (!open) {
    std::printf("{\"error\":\"clipboard busy\"}\n");
    return 1;
  }
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      out["text"] = from_wide(text);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  print_json(out);
  return 0;
}

struct MenuSearch {
  DWORD thread;
  HWND found;
};

BOOL CALLBACK find_menu_window(HWND h, LPARAM l) {
  auto* search = reinterpret_cast<MenuSearch*>(l);
  wchar_t cls[16] = {};
  GetClassNameW(h, cls, 16);
  if (std::wstring(cls) == L"#32768" && IsWindowVisible(h) && GetWindowThreadProcessId(h, nullptr) == search->thread) {
    search->found = h;
    return FALSE;
  }
  return TRUE;
}

int menu(HWND owner, DWORD timeout_ms) {
  if (owner == nullptr) {
    std::printf("{\"found\":false}\n");
    return 1;
  }
  MenuSearch search{GetWindowThreadProcessId(owner, nullptr), nullptr};
  DWORD deadline = GetTickCount() + timeout_ms;
  while (EnumWindows(find_menu_window, reinterpret_cast<LPARAM>(&search)), search.found == nullptr) {
    if (static_cast<LONG>(GetTickCount() - deadline) >= 0) {
      std::printf("{\"menu\":null}\n");
      return 1;
    }
    Sleep(50);
  }

  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring hook_path(path);
  hook_path = hook_path.substr(0, hook_path.find_last_of(L'\\') + 1) + L"winprobe_hook.dll";
  HMODULE hook_module = LoadLibraryW(hook_path.c_str());
  auto hook_proc =
      hook_module ? reinterpret_cast<HOOKPROC>(GetProcAddress(hook_module, "winprobe_menu_hook")) : nullptr;
  if (hook_proc == nullptr) {
    std::printf("{\"error\":\"no winprobe_hook.dll\"}\n");
    return 2;
  }
  wchar_t name[64];
  winprobe::menu_dump_name(GetCurrentProcessId(), name);
  HANDLE mapping =
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(winprobe::MenuDump), name);
  auto* dump =
      mapping ? static_cast<winprobe::MenuDump*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0)) : nullptr;
  if (dump == nullptr) {
    std::printf("{\"error\":\"no shared memory\"}\n");
    return 2;
  }
  dump->count = -2;  // untouched: the hook never ran
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, hook_proc, hook_module, search.thread);
  DWORD_PTR result = 0;
  bool answered =
      hook != nullptr && SendMessageTimeoutW(search.found, RegisterWindowMessageW(winprobe::kReadMenuMessage),
                                             GetCurrentProcessId(), 0, SMTO_NORMAL, 10000, &result) != 0;
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  // The menu's loop ends on WM_CANCELMODE in its thread's queue, as after EndMenu.
  PostMessageW(owner, WM_CANCELMODE, 0, 0);

  json out;
  if (!answered || dump->count < 0) {
    out = {{"error", !answered ? "no answer" : dump->count == -2 ? "hook not run" : "no menu"}};
  } else {
    json items = json::array();
    for (LONG i = 0; i < dump->count; ++i) {
      const winprobe::MenuDumpItem& item = dump->items[i];
      bool separator = (item.type & MFT_SEPARATOR) != 0;
      items.push_back({{"id", item.id},
                       {"text", separator ? std::string() : from_wide(item.text)},
                       {"separator", separator},
                       {"checked", (item.state & MFS_CHECKED) != 0},
                       {"default", (item.state & MFS_DEFAULT) != 0},
                       {"enabled", (item.state & MFS_DISABLED) == 0}});
    }
    out = {{"items", items}};
  }
  UnmapViewOfFile(dump);
  CloseHandle(mapping);
  print_json(out);
  return out.contains("items") ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> a(argv + 1, argv + argc);
  auto num = [](const std::wstring& s) {
    return static_cast<unsigned long long>(std::wcstoull(s.c_str(), nullptr, 0));
  };
  if (a.size() == 3 && a[0] == L"find") {
    print_window(find(a[1], a[2]));
    return 0;
  }
  if (a.size() == 5 && a[0] == L"wait") {
    DWORD deadline = GetTickCount() + static_cast<DWORD>(num(a[3]));
    const std::wstring& want = a[4];
    for (;;) {
      HWND h = find(a[1], a[2]);
      bool met = want == L"gone"      ? h == nullptr
                 : want == L"exists"  ? h != nullptr
                 : want == L"visible" ? h != nullptr && IsWindowVisible(h)
                                      : h != nullptr && !IsWindowVisible(h);
      if (met) {
        print_window(h);
        return 0;
      }
      if (static_cast<LONG>(GetTickCount() - deadline) >= 0) {
        print_window(h);
        return 1;
      }
      Sleep(50);
    }
  }
  if (a.size() == 6 && a[0] == L"post") {
    HWND h = find(a[1], a[2]);
    BOOL ok = h != nullptr && PostMessageW(h, static_cast<UINT>(num(a[3])), static_cast<WPARAM>(num(a[4])),
                                           static_cast<LPARAM>(num(a[5])));
    std::printf("{\"posted\":%s}\n", ok ? "true" : "false");
    return ok ? 0 : 1;
  }
  if (a.size() == 2 && a[0] == L"keys") return keys(a[1]);
  if (a.size() == 2 && a[0] == L"presses") return presses(a[1]);
  if (a.size() == 3 && a[0] == L"client") return client(find(a[1], a[2]));
  if (a.size() == 2 && a[0] == L"resources") return resources(a[1]);
  if (a.size() == 3 && a[0] == L"host") return host(a[1], static_cast<DWORD>(num(a[2])));
  if (a.size() == 4 && a[0] == L"sync") return sync(find(a[1], a[2]), static_cast<DWORD>(num(a[3])));
  if (a.size() == 4 && a[0] == L"hold-hotkey") {
    return hold_hotkey(static_cast<UINT>(num(a[1])), static_cast<UINT>(num(a[2])), static_cast<DWORD>(num(a[3])));
  }
  if ((a.size() == 4 || (a.size() == 5 && a[4] == L"minimized")) && a[0] == L"window") {
    return show_window(a[1], a[2], static_cast<DWORD>(num(a[3])), a.size() == 5);
  }
  if (a.size() == 1 && a[0] == L"workarea") return workarea();
  if (a.size() == 4 && a[0] == L"chars") return chars(find(a[1], a[2]), a[3]);
  if (a.size() == 1 && a[0] == L"clipboard") return clipboard();
  if (a.size() == 4 && a[0] == L"menu") return menu(find(a[1], a[2]), static_cast<DWORD>(num(a[3])));
  std::fprintf(stderr,
               "usage: winprobe find|wait|post|keys|presses|host|resources|client|sync|hold-hotkey|window|workarea|"
               "chars|clipboard|menu ...\n");
  return 2;
}
