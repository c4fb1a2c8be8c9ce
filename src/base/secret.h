#pragma once
// Keeps the user's service keys out of config.json in the clear.
#include <optional>
#include <string>
#include <string_view>

namespace virtak {

// Protects bytes for the current user (the Windows data-protection API in
// the product).
class SecretProtector {
 public:
  virtual ~SecretProtector() = default;
  virtual std::optional<std::string> protect(std::string_view plain) const = 0;
  virtual std::optional<std::string> unprotect(std::string_view blob) const = 0;
};

const SecretProtector& system_protector();

// Stored form of a key: "" stays "", anything else becomes the prefix and the
// base64 of the protected bytes. None when protection failed: the key is
// never stored in the clear, and "" in its place would erase it.
std::optional<std::string> seal_secret(std::string_view plain, const SecretProtector& p);
// The key from its stored form. A value without the prefix is an older plain
// key and is taken as it is; a sealed value that cannot be opened (another
// user or machine) reads as "".
std::string open_secret(std::string_view stored, const SecretProtector& p);

inline constexpr std::string_view kSealedPrefix = "dpapi:";

}  // namespace virtak
