/*
 * Passes the dialog to the print-dialog service of its form's application, which fills in the
 * choices; without an owning form, Execute throws.
 */
#include "ui/Dialogs.h"

#include "platform/Error.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace r10::ui {

PrintDialog::PrintDialog(Component& owner, std::string name) : Component(&owner, std::move(name)) {}

bool PrintDialog::Execute() {
  Form* form = OwningForm();
  if (form == nullptr) throw Error("PrintDialog: no form");
  return form->App().GetServices().PrintDialogs->Execute(*this);
}

}  // namespace r10::ui
