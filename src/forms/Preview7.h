// TCF_Preview7: the library's print-preview window. It shows a report's pages
// maximised and modal, with first, prior, next and last page, a page box that
// also scrolls the page with the keyboard, the zoom list, a status line and
// printing. The pages are laid out when the page box first gets the focus,
// one page per round of the message loop, so the first page shows at once
// and the window answers while the rest is made; closing it stops the work.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "forms/NumEdit.h"
#include "report/Generator.h"
#include "ui/ComboBox.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Menu.h"
#include "ui/win32/viewer/PageView.h"

namespace r10::report {
class Report;
}

namespace r10::forms {

class TCF_Preview7 : public ui::Form {
 public:
  explicit TCF_Preview7(ui::Application& app);
  ~TCF_Preview7() override;

  // Shows the report's pages, modally; returns when the window is closed.
  // `options` are the layout's (regional settings, print time).
  void Execute(report::Report& Report, report::GenerateOptions options = {});

  // What "Imprime" does with the pages shown (the printer's dialog and the
  // printing); until it is set the button prints nothing.
  std::function<void(TCF_Preview7& preview)> OnImprime;

  // Whether the pages were made for this showing.
  bool WasExecuted() const { return Executed; }

  virtual void FormShow(ui::Component& sender);
  virtual void NumEdit1Enter(ui::Component& sender);
  virtual void NumEdit1Exit(ui::Component& sender);
  virtual void NumEdit1KeyDown(ui::Component& sender, ui::VirtualKey& key, ui::ShiftState shift);
  virtual void ppViewer1PageChange(ui::Component& sender);
  virtual void ppViewer1StatusChange(ui::Component& sender);
  virtual void AdrockComboBox1Change(ui::Component& sender);
  virtual void SpeedButton3Click(ui::Component& sender);
  virtual void SpeedButton4Click(ui::Component& sender);
  virtual void SpeedButton5Click(ui::Component& sender);
  virtual void SpeedButton6Click(ui::Component& sender);
  virtual void B_ImprimeClick(ui::Component& sender);
  virtual void B_SairClick(ui::Component& sender);
  virtual void Imprime1Click(ui::Component& sender);
  virtual void Irparapgina1Click(ui::Component& sender);
  virtual void Zoom1Click(ui::Component& sender);
  virtual void Sair1Click(ui::Component& sender);

  ui::ToolBar* ToolBar1;
  ui::SpeedButton* B_Sair;
  ui::SpeedButton* B_Imprime;
  ui::ToolButton* ToolButton7;
  ui::Panel* Panel4;
  ui::Panel* Panel2;
  ui::Label* Label2;
  ui::SpeedButton* SpeedButton3;
  ui::SpeedButton* SpeedButton4;
  TNumEdit* NumEdit1;
  ui::SpeedButton* SpeedButton5;
  ui::SpeedButton* SpeedButton6;
  ui::Panel* Panel3;
  ui::Label* Label3;
  ui::ComboBox* AdrockComboBox1;
  ui::viewer::PageView* ppViewer1;
  ui::Panel* Panel1;
  ui::Label* L_Status;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Imprime1;
  ui::MenuItem* N1;
  ui::MenuItem* Irparapgina1;
  ui::MenuItem* Zoom1;
  ui::MenuItem* N3;
  ui::MenuItem* Sair1;

 private:
  struct Generation;
  // Lays the report out into the viewer: the first page now, the others
  // one per round of the message loop.
  void GeraPaginas();
  void ProximaPagina(const std::shared_ptr<Generation>& generation);
  void StopGeneration();

  report::Report* report_ = nullptr;
  report::GenerateOptions options_;
  std::shared_ptr<Generation> generation_;
  bool Executed = false;  // NOLINT(readability-identifier-naming)
};

// The preview window shown by TCF_Print_Form7::Preview, while it is shown.
inline TCF_Preview7* CF_Preview7 = nullptr;

// The zoom list's items, in order.
inline const std::vector<std::string> kItensZoom = {"Largura da Página",
                                                    "Página Inteira",
                                                    "Tamanho Normal",
                                                    "10%",
                                                    "25%",
                                                    "50%",
                                                    "75%",
                                                    "100%",
                                                    "150%"};

}  // namespace r10::forms
