#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/SystemError.h"

namespace r10::platform {
namespace {

// The causes a user can act on in Portuguese; the rest in the system's words.
TEST(SystemErrorTest, ReasonsAUserCanActOnAreSaidInPortuguese) {
  const struct {
    int Error;
    const char* Reason;
  } cases[] = {
      {ENOSPC, "não há espaço livre no disco"},
      {EACCES, "sem permissão para gravar ali"},
      {ENOENT, "a pasta não existe"},
      {ENOTDIR, "parte do caminho não é uma pasta"},
      {EROFS, "o disco só permite leitura"},
      {EFBIG, "o arquivo passaria do tamanho que o sistema permite"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrnoReason(c.Error), c.Reason) << c.Error;
  EXPECT_EQ(ErrnoReason(EDOM), std::strerror(EDOM));
}

}  // namespace
}  // namespace r10::platform
