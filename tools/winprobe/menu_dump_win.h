#pragma once
// What winprobe_hook writes for winprobe: the items of an open pop-up menu,
// in a shared memory block named after the winprobe's process id.
#include <windows.h>

#include <cwchar>

namespace winprobe {

struct MenuDumpItem {
  UINT id;
  UINT type;   // MFT_* flags
  UINT state;  // MFS_* flags
  wchar_t text[128];
};

struct MenuDump {
  LONG count;  // -1: the window showed no menu
  MenuDumpItem items[32];
};

// Sent to the menu's window with the winprobe's process id as wParam.
inline constexpr wchar_t kReadMenuMessage[] = L"WinprobeReadMenu";

inline void menu_dump_name(DWORD pid, wchar_t (&out)[64]) { std::swprintf(out, 64, L"Local\\winprobe-menu-%lu", pid); }

}  // namespace winprobe
