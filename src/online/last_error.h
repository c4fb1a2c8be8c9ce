#pragma once
// The last error the public data portal reported, process-wide: the quote
// look-up sets and clears it, the online evaluation shows it in the note of
// the stock link.
#include <optional>
#include <string>

namespace virtak {

void set_last_online_error(std::string text);
void clear_last_online_error();
std::optional<std::string> last_online_error();

}  // namespace virtak
