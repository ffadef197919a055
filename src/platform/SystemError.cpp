/*
 * Turns an error number into a phrase that can stand inside a longer message. Known errno values
 * map to fixed Portuguese phrases and the rest fall back to the C library's text. Windows codes
 * are looked up in the system's message table, and if that yields nothing the number itself is
 * shown.
 */
#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include "platform/Text.h"
#endif

namespace r10::platform {

std::string ErrnoReason(int error) {
  switch (error) {
    case ENOSPC:
      return "não há espaço livre no disco";
#ifdef EDQUOT
    // Not every platform defines this constant or ETXTBSY below, so each has its own guard.
    case EDQUOT:
      return "a cota de disco do usuário se esgotou";
#endif
    case EACCES:
    case EPERM:
      return "sem permissão para gravar ali";
    case ENOENT:
      return "a pasta não existe";
    case ENOTDIR:
      return "parte do caminho não é uma pasta";
    case EROFS:
      return "o disco só permite leitura";
    case EISDIR:
      return "é uma pasta";
    case ENAMETOOLONG:
      return "o nome é longo demais";
    case EFBIG:
      return "o arquivo passaria do tamanho que o sistema permite";
    case EIO:
      return "erro de leitura ou gravação no disco";
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return "o arquivo está em uso por outro programa";
    default:
      break;
  }
  const char* text = std::strerror(error);
  return text != nullptr ? text : "erro " + std::to_string(error);
}

#ifdef _WIN32
std::string WindowsReason(unsigned long error) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
  // pointer, so LocalFree must release it after the copy. IGNORE_INSERTS is needed because no
  // arguments are passed for placeholders.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) return "erro do Windows " + std::to_string(error);
  std::u16string text(buffer, buffer + length);
  LocalFree(buffer);
  // System messages usually end in a line break, which has to go first or it would hide the full
  // stop from the loop below.
  std::string reason(Trim(Utf16ToUtf8(text)));
  // A sentence of its own ends with a full stop the message adds itself.
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' '))
    reason.pop_back();
  return reason;
}
#endif

}  // namespace r10::platform
