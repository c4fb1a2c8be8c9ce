#pragma once
// Carries out what activating a result row means (see result_action.h):
// the shell, Explorer, the clipboard or one of the program's own commands.
#include <windows.h>

#include "search/rows.h"

namespace virtak {

// `owner` holds the clipboard while a text is copied. The shell's calls run on
// threads of their own: the window never waits on them.
void perform_result_action(HWND owner, const ResultItem& item, bool alternative);

}  // namespace virtak
