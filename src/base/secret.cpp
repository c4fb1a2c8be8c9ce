/*
 * Turns keys into their stored form and back. Sealing protects the bytes and puts the prefix
 * before their base64; opening strips the prefix and reverses both steps, and any failure reads as
 * "".
 */
#include "base/secret.h"

#include "base/encoding.h"

namespace virtak {

std::optional<std::string> seal_secret(std::string_view plain, const SecretProtector& p) {
  if (plain.empty()) return std::string();
  std::optional<std::string> blob = p.protect(plain);
  if (!blob) return std::nullopt;
  return std::string(kSealedPrefix) + base64_encode(*blob);
}

std::string open_secret(std::string_view stored, const SecretProtector& p) {
  if (stored.substr(0, kSealedPrefix.size()) != kSealedPrefix) return std::string(stored);
  std::optional<std::string> blob = base64_decode(stored.substr(kSealedPrefix.size()));
  if (!blob) return {};
  return p.unprotect(*blob).value_or(std::string());
}

}  // namespace virtak
