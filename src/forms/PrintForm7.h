// TCF_Print_Form7: the base of report parameter forms. On top of the base
// form it adds "&Visualiza", "&Imprime" and "&Sair" to the tool bar, a print
// dialog, a context menu with the same commands, and a re-entry guard around
// whatever click handlers the actual form binds to the two report buttons.
//
// The guard: `FormCreate` (after every constructor has bound its handlers)
// keeps the handlers bound to the buttons and puts its own in their place.
// A guarded click first takes the focus away from every control, so the
// focused field's exit handling runs before the report; a click while an
// action of either button still runs is dropped with the silent abort; the
// flag is reset however the action ends.
#pragma once

#include <string>

#include "forms/GlobalForm7.h"
#include "report/Generator.h"
#include "ui/Dialogs.h"
#include "ui/Menu.h"

namespace r10::forms {

class TCF_Print_Form7 : public TCF_Global_Form7 {
 public:
  TCF_Print_Form7(ui::Application& app, std::string name);

  // Handlers bound by the form description; a derived form overrides them
  // (and calls the inherited one first).
  virtual void FormCreate(ui::Component& sender);
  virtual void B_VisualizaClick(ui::Component& sender);
  virtual void B_ImprimeClick(ui::Component& sender);
  virtual void B_SairClick(ui::Component& sender);
  // Shows the print dialog; its answer is not used.
  virtual void B_ConfiguraClick(ui::Component& sender);
  virtual void Visualiza1Click(ui::Component& sender);
  virtual void Imprime1Click(ui::Component& sender);
  virtual void Sair1Click(ui::Component& sender);

  // Shows `Report` in a new preview window of the application and releases
  // the window when the user closes it, also when showing fails.
  void Preview(ui::Component& sender, report::Report& Report, report::GenerateOptions options = {});

  // Whether a guarded action runs now.
  bool ActionRunning() const { return BotaoClicado; }

  ui::PrintDialog* PrintDialog1;
  ui::SpeedButton* B_Imprime;
  ui::SpeedButton* B_Visualiza;
  ui::SpeedButton* B_Sair;
  ui::ToolButton* Template_Separator2;
  ui::PopupMenu* Print_PopupMenu;
  ui::MenuItem* Imprime1;
  ui::MenuItem* N2;
  ui::MenuItem* Sair1;
  ui::MenuItem* Visualiza1;

 private:
  void VisualizaProtegidoClick(ui::Component& sender);
  void ImprimeProtegidoClick(ui::Component& sender);
  void RunGuarded(const ui::NotifyEvent& action, ui::Component& sender);

  // The form's own names for its guard state.
  bool BotaoClicado = false;             // NOLINT(readability-identifier-naming)
  ui::NotifyEvent EventoVisualizaFilho;  // NOLINT(readability-identifier-naming)
  ui::NotifyEvent EventoImprimeFilho;    // NOLINT(readability-identifier-naming)
};

}  // namespace r10::forms
