// Password storage of the embedded server: salted PBKDF2-HMAC-SHA256 through
// libgcrypt, compared in constant time. Clear passwords are never stored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace r10::plantdb {

inline constexpr int kPasswordIterations = 20000;

struct PasswordHash {
  std::vector<std::uint8_t> Salt;
  std::vector<std::uint8_t> Hash;
  int Iterations = kPasswordIterations;
};

// A new hash with a fresh random salt.
PasswordHash HashPassword(std::string_view password, int iterations = kPasswordIterations);

// Whether `password` is the one `stored` was made from.
bool VerifyPassword(std::string_view password, const PasswordHash& stored);

}  // namespace r10::plantdb
