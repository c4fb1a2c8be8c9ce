#pragma once
// What reaches the search worker on its query channel.
#include <string>

namespace virtak {

struct QueryMessage {
  // The window's text as typed; for a refresh, the trimmed text whose online
  // answers are cached now.
  std::string text;
  // From the online worker: answer the window's latest text again if it is
  // this one. A refresh never takes the place of what the window sent.
  bool refresh = false;
};

}  // namespace virtak
