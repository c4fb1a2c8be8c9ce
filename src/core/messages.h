#pragma once
// Private window messages and command ids of the shell window, shared by the
// threads of the main process and by the other roles of the executable.
#include <cstdint>

namespace virtak {

inline constexpr std::uint32_t kWmApp = 0x8000;
inline constexpr std::uint32_t WM_TRAY = kWmApp + 1;
inline constexpr std::uint32_t WM_RELOAD_HOTKEY = kWmApp + 2;
inline constexpr std::uint32_t WM_SHOW_SEARCH = kWmApp + 3;
inline constexpr std::uint32_t WM_REINDEX = kWmApp + 4;

inline constexpr int HOTKEY_ID = 1;
inline constexpr unsigned TRAY_ICON_ID = 1;
inline constexpr unsigned TIMER_STARTUP_HIDE = 7;

inline constexpr unsigned ID_OPEN = 1001;
inline constexpr unsigned ID_SETTINGS = 1002;
inline constexpr unsigned ID_REINDEX = 1003;
inline constexpr unsigned ID_AUTOSTART = 1004;
inline constexpr unsigned ID_QUIT = 1005;
inline constexpr unsigned ID_MANUAL = 1006;
inline constexpr unsigned ID_UPDATE = 1007;

inline constexpr const wchar_t* kShellClass = L"VirtakShellWnd";
inline constexpr const wchar_t* kShellTitle = L"Virtak Shell";
inline constexpr const wchar_t* kEarlierShellClasses[] = {L"YorrendaileShellWnd", L"MorvalinteShellWnd"};
// The settings window, found across the processes of the session.
inline constexpr const wchar_t* kSettingsClass = L"VirtakSettings";
inline constexpr const wchar_t* kSettingsTitle = L"Virtak 설정";
inline constexpr const wchar_t* kInstanceMutex = L"Local\\Virtak_SingleInstance_Mutex";

}  // namespace virtak
