/*
 * Starts the main process: it loads the shared config, applies its launch-at-startup flag, starts
 * the indexer and the config watcher, then blocks on the shell thread.
 */
#include "ui/search_window_win.h"

#include <memory>
#include <thread>

#include "core/autostart_win.h"
#include "core/config.h"
#include "core/config_watcher.h"
#include "core/repaint.h"
#include "core/shared_config.h"
#include "core/shell_win.h"
#include "search/indexer_win.h"

namespace virtak {

void run_search_window() {
  auto config = std::make_shared<SharedConfig>(load_config());
  set_autostart(config->read([](const Config& c) { return c.launch_at_startup; }));
  auto index = std::make_shared<SharedIndex>();
  // The index starts building before any window exists.
  Sender<Signal> reindex = start_indexer(index, config);
  auto repaint = std::make_shared<RepaintHandle>();
  // The watcher takes the reindex sender, which only exists once start_indexer has run.
  spawn_config_watcher(config, reindex, repaint);
  std::thread shell(shell_thread_main);
  // Joining makes this call return only when the shell thread ends.
  shell.join();
}

}  // namespace virtak
