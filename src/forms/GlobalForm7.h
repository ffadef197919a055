// TCF_Global_Form7: the root of the library's parameter forms. It gives every
// form derived from it the white tool-bar strip across the top, Enter as a
// move to the next field (key preview is on, so the form sees every typed
// character first), and the two operations that set the provider flags of a
// data set's fields.
#pragma once

#include <string>
#include <vector>

#include "forms/ProviderFields.h"
#include "ui/Controls.h"
#include "ui/Form.h"

namespace r10::forms {

class TCF_Global_Form7 : public ui::Form {
 public:
  TCF_Global_Form7(ui::Application& app, std::string name);

  // Enter in a grid selects the grid's next column (wrapping to the first)
  // and still reaches the grid; Enter anywhere else is swallowed and moves
  // the focus to the next control in tab order. Other keys pass.
  virtual void FormKeyPress(ui::Component& sender, ui::Char& key);

  // For each name in order: the field's provider flags become exactly
  // `flags` and it stops being required. A name the data set lacks raises
  // the data set's field-not-found error; the names before it stay changed.
  void SetFlagField(ProviderFieldSet& dataSet, const std::vector<std::string>& fields,
                    TProviderFlags flags);
  // Marks the named fields (exact names) as the key: {pfInUpdate, pfInWhere,
  // pfInKey}; every other field loses pfInWhere. An empty list changes
  // nothing.
  void SetFlagKey(ProviderFieldSet& dataSet, const std::vector<std::string>& keys);

  ui::Panel* Panel_ToolBar;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
  ui::Bevel* Bevel_Panel;
  ui::Panel* Panel_Separator_1;
  ui::ToolButton* Template_Separator1;
};

}  // namespace r10::forms
