/*
 * Turns a password into a random salt and a derived 32-byte key, and checks a password by deriving
 * the key again with the stored salt and iteration count. Both entry points start libgcrypt first
 * and share one derivation, so changing its algorithm or key length makes hashes already stored
 * stop matching.
 */
#include "plantdb/PasswordHash.h"

#include <gcrypt.h>

#include "platform/Error.h"

namespace r10::plantdb {
namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

// The static local runs the start-up once per process, also with concurrent callers; if it throws,
// the next call tries again.
void EnsureLibrary() {
  static const bool ready = [] {
    if (gcry_check_version(GCRYPT_VERSION) == nullptr) {
      throw Error("libgcrypt não pôde ser iniciada.");
    }
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  (void)ready;
}

std::vector<std::uint8_t> Derive(std::string_view password, const std::vector<std::uint8_t>& salt,
                                 int iterations) {
  std::vector<std::uint8_t> hash(kHashBytes);
  const gcry_error_t error = gcry_kdf_derive(
      password.data(), password.size(), GCRY_KDF_PBKDF2, GCRY_MD_SHA256, salt.data(), salt.size(),
      static_cast<unsigned long>(iterations), hash.size(), hash.data());
  if (error != 0) throw Error("Falha ao calcular o hash da senha.");
  return hash;
}

}  // namespace

PasswordHash HashPassword(std::string_view password, int iterations) {
  EnsureLibrary();
  PasswordHash result;
  result.Iterations = iterations;
  result.Salt.resize(kSaltBytes);
  gcry_randomize(result.Salt.data(), result.Salt.size(), GCRY_STRONG_RANDOM);
  result.Hash = Derive(password, result.Salt, iterations);
  return result;
}

bool VerifyPassword(std::string_view password, const PasswordHash& stored) {
  EnsureLibrary();
  // A negative count would turn into a huge unsigned one in Derive, and the length check keeps the
  // loop below inside stored.Hash.
  if (stored.Iterations <= 0 || stored.Hash.size() != kHashBytes) return false;
  const std::vector<std::uint8_t> candidate = Derive(password, stored.Salt, stored.Iterations);
  std::uint8_t difference = 0;
  for (std::size_t i = 0; i < kHashBytes; ++i)
    difference |= candidate[i] ^ stored.Hash[i];
  return difference == 0;
}

}  // namespace r10::plantdb
