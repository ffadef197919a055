#include "session/GlobalLibrary.h"

namespace r10::session {

TGlobal_Library::TGlobal_Library() = default;

// Releasing the data module closes its connection.
TGlobal_Library::~TGlobal_Library() {
  DBXConnection.Close();
}

}  // namespace r10::session
