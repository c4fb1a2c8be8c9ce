#include "search/indexer_win.h"

#include <windows.h>

#include "base/threads.h"
#include "base/wide_win.h"
#include "core/drives.h"
#include "core/status.h"
#include "core/window_control_win.h"
#include "search/dir_source_win.h"

namespace virtak {

Sender<Signal> start_indexer(SharedIndexPtr index, SharedConfigPtr config) {
  auto [tx, rx] = make_channel<Signal>();
  spawn_detached([index = std::move(index), config = std::move(config), rx = std::move(rx)]() mutable {
    // Indexing must not compete with the user's foreground work.
    enter_background_mode();
    WinDirectorySource source;
    IndexerIo io;
    io.source = &source;
    io.fixed_drive_roots = [] { return fixed_drive_roots(); };
    io.network_locations = [] { return network_locations(); };
    io.catalog = [] { return app_catalog(); };
    io.set_indexing = status_set_indexing;
    io.set_indexing_root = status_set_indexing_root;
    io.set_indexed = status_set_indexed;
    io.run_failed = [](const std::string& what) {
      // For a debugger or DebugView: the program has no log of its own.
      OutputDebugStringW(to_wide("Virtak: index run failed: " + what + "\n").c_str());
      status_set_index_stopped();
    };
    Indexer(std::move(index), std::move(config), std::move(io)).run(std::move(rx));
  });
  return std::move(tx);
}

}  // namespace virtak
