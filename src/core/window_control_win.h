#pragma once
// Showing, placing and hiding the search window, and the small requests
// that cross threads or processes (settings window, quit, re-index).
#include <windows.h>

#include <atomic>
#include <string>

#include "core/messages.h"

namespace virtak {

// The search window; null until the creation step stores it.
extern std::atomic<HWND> SEARCH_HWND;

void set_search_hwnd(HWND hwnd);
// Counts a summon, places the window on the monitor under the cursor, shows
// it topmost, takes the foreground and asks the window to draw.
void show_search_window();
void hide_search_window();
bool search_window_visible();

// Brings an open settings window forward, or starts one.
void open_settings();
// The settings window's title; the test-key program's carries its mark.
std::wstring settings_window_title();
// Restores and brings forward a shown settings window; false when none shows.
bool focus_settings_window();
// Posts (never sends) to the running main process's shell window, found by
// its class across the processes of the session; false when there is none.
bool post_to_shell(UINT msg, WPARAM wparam = 0, const wchar_t* window_class = kShellClass);
void request_quit();
bool request_reindex();
// Lowers the calling thread's CPU and I/O priority below the user's work.
void enter_background_mode();

}  // namespace virtak
