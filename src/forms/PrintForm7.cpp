/*
 * Builds the tool bar and context menu of a report form and funnels their commands through the
 * three buttons. The constructor binds each button to a virtual handler, and FormCreate later
 * wraps the handlers of the two report buttons in RunGuarded, so one flag covers both. The menu
 * handlers click the buttons instead of calling the actions, which puts them behind the same
 * guard. Preview is there for a derived form's action to call, as the two report handlers here are
 * empty.
 */
#include "forms/PrintForm7.h"

#include "forms/Preview7.h"
#include "ui/Application.h"

namespace r10::forms {
namespace {

ui::SpeedButton& MakeReportButton(ui::Form& form, ui::ToolBar& bar, const char* name, int left,
                                  const char* caption, const char* hint) {
  auto& button = form.Make<ui::SpeedButton>(name, &bar);
  button.SetBounds(left, 2, 65, 26);
  button.SetCaption(caption);
  button.SetHint(hint);
  button.SetShowHint(true);
  button.SetFlat(true);
  button.SetFont(ui::Font{"MS Sans Serif", -11, ui::clNavy, true, true});
  button.SetLayout(ui::GlyphLayout::Top);
  // The pictures are the backend's resources of the button's name.
  button.SetGlyph(ui::Glyph{name, 2});
  return button;
}

}  // namespace

TCF_Print_Form7::TCF_Print_Form7(ui::Application& app, std::string name)
    : TCF_Global_Form7(app, std::move(name)) {
  SetCaption("Relatorio");
  SetBorderIcons(ui::biSystemMenu);
  SetClientSize(481, 199);
  ui::Font font = GetFont();
  font.Ansi = true;
  SetFont(font);
  Template_Separator1->SetCaption("");

  PrintDialog1 = &Make<ui::PrintDialog>("PrintDialog1");
  PrintDialog1->SetAllowPageNums(true);
  B_Imprime =
      &MakeReportButton(*this, *ToolBar1, "B_Imprime", 70, "&Imprime", "Imprimir o relatório");
  B_Visualiza = &MakeReportButton(*this, *ToolBar1, "B_Visualiza", 5, "&Visualiza",
                                  "Exibir o relatório em vídeo");
  B_Sair = &MakeReportButton(*this, *ToolBar1, "B_Sair", 143, "&Sair", "Fechar a janela");
  Template_Separator2 = &Make<ui::ToolButton>("Template_Separator2", ToolBar1);
  Template_Separator2->SetStyle(ui::ToolButtonStyle::Divider);
  Template_Separator2->SetBounds(135, 2, 8, 26);

  Print_PopupMenu = &Make<ui::PopupMenu>("Print_PopupMenu");
  Visualiza1 = &Print_PopupMenu->Add("Visualiza1", "&Visualiza", {'I', ui::ssCtrl});
  Imprime1 = &Print_PopupMenu->Add("Imprime1", "&Imprime", {'P', ui::ssCtrl});
  N2 = &Print_PopupMenu->Add("N2", "-");
  Sair1 = &Print_PopupMenu->Add("Sair1", "&Sair", {ui::VkF4, ui::ssCtrl});

  // Each lambda makes a virtual call when the click comes, so a derived form's override runs
  // without being bound again.
  B_Visualiza->OnClick = [this](ui::Component& s) { B_VisualizaClick(s); };
  B_Imprime->OnClick = [this](ui::Component& s) { B_ImprimeClick(s); };
  B_Sair->OnClick = [this](ui::Component& s) { B_SairClick(s); };
  Visualiza1->OnClick = [this](ui::Component& s) { Visualiza1Click(s); };
  Imprime1->OnClick = [this](ui::Component& s) { Imprime1Click(s); };
  Sair1->OnClick = [this](ui::Component& s) { Sair1Click(s); };
  OnCreate = [this](ui::Component& s) { FormCreate(s); };
}

// Has to run once, after the buttons have their final handlers. A second run would save the guard
// as its own action: the click would set the flag, enter RunGuarded again and abort there.
void TCF_Print_Form7::FormCreate(ui::Component&) {
  App().ProcessMessages();
  EventoVisualizaFilho = B_Visualiza->OnClick;
  EventoImprimeFilho = B_Imprime->OnClick;
  B_Visualiza->OnClick = [this](ui::Component& s) { VisualizaProtegidoClick(s); };
  B_Imprime->OnClick = [this](ui::Component& s) { ImprimeProtegidoClick(s); };
  BotaoClicado = false;
}

void TCF_Print_Form7::VisualizaProtegidoClick(ui::Component& sender) {
  RunGuarded(EventoVisualizaFilho, sender);
}

void TCF_Print_Form7::ImprimeProtegidoClick(ui::Component& sender) {
  RunGuarded(EventoImprimeFilho, sender);
}

void TCF_Print_Form7::RunGuarded(const ui::NotifyEvent& action, ui::Component& sender) {
  SetActiveControl(nullptr);
  // Stands before the try block on purpose: the abort of a second click must not pass through the
  // catch, which would clear the flag while the first action still runs.
  if (BotaoClicado) ui::Abort();
  BotaoClicado = true;
  try {
    // A button whose handler was empty when FormCreate saved it does nothing here.
    if (action) action(sender);
  } catch (...) {
    BotaoClicado = false;
    throw;
  }
  BotaoClicado = false;
}

// Execute runs inside the lifetime of the local guard object, so the window is released on a
// normal return and on an exception alike.
void TCF_Print_Form7::Preview(ui::Component&, report::Report& Report,
                              report::GenerateOptions options) {
  TCF_Preview7& preview = App().CreateForm<TCF_Preview7>();
  CF_Preview7 = &preview;
  struct Release {
    TCF_Preview7& Preview;
    ~Release() {
      // The shared pointer is cleared only if it still names this window; another preview opened
      // meanwhile may have replaced it, and that one must stay reachable.
      if (CF_Preview7 == &Preview) CF_Preview7 = nullptr;
      Preview.Release();
    }
  } release{preview};
  preview.Execute(Report, std::move(options));
}

void TCF_Print_Form7::B_VisualizaClick(ui::Component&) {}

void TCF_Print_Form7::B_ImprimeClick(ui::Component&) {}

void TCF_Print_Form7::B_SairClick(ui::Component&) {
  Close();
}

void TCF_Print_Form7::B_ConfiguraClick(ui::Component&) {
  PrintDialog1->Execute();
}

void TCF_Print_Form7::Visualiza1Click(ui::Component&) {
  B_Visualiza->Click();
}

void TCF_Print_Form7::Imprime1Click(ui::Component&) {
  B_Imprime->Click();
}

void TCF_Print_Form7::Sair1Click(ui::Component&) {
  B_Sair->Click();
}

}  // namespace r10::forms
