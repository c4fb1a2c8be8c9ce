#include "ui/search_window_win.h"

#include <thread>

#include "core/autostart_win.h"
#include "core/config.h"
#include "core/shell_win.h"

namespace virtak {

void run_search_window() {
  Config config = load_config();
  set_autostart(config.launch_at_startup);
  std::thread shell(shell_thread_main);
  shell.join();
}

}  // namespace virtak
