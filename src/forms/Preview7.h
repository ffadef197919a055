// TCF_Preview7: the library's print-preview window. It shows a report's pages
// maximised and modal, with first, prior, next and last page, a page box that
// also scrolls the page with the keyboard, the zoom list, a status line and
// printing, beside it a panel of page thumbnails, and finding a text in the
// pages (Ctrl+F asks, F3 finds the next). The pages are laid out when the page box first gets the
// focus, one page per round of the message loop, so the first page shows at once and the window
// answers while the rest is made; closing it stops the work.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "forms/NumEdit.h"
#include "forms/ReportPrinting.h"
#include "report/Generator.h"
#include "ui/ComboBox.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/Menu.h"
#include "ui/win32/viewer/PageSearch.h"
#include "ui/win32/viewer/PageView.h"
#include "ui/win32/viewer/ThumbnailView.h"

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

  // Replaces what "Imprime" does; by default it prints the report's pages
  // (the print dialog, the pages not made yet made first).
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
  virtual void Localizar1Click(ui::Component& sender);
  virtual void LocalizarProxima1Click(ui::Component& sender);
  virtual void MiniaturasChoosePage(ui::viewer::ThumbnailView& sender, int pageIndex);

  // Finds the text from the top of the page shown, as Ctrl+F does once the
  // text is given; F3 then finds its next hit.
  void Localiza(const std::string& texto);
  // The text last asked for, and the hit shown last (none before the first).
  const std::string& TextoLocalizar() const { return textoLocalizar_; }
  const std::optional<ui::viewer::TextHit>& Achado() const { return achado_; }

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
  ui::viewer::ThumbnailView* Miniaturas;
  ui::Panel* Panel1;
  ui::Label* L_Status;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Imprime1;
  ui::MenuItem* N1;
  ui::MenuItem* Irparapgina1;
  ui::MenuItem* Zoom1;
  ui::MenuItem* N2;
  ui::MenuItem* Localizar1;
  ui::MenuItem* LocalizarProxima1;
  ui::MenuItem* N3;
  ui::MenuItem* Sair1;
  ui::PrintDialog* PrintDialog1;

 private:
  struct Generation;
  // Lays the report out into the viewer: the first page now, the others
  // one per round of the message loop.
  void GeraPaginas();
  void ProximaPagina(const std::shared_ptr<Generation>& generation);
  // Makes the next page; false once there are no more to make.
  bool GeraUmaPagina(const std::shared_ptr<Generation>& generation);
  void StopGeneration();
  // Makes the pages up to the `count`th (all of them: none given) before a
  // move to a page not made yet, its progress shown and Esc cancelling.
  // False when the user cancelled.
  bool GeraPaginasAte(std::size_t count = static_cast<std::size_t>(-1));
  // Finds the next hit of the text from the hit shown last, or from the top
  // of the page shown, to the end of the report (making pages not made
  // yet), then from the first page on.
  void LocalizaProximo();
  void MostraAchado(const ui::viewer::TextHit& hit, bool recomecou);
  // Marks the hits of the text on the page shown.
  void MarcaAchados();

  report::Report* report_ = nullptr;
  report::GenerateOptions options_;
  std::shared_ptr<Generation> generation_;
  bool Executed = false;  // NOLINT(readability-identifier-naming)
  std::string textoLocalizar_;
  std::optional<ui::viewer::TextHit> achado_;
  // Why making the pages stopped, as the preview showed it: "Imprime" says
  // it again instead of printing the pages made so far.
  std::string erroGeracao_;
};

// The preview window shown by TCF_Print_Form7::Preview, while it is shown.
inline TCF_Preview7* CF_Preview7 = nullptr;

// The width of the thumbnail panel, in pixels.
inline constexpr int kLarguraMiniaturas = 150;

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
