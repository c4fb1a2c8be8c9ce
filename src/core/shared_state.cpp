#include "core/shared_state.h"

#include <memory>
#include <mutex>

namespace virtak {

std::atomic<std::uint64_t> SUMMON_COUNT{0};

namespace {
std::once_flag g_once;
// Never freed: detached threads may read it while the process ends.
std::atomic<const Shared*> g_shared{nullptr};
}  // namespace

bool set_shared(Shared value) {
  bool set = false;
  std::call_once(g_once, [&] {
    g_shared.store(new Shared(std::move(value)));
    set = true;
  });
  return set;
}

const Shared* shared() { return g_shared.load(); }

}  // namespace virtak
