/*
 * Builds the tool-bar strip shared by the derived forms, then handles Enter and the provider
 * flags. The constructor makes each parent control before its children and connects key presses to
 * the virtual FormKeyPress, so a derived form's override is the one called. The flag operations
 * use no form state and work on the field set passed in.
 */
#include "forms/GlobalForm7.h"

#include <algorithm>

#include "ui/DBGrid.h"

namespace r10::forms {

TCF_Global_Form7::TCF_Global_Form7(ui::Application& app, std::string name)
    : ui::Form(app, std::move(name)) {
  SetCaption("<Inserir um Título>");
  SetBorderStyle(ui::FormBorderStyle::Single);
  SetClientSize(615, 335);
  SetColor(ui::clBtnFace);
  SetFont(ui::Font{"MS Sans Serif", -11, ui::clBlack, false, false});
  SetKeyPreview(true);
  SetPosition(ui::FormPosition::ScreenCenter);
  OnKeyPress = [this](ui::Component& sender, ui::Char& key) { FormKeyPress(sender, key); };

  Panel_ToolBar = &Make<ui::Panel>("Panel_ToolBar", this);
  Panel_ToolBar->SetAlign(ui::Align::Top);
  Panel_ToolBar->SetBounds(0, 0, ClientWidth(), 37);
  Panel_ToolBar->SetBevelOuter(ui::BevelCut::None);
  Panel_ToolBar->SetColor(ui::clWhite);
  Panel_ToolBar->SetOpaque(true);
  Panel_ToolBar->SetTabOrder(0);

  // The strip is 37 high: this band takes the top 5, the tool bar starts at 5, and the bevel's 3
  // end at 34 + 3 = 37.
  Panel_TopToolBar = &Make<ui::Panel>("Panel_TopToolBar", Panel_ToolBar);
  Panel_TopToolBar->SetAlign(ui::Align::Top);
  Panel_TopToolBar->SetBounds(0, 0, ClientWidth(), 5);
  Panel_TopToolBar->SetBevelOuter(ui::BevelCut::None);
  Panel_TopToolBar->SetColor(ui::clWhite);
  Panel_TopToolBar->SetOpaque(true);

  ToolBar1 = &Make<ui::ToolBar>("ToolBar1", Panel_ToolBar);
  ToolBar1->SetBounds(0, 5, ClientWidth(), 30);
  ToolBar1->SetButtonSize(70, 26);
  ToolBar1->SetColor(ui::clWhite);
  ToolBar1->SetFlat(false);
  ToolBar1->SetTabOrder(1);

  Bevel_Panel = &Make<ui::Bevel>("Bevel_Panel", Panel_ToolBar);
  Bevel_Panel->SetAlign(ui::Align::Bottom);
  Bevel_Panel->SetBounds(0, 34, ClientWidth(), 3);
  Bevel_Panel->SetShape(ui::BevelShape::BottomLine);

  Panel_Separator_1 = &Make<ui::Panel>("Panel_Separator_1", ToolBar1);
  Panel_Separator_1->SetAlign(ui::Align::Bottom);
  // Starts at 4, right after the separator button, which covers 0 to 4.
  Panel_Separator_1->SetBounds(4, 0, 1, 26);
  Panel_Separator_1->SetBevelOuter(ui::BevelCut::None);
  Panel_Separator_1->SetColor(ui::clWhite);

  Template_Separator1 = &Make<ui::ToolButton>("Template_Separator1", ToolBar1);
  Template_Separator1->SetStyle(ui::ToolButtonStyle::Separator);
  Template_Separator1->SetBounds(0, 0, 4, 26);
  Template_Separator1->SetImageIndex(0);
  Template_Separator1->SetCaption("Template_Separator1");
}

void TCF_Global_Form7::FormKeyPress(ui::Component&, ui::Char& key) {
  if (key != '\r') return;
  if (auto* grid = dynamic_cast<ui::DBGrid*>(ActiveControl()); grid != nullptr) {
    // With three fields the selection goes 0, 1, 2 and back to 0.
    if (grid->SelectedIndex() < grid->FieldCount() - 1) {
      grid->SetSelectedIndex(grid->SelectedIndex() + 1);
    } else {
      grid->SetSelectedIndex(0);
    }
    return;
  }
  // Zeroing the key is what keeps Enter from the control that had the focus.
  key = 0;
  SelectNext(ActiveControl(), true, true);
}

void TCF_Global_Form7::SetFlagField(ProviderFieldSet& dataSet,
                                    const std::vector<std::string>& fields, TProviderFlags flags) {
  for (const auto& name : fields) {
    // Looked up before anything is changed, so a name that raises leaves no half-set field.
    const int index = dataSet.FieldIndex(name);
    dataSet.SetProviderFlags(index, flags);
    dataSet.SetRequired(index, false);
  }
}

void TCF_Global_Form7::SetFlagKey(ProviderFieldSet& dataSet, const std::vector<std::string>& keys) {
  // Without this, an empty list would match no field and strip pfInWhere from all of them.
  if (keys.empty()) return;
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    const std::string name = dataSet.FieldName(i);
    if (std::find(keys.begin(), keys.end(), name) != keys.end()) {
      dataSet.SetProviderFlags(i, pfInUpdate | pfInWhere | pfInKey);
    } else {
      // Clears one bit and keeps the rest, whereas a key field's flags are replaced outright,
      // dropping pfHidden if it was set.
      dataSet.SetProviderFlags(i, dataSet.ProviderFlags(i) & ~static_cast<unsigned>(pfInWhere));
    }
  }
}

}  // namespace r10::forms
