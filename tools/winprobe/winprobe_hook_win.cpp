// Test-only companion of winprobe. A menu handle means nothing outside the
// process that made the menu, so winprobe hooks the thread that shows a
// pop-up menu with this library; Wine loads it into that process, where the
// hook reads the menu's items and leaves them in winprobe's shared memory.
#include <windows.h>

#include "menu_dump_win.h"

namespace {

UINT g_read_menu = 0;

void dump_menu(HWND menu_window, DWORD pid) {
  wchar_t name[64];
  winprobe::menu_dump_name(pid, name);
  HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
  if (mapping == nullptr) return;
  auto* dump =
      static_cast<winprobe::MenuDump*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(winprobe::MenuDump)));
  if (dump != nullptr) {
    auto menu = reinterpret_cast<HMENU>(SendMessageW(menu_window, MN_GETHMENU, 0, 0));
    int count = menu != nullptr ? GetMenuItemCount(menu) : -1;
    if (count > static_cast<int>(sizeof(dump->items) / sizeof(dump->items[0]))) count = -1;
    for (int i = 0; i < count; ++i) {
      winprobe::MenuDumpItem& item = dump->items[i];
      MENUITEMINFOW info{};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
      info.dwTypeData = item.text;
      info.cch = sizeof(item.text) / sizeof(item.text[0]);
      if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) {
        count = -1;
        break;
      }
      item.id = info.wID;
      item.type = info.fType;
      item.state = info.fState;
    }
    dump->count = count;
    UnmapViewOfFile(dump);
  }
  CloseHandle(mapping);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_read_menu = RegisterWindowMessageW(winprobe::kReadMenuMessage);
  return TRUE;
}

extern "C" __declspec(dllexport) LRESULT CALLBACK winprobe_menu_hook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (g_read_menu != 0 && sent->message == g_read_menu) dump_menu(sent->hwnd, static_cast<DWORD>(sent->wParam));
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}
