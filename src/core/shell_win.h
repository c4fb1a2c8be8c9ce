#pragma once
#include <windows.h>

#include <atomic>

namespace virtak {

// The shell window; 0 until the shell thread has created it.
extern std::atomic<HWND> SHELL_HWND;

// Body of the shell-window thread: creates the hidden window and runs its
// message loop.
void shell_thread_main();
LRESULT CALLBACK shell_wnd_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
void on_tray_command(HWND hwnd, unsigned id);

}  // namespace virtak
