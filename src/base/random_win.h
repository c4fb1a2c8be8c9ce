#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace virtak {

// Bytes from the system's preferred cryptographic random generator; none
// when the system gives none (never a weaker substitute).
std::optional<std::string> system_random_bytes(std::size_t count);

}  // namespace virtak
