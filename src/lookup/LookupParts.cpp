/*
 * Creates the controls of a lookup dialog on a form supplied by the caller and hands back plain
 * structs of pointers to them. Positions are fixed pixels, apart from widths taken from the form,
 * so the form's client size must be set before the tool bar is made. No event handlers are
 * attached here; the dialog does that with the returned pointers. ModoEscolhido later reads the
 * letter-case choice back from the radios.
 */
#include "lookup/LookupParts.h"

namespace r10::lookup {
namespace {

ui::SpeedButton& MakeButton(ui::Form& form, ui::ToolBar& bar, const char* name, int left,
                            const char* caption) {
  auto& button = form.Make<ui::SpeedButton>(name, &bar);
  button.SetBounds(left, 0, 65, 26);
  button.SetCaption(caption);
  button.SetFlat(true);
  button.SetFont(ui::Font{"MS Sans Serif", -11, ui::clNavy, true, true});
  button.SetLayout(ui::GlyphLayout::Top);
  // The component's name also names the glyph, so renaming a button changes the glyph it asks for.
  button.SetGlyph(ui::Glyph{name, 2});
  return button;
}

ui::Panel& MakeStrip(ui::Form& form, const char* name, ui::WinControl* parent, int height) {
  auto& panel = form.Make<ui::Panel>(name, parent);
  panel.SetAlign(ui::Align::Top);
  panel.SetBounds(0, 0, form.ClientWidth(), height);
  panel.SetBevelOuter(ui::BevelCut::None);
  panel.SetColor(ui::clWhite);
  return panel;
}

}  // namespace

TBarraPesquisa MakeBarraPesquisa(ui::Form& form) {
  TBarraPesquisa bar{};
  bar.Panel_ToolBar = &MakeStrip(form, "Panel_ToolBar", &form, 37);
  bar.Panel_ToolBar->SetTabOrder(0);
  bar.Panel_TopToolBar = &MakeStrip(form, "Panel_TopToolBar", bar.Panel_ToolBar, 5);

  bar.ToolBar2 = &form.Make<ui::ToolBar>("ToolBar2", bar.Panel_ToolBar);
  bar.ToolBar2->SetBounds(0, 5, form.ClientWidth(), 30);
  bar.ToolBar2->SetButtonSize(70, 26);
  bar.ToolBar2->SetColor(ui::clWhite);
  bar.ToolBar2->SetFlat(true);

  bar.B_OK = &MakeButton(form, *bar.ToolBar2, "B_OK", 0, "&OK");
  bar.B_Cancela = &MakeButton(form, *bar.ToolBar2, "B_Cancela", 65, "&Cancela");
  // The lefts follow from the widths: two buttons of 65 end at 130, the divider of 8 ends at 138
  // and the one-pixel panel at 139, where B_Localiza starts. Changing one width means moving
  // everything to its right.
  bar.ToolButton2 = &form.Make<ui::ToolButton>("ToolButton2", bar.ToolBar2);
  bar.ToolButton2->SetStyle(ui::ToolButtonStyle::Divider);
  bar.ToolButton2->SetBounds(130, 0, 8, 26);
  bar.Panel2 = &form.Make<ui::Panel>("Panel2", bar.ToolBar2);
  bar.Panel2->SetBounds(138, 0, 1, 26);
  bar.Panel2->SetBevelOuter(ui::BevelCut::None);
  bar.B_Localiza = &MakeButton(form, *bar.ToolBar2, "B_Localiza", 139, "&Localizar");
  bar.B_Localiza->SetHint("Localiza um registro");
  bar.B_Localiza->SetShowHint(true);
  // There is no search text yet; the dialog enables the button when its search field is filled.
  bar.B_Localiza->SetEnabled(false);

  bar.Bevel_Panel = &form.Make<ui::Bevel>("Bevel_Panel", bar.Panel_ToolBar);
  bar.Bevel_Panel->SetAlign(ui::Align::Bottom);
  // Top 34 plus height 3 gives 37, the height of Panel_ToolBar, so the line lies on its lower
  // edge.
  bar.Bevel_Panel->SetBounds(0, 34, form.ClientWidth(), 3);
  bar.Bevel_Panel->SetShape(ui::BevelShape::BottomLine);
  return bar;
}

TCamposPesquisa MakeCamposPesquisa(ui::Form& form, ui::WinControl& panel) {
  TCamposPesquisa fields{};
  // The field list stays empty here because its items depend on the caller's SELECT, whereas the
  // operators below are the same for every search.
  fields.ComboBox1 = &form.Make<ui::ComboBox>("ComboBox1", &panel);
  fields.ComboBox1->SetBounds(2, 8, 145, 21);
  fields.ComboBox1->SetTabOrder(0);
  fields.ComboBox2 = &form.Make<ui::ComboBox>("ComboBox2", &panel);
  fields.ComboBox2->SetBounds(152, 8, 81, 21);
  fields.ComboBox2->SetItems(kOperadores);
  fields.ComboBox2->SetTabOrder(1);
  fields.Word_Search = &form.Make<ui::Edit>("Word_Search", &panel);
  // The three fields share one row: 2 to 147, 152 to 233 and 237 to 433. Radios placed beside them
  // need a left beyond 433.
  fields.Word_Search->SetBounds(237, 7, 196, 21);
  fields.Word_Search->SetTabOrder(2);
  return fields;
}

TRadiosLetras MakeRadiosLetras(ui::Form& form, ui::WinControl& panel, int left) {
  const ui::Font font{"Tahoma", -9, ui::clBlack, true, false};
  auto make = [&](const char* name, int top, const char* caption) {
    auto& radio = form.Make<ui::RadioButton>(name, &panel);
    radio.SetBounds(left, top, 82, 17);
    radio.SetCaption(caption);
    radio.SetFont(font);
    return &radio;
  };
  TRadiosLetras radios{};
  radios.RadioMaiuscula = make("RadioMaiuscula", 4, "&Maiúsculas");
  radios.RadioMinuscula = make("RadioMinuscula", 20, "Mi&núsculas");
  radios.RadioIdentico = make("RadioIdentico", 36, "&Idêntico");
  radios.RadioMaiuscula->SetChecked(true);
  return radios;
}

// Upper case is the fallback, so it is also the answer when no radio is checked.
TModoLetras ModoEscolhido(const TRadiosLetras& radios) {
  if (radios.RadioMinuscula->Checked()) return TModoLetras::Minusculas;
  if (radios.RadioIdentico->Checked()) return TModoLetras::Identico;
  return TModoLetras::Maiusculas;
}

// Return is bound in both menus, to OK in the first and to Localizar in the second. The menu
// assigned to a control therefore decides what Return means there.
TMenusPesquisa MakeMenusPesquisa(ui::Form& form) {
  TMenusPesquisa menus{};
  menus.PopupMenu1 = &form.Make<ui::PopupMenu>("PopupMenu1");
  menus.Pesquisar1 = &menus.PopupMenu1->Add("Pesquisar1", "&Localizar", {ui::VkF3});
  // A caption of "-" is the usual notation for a separator line, so this item has no shortcut.
  menus.N1 = &menus.PopupMenu1->Add("N1", "-");
  menus.OK1 = &menus.PopupMenu1->Add("OK1", "OK", {ui::VkReturn});
  menus.Cancela1 = &menus.PopupMenu1->Add("Cancela1", "Cancela", {ui::VkEscape});
  menus.PopupMenu2 = &form.Make<ui::PopupMenu>("PopupMenu2");
  menus.Localizar1 = &menus.PopupMenu2->Add("Localizar1", "Localizar", {ui::VkReturn});
  return menus;
}

void ConfiguraGrade(ui::DBGrid& grid) {
  grid.SetReadOnly(true);
  grid.SetBestFit(true);
  // The title font is a copy of the grid's font at this moment, so a grid font set afterwards does
  // not reach the titles.
  ui::Font title = grid.GetFont();
  title.Bold = true;
  grid.SetTitleFont(title);
}

}  // namespace r10::lookup
