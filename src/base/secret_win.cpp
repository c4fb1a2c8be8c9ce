/*
 * The Windows data-protection implementation of SecretProtector. One helper calls CryptProtectData
 * or CryptUnprotectData with no user prompt allowed, copies the result out, then wipes and frees
 * the system's buffer.
 */
#include <windows.h>

#include <wincrypt.h>

#include "base/secret.h"

namespace virtak {
namespace {

std::optional<std::string> run(bool protect, std::string_view in) {
  DATA_BLOB src{static_cast<DWORD>(in.size()), reinterpret_cast<BYTE*>(const_cast<char*>(in.data()))};
  DATA_BLOB dst{};
  BOOL ok = protect ? CryptProtectData(&src, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &dst)
                    : CryptUnprotectData(&src, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &dst);
  if (!ok) return std::nullopt;
  std::string out(reinterpret_cast<const char*>(dst.pbData), dst.cbData);
  // The system-owned copy is zeroed before it is freed, so unprotected key bytes do not linger in
  // freed memory.
  SecureZeroMemory(dst.pbData, dst.cbData);
  LocalFree(dst.pbData);
  return out;
}

class DpapiProtector final : public SecretProtector {
 public:
  std::optional<std::string> protect(std::string_view plain) const override { return run(true, plain); }
  std::optional<std::string> unprotect(std::string_view blob) const override { return run(false, blob); }
};

}  // namespace

const SecretProtector& system_protector() {
  static const DpapiProtector p;
  return p;
}

}  // namespace virtak
