#pragma once
// The main process's once-set record: what the shell window and other
// late starters need from the search window's creation step. Unset until
// start_shell_thread sets it; readers test it and fall back otherwise.
#include <atomic>
#include <cstdint>

#include "base/channel.h"
#include "base/repaint.h"
#include "core/shared_config.h"

namespace virtak {

struct Shared {
  Sender<Signal> reindex_tx;
  RepaintPtr ui_context;  // repaint requests to the search window
  SharedConfigPtr shared_config;
};

// Sets the record once; later calls are ignored. True when this call set it.
bool set_shared(Shared value);
// Null until set; never changes afterwards.
const Shared* shared();

// Summons of the search window that found a window to show; only grows.
extern std::atomic<std::uint64_t> SUMMON_COUNT;

}  // namespace virtak
