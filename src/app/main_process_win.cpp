#include "app/main_process_win.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "base/channel.h"
#include "base/platform.h"
#include "base/repaint.h"
#include "core/autostart_win.h"
#include "core/config.h"
#include "core/config_file.h"
#include "core/config_watcher.h"
#include "core/icon_loader_win.h"
#include "core/shared_config.h"
#include "core/shell_win.h"
#include "core/window_control_win.h"
#include "online/evaluate.h"
#include "online/kakao_auth.h"
#include "search/indexer_win.h"
#include "search/search.h"
#include "search/shared_index.h"
#include "ui/common/fonts_win.h"
#include "ui/search/image_loader.h"
#include "ui/search/search_window_win.h"
#include "update/updater.h"

namespace virtak {

namespace {

// The window's creation step, on the user-interface thread. The order of the
// starts is fixed: the search worker runs before the shell thread registers
// the hot key, and every thread gets the window's repaint handle.
std::unique_ptr<WindowApp> create_search_window_app(WindowContext& ctx, const SharedIndexPtr& index,
                                                    const SharedConfigPtr& config, const Sender<Signal>& reindex,
                                                    std::optional<FileStamp> config_stamp) {
  setup_fonts(ctx);
  set_search_hwnd(ctx.hwnd());
  SearchWindowLinks links;
  links.shared_config = config;
  links.output = std::make_shared<SearchOutputSlot>();
  RepaintPtr repaint = ctx.repaint_handle();
  links.query_tx = start_workers(index, config, links.output, repaint, system_online_lookups());
  links.icon_store = std::make_shared<IconStore>();
  links.icon_tx = spawn_icon_loader(links.icon_store, repaint);
  start_shell_thread(reindex, repaint, config);
  spawn_config_watcher(config, reindex, repaint, config_stamp, set_autostart);
  updater_startup();
  links.image_loader =
      start_image_loader(repaint, config, image_loader_io([](const Config& c) { return kakao_auth(c); }));
  return std::make_unique<SearchWindowApp>(ctx, std::move(links));
}

}  // namespace

bool run_search_window() {
  // A file held at logon (a scanner, a sync tool) is waited for a while.
  copy_earlier_settings();
  ConfigForUse loaded =
      read_config_for_use(config_file_io(), kStartReadAttempts, [] { std::this_thread::sleep_for(kStartReadPause); });
  // Still held: the program runs on the defaults, but nothing acts on them
  // until the watcher has read the user's settings.
  auto config = std::make_shared<SharedConfig>(loaded.config.value_or(default_config()), loaded.config.has_value());
  if (loaded.config) set_autostart(loaded.config->launch_at_startup);
  auto index = std::make_shared<SharedIndex>();
  // The index starts building before any window exists.
  Sender<Signal> reindex = start_indexer(index, config);

  // Made up front so every thread started during creation can hold it.
  const WindowOptions options = search_window_options(std::make_shared<RepaintHandle>());
  return run_window(
      options, [&](WindowContext& ctx) { return create_search_window_app(ctx, index, config, reindex, loaded.stamp); });
}

}  // namespace virtak
