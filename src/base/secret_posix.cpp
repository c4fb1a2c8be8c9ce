#include "base/secret.h"

namespace virtak {
namespace {

// Native builds only run tests; a reversible marker stands in for the
// Windows data-protection API so round trips can be checked.
class TestProtector final : public SecretProtector {
 public:
  std::optional<std::string> protect(std::string_view plain) const override { return "sealed:" + std::string(plain); }
  std::optional<std::string> unprotect(std::string_view blob) const override {
    if (blob.substr(0, 7) != "sealed:") return std::nullopt;
    return std::string(blob.substr(7));
  }
};

}  // namespace

const SecretProtector& system_protector() {
  static const TestProtector p;
  return p;
}

}  // namespace virtak
