// Native builds never verify anything: fail closed.
#include "update/update_crypto.h"

namespace virtak {

std::optional<std::string> sha256_digest(std::string_view) { return std::nullopt; }

bool ecdsa_p256_verify(std::string_view, std::string_view, std::string_view) { return false; }

}  // namespace virtak
