/*
 * Implements SHA-256 and P-256 verification on Windows CNG. Each call opens its algorithm provider
 * through `Provider`, which closes it on scope exit. Hashing feeds the data in 1 MiB pieces.
 * Verification builds a public-key blob from a CNG header followed by X and Y, imports it, checks
 * the signature over the 32-byte digest, and destroys the key.
 */
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <cstring>
#include <vector>

#include "update/update_crypto.h"

namespace virtak {

namespace {

// The predefined pseudo-handles are missing from the toolchain's headers;
// opening the providers by name works on every Windows version.
class Provider {
 public:
  explicit Provider(const wchar_t* name) {
    // A failed open leaves the handle null, so `get()` reports the failure and the destructor
    // closes nothing.
    if (BCryptOpenAlgorithmProvider(&handle_, name, nullptr, 0) != 0) handle_ = nullptr;
  }
  ~Provider() {
    if (handle_ != nullptr) BCryptCloseAlgorithmProvider(handle_, 0);
  }
  Provider(const Provider&) = delete;
  Provider& operator=(const Provider&) = delete;
  BCRYPT_ALG_HANDLE get() const { return handle_; }

 private:
  BCRYPT_ALG_HANDLE handle_ = nullptr;
};

// CNG takes its input buffers as non-const PUCHAR, so the const view must be cast.
PUCHAR bytes(std::string_view s) { return reinterpret_cast<PUCHAR>(const_cast<char*>(s.data())); }

}  // namespace

std::optional<std::string> sha256_digest(std::string_view data) {
  Provider alg(BCRYPT_SHA256_ALGORITHM);
  if (alg.get() == nullptr) return std::nullopt;
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCryptCreateHash(alg.get(), &hash, nullptr, 0, nullptr, 0, 0) != 0) return std::nullopt;
  bool ok = true;
  // The pieces keep each length within the ULONG that BCryptHashData takes.
  constexpr std::size_t kPiece = 1 << 20;
  for (std::size_t at = 0; ok && at < data.size(); at += kPiece) {
    std::string_view piece = data.substr(at, kPiece);
    ok = BCryptHashData(hash, bytes(piece), static_cast<ULONG>(piece.size()), 0) == 0;
  }
  std::string digest(32, '\0');
  // The finish is skipped once a piece has failed, but the hash object is destroyed on every path
  // after it was created.
  ok = ok && BCryptFinishHash(hash, reinterpret_cast<PUCHAR>(digest.data()), 32, 0) == 0;
  BCryptDestroyHash(hash);
  if (!ok) return std::nullopt;
  return digest;
}

bool ecdsa_p256_verify(std::string_view public_xy, std::string_view digest, std::string_view signature) {
  if (public_xy.size() != 64 || digest.size() != 32 || signature.size() != 64) return false;
  Provider alg(BCRYPT_ECDSA_P256_ALGORITHM);
  if (alg.get() == nullptr) return false;
  std::vector<unsigned char> blob(sizeof(BCRYPT_ECCKEY_BLOB) + 64);
  // The header names a P-256 public key with 32-byte coordinates; the 64 bytes of X then Y follow
  // it in the blob.
  BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, 32};
  std::memcpy(blob.data(), &header, sizeof(header));
  std::memcpy(blob.data() + sizeof(header), public_xy.data(), 64);
  BCRYPT_KEY_HANDLE key = nullptr;
  if (BCryptImportKeyPair(alg.get(), nullptr, BCRYPT_ECCPUBLIC_BLOB, &key, blob.data(), static_cast<ULONG>(blob.size()),
                          0) != 0) {
    return false;
  }
  // Status 0 is success. ECDSA takes no padding information, hence the null.
  NTSTATUS status = BCryptVerifySignature(key, nullptr, bytes(digest), 32, bytes(signature), 64, 0);
  BCryptDestroyKey(key);
  return status == 0;
}

}  // namespace virtak
