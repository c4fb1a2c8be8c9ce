#pragma once
// The main process's hidden shell window: notification icon, its menu and
// balloons, the global hot key, the start-up timer, and the mailbox through
// which other threads and processes reach the main process.
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <string_view>

#include "base/channel.h"
#include "base/repaint.h"
#include "core/shared_config.h"
#include "core/shell_requests.h"

namespace virtak {

// The shell window; 0 until the shell thread has created it.
extern std::atomic<HWND> SHELL_HWND;

// Sets the process's Shared record (the first call wins) and runs the shell
// window on a detached thread. Ends the process if the thread cannot start.
void start_shell_thread(Sender<Signal> reindex_tx, RepaintPtr ui_context, SharedConfigPtr shared_config);

// At most capacity - 1 units and a terminating 0; a surrogate pair is never cut.
void copy_to_wide_buffer(wchar_t* field, std::size_t capacity, std::string_view text);

}  // namespace virtak
