#pragma once
// File icons as Explorer shows them, from the shell's 48-pixel system image
// list, loaded on a thread of their own so the window never waits for the
// shell.
#include <optional>
#include <string_view>

#include "base/channel.h"
#include "base/repaint.h"
#include "core/icon_store.h"

namespace virtak {

// The shell icon of an existing path as straight RGBA; none when the shell
// has no icon for it (a missing file included) or it cannot be read.
// Needs a COM apartment on the calling thread.
std::optional<RgbaImage> file_icon_rgba(std::string_view path);

// Starts the loader thread with its own single-threaded COM apartment;
// it runs until every returned sender is gone.
Sender<IconRequest> spawn_icon_loader(IconStorePtr store, RepaintPtr repaint);

}  // namespace virtak
