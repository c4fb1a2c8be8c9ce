#pragma once
#include "base/channel.h"
#include "core/shared_config.h"
#include "search/indexer.h"

namespace virtak {

// Starts the indexer thread (detached, background priority) over this
// machine's drives, locations and Start menu; returns the sender of re-index
// signals.
Sender<Signal> start_indexer(SharedIndexPtr index, SharedConfigPtr config);

}  // namespace virtak
