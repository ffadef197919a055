/*
 * Checks that a hash made by HashPassword verifies with its own password alone, that salts make
 * equal passwords store differently, and that a record without iterations or with a shortened hash
 * is refused.
 */
#include <gtest/gtest.h>

#include "plantdb/PasswordHash.h"

namespace r10::plantdb {
namespace {

TEST(PasswordHashTest, VerifiesOnlyTheRightPassword) {
  const PasswordHash stored = HashPassword("Segredo=123 ção", 1000);
  EXPECT_TRUE(VerifyPassword("Segredo=123 ção", stored));
  // Near misses: nothing, another letter case, missing accents, a trailing space. Verification
  // must neither fold nor trim.
  for (const char* wrong : {"", "segredo=123 ção", "Segredo=123 cao", "Segredo=123 ção "}) {
    EXPECT_FALSE(VerifyPassword(wrong, stored)) << wrong;
  }
}

TEST(PasswordHashTest, SaltsDifferSoEqualPasswordsStoreDifferently) {
  const PasswordHash a = HashPassword("KARVO", 1000);
  const PasswordHash b = HashPassword("KARVO", 1000);
  EXPECT_NE(a.Salt, b.Salt);
  EXPECT_NE(a.Hash, b.Hash);
  EXPECT_TRUE(VerifyPassword("KARVO", b));
}

TEST(PasswordHashTest, ADamagedRecordNeverVerifies) {
  PasswordHash stored = HashPassword("x", 1000);
  PasswordHash noIterations = stored;
  noIterations.Iterations = 0;
  EXPECT_FALSE(VerifyPassword("x", noIterations));
  stored.Hash.pop_back();
  EXPECT_FALSE(VerifyPassword("x", stored));
}

}  // namespace
}  // namespace r10::plantdb
