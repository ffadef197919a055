/*
 * Builds the preview window and runs page making, navigation, printing and text search over one
 * page list that both views share. Entering the page box starts a run: GeraPaginas hands the new,
 * empty list to the viewer and the thumbnails, and each posted ProximaPagina adds a page through
 * GeraUmaPagina. Commands that need a later page pull it through the same GeraUmaPagina, so posted
 * rounds and direct calls advance one generator in turn. `generation_` names the current run; once
 * it is cleared or replaced, calls still queued for the old run do nothing. Execute has to set the
 * report before the page box gets the focus.
 */
#include "forms/Preview7.h"

#include <cmath>
#include <limits>

#include "forms/Localizar.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "platform/NumberText.h"
#include "ui/Application.h"

namespace r10::forms {

using ui::viewer::ZoomMode;

// One run of page making. A null Generator means the run has finished or was stopped; Pages is
// shared with the views, so the pages made stay on show after the run is dropped.
struct TCF_Preview7::Generation {
  std::unique_ptr<report::Generator> Generator;
  std::shared_ptr<ui::viewer::PageList> Pages = std::make_shared<ui::viewer::PageList>();
};

namespace {

// Page Up and Page Down scroll by this many line steps: with a LineStep of 20 they move 200.
constexpr int kStepsPerPage = 10;
// Starts with a space because it is appended straight to the viewer's status text.
constexpr const char* kRecomecou = " (busca recomeçada do início)";

std::string NaoEncontrado(const std::string& texto) {
  return "O texto \"" + texto + "\" não foi encontrado.";
}

// `name` serves both as the component's name and as the glyph's. Buttons are 65 wide, so the
// callers place them at 0 and 65 and the divider at 130.
ui::SpeedButton& MakeBigButton(ui::Form& form, ui::ToolBar& bar, const char* name, int left,
                               const char* caption, const char* hint) {
  auto& button = form.Make<ui::SpeedButton>(name, &bar);
  button.SetBounds(left, 0, 65, 50);
  button.SetCaption(caption);
  button.SetHint(hint);
  button.SetShowHint(true);
  button.SetFlat(true);
  button.SetFont(ui::Font{"MS Sans Serif", -11, ui::clNavy, true, true});
  button.SetLayout(ui::GlyphLayout::Top);
  button.SetGlyph(ui::Glyph{name, 2});
  return button;
}

// The button is 25 wide; `left` is relative to the group panel, where the callers leave 61 to 95
// free for the page box.
ui::SpeedButton& MakePageButton(ui::Form& form, ui::Panel& panel, const char* name, int left,
                                const char* hint, const char* glyph) {
  auto& button = form.Make<ui::SpeedButton>(name, &panel);
  button.SetBounds(left, 20, 25, 25);
  button.SetFlat(true);
  button.SetHint(hint);
  button.SetShowHint(true);
  button.SetGlyph(ui::Glyph{glyph, 1});
  return button;
}

ui::Panel& MakeGroup(ui::Form& form, ui::Panel& parent, const char* name, int left, int width) {
  auto& group = form.Make<ui::Panel>(name, &parent);
  group.SetBounds(left, 0, width, 49);
  group.SetBevelOuter(ui::BevelCut::Raised);
  group.SetBevelInner(ui::BevelCut::Lowered);
  return group;
}

ui::Label& MakeCaption(ui::Form& form, ui::Panel& panel, const char* name, int left, int top,
                       const char* caption) {
  auto& label = form.Make<ui::Label>(name, &panel);
  label.SetBounds(left, top, 60, 13);
  label.SetCaption(caption);
  label.SetFont(ui::Font{"MS Sans Serif", -11, ui::clNavy, false, false});
  return label;
}

}  // namespace

// Children are created parent first, since each one is given its parent when made. The event
// handlers are attached at the end.
TCF_Preview7::TCF_Preview7(ui::Application& app) : ui::Form(app, "CF_Preview7") {
  SetCaption("Visualização");
  SetClientSize(941, 658);
  SetWindowState(ui::WindowState::Maximized);
  SetPosition(ui::FormPosition::ScreenCenter);
  SetColor(ui::clBtnFace);
  SetFont(ui::Font{"MS Sans Serif", -11, ui::clWindowText, false, false});

  ToolBar1 = &Make<ui::ToolBar>("ToolBar1", this);
  ToolBar1->SetAlign(ui::Align::Top);
  ToolBar1->SetBounds(0, 0, ClientWidth(), 55);
  ToolBar1->SetButtonSize(87, 50);
  ToolBar1->SetEdgeBottom(true);
  ToolBar1->SetFlat(false);
  B_Sair = &MakeBigButton(*this, *ToolBar1, "B_Sair", 0, "&Sair", "Fechar a janela");
  B_Imprime = &MakeBigButton(*this, *ToolBar1, "B_Imprime", 65, "&Imprime", "Imprimir o relatório");
  ToolButton7 = &Make<ui::ToolButton>("ToolButton7", ToolBar1);
  ToolButton7->SetStyle(ui::ToolButtonStyle::Divider);
  ToolButton7->SetBounds(130, 0, 8, 50);
  Panel4 = &Make<ui::Panel>("Panel4", ToolBar1);
  Panel4->SetBounds(138, 0, 543, 50);
  Panel4->SetBevelOuter(ui::BevelCut::None);

  Panel2 = &MakeGroup(*this, *Panel4, "Panel2", 0, 155);
  Label2 = &MakeCaption(*this, *Panel2, "Label2", 53, 2, "Paginação");
  SpeedButton3 =
      &MakePageButton(*this, *Panel2, "SpeedButton3", 7, "Primeira página", "PrimeiraPagina");
  SpeedButton4 =
      &MakePageButton(*this, *Panel2, "SpeedButton4", 34, "Página anterior", "PaginaAnterior");
  // MinValue and MaxValue are left at 0 here, which switches off the edit's own range check; a
  // page number is checked in NumEdit1Exit instead.
  NumEdit1 = &Make<TNumEdit>("NumEdit1", Panel2);
  NumEdit1->SetBounds(61, 19, 34, 24);
  NumEdit1->SetHint("Ir para a página ...");
  NumEdit1->SetShowHint(true);
  NumEdit1->SetAlignment(ui::Alignment::Center);
  // TNumEdit starts with two decimals, so this is what makes page 1 read "1".
  NumEdit1->SetDecimals(0);
  NumEdit1->SetShowSeparator(true);
  NumEdit1->SetValue(1);
  NumEdit1->SetFont(ui::Font{"MS Sans Serif", -13, ui::clWindowText, true, false});
  NumEdit1->SetTabOrder(0);
  SpeedButton5 =
      &MakePageButton(*this, *Panel2, "SpeedButton5", 98, "Próxima página", "ProximaPagina");
  SpeedButton6 =
      &MakePageButton(*this, *Panel2, "SpeedButton6", 125, "Última página", "UltimaPagina");

  Panel3 = &MakeGroup(*this, *Panel4, "Panel3", 158, 138);
  Label3 = &MakeCaption(*this, *Panel3, "Label3", 51, 3, "Zoom");
  AdrockComboBox1 = &Make<ui::ComboBox>("AdrockComboBox1", Panel3);
  AdrockComboBox1->SetBounds(7, 21, 124, 21);
  AdrockComboBox1->SetStyle(ui::ComboStyle::OwnerDrawFixed);
  AdrockComboBox1->SetHint("Zoom");
  AdrockComboBox1->SetShowHint(true);
  // AdrockComboBox1Change compares these texts literally, so an item changed in kItensZoom must be
  // changed there too.
  AdrockComboBox1->SetItems(kItensZoom);

  Panel1 = &Make<ui::Panel>("Panel1", this);
  Panel1->SetAlign(ui::Align::Bottom);
  Panel1->SetBounds(0, ClientHeight() - 15, ClientWidth(), 15);
  Panel1->SetBevelOuter(ui::BevelCut::None);
  L_Status = &Make<ui::Label>("L_Status", Panel1);
  L_Status->SetBounds(11, 2, 400, 13);
  L_Status->SetCaption("...");
  L_Status->SetFont(ui::Font{"MS Sans Serif", -11, ui::clBlack, true, false});

  // What is left between the 55-pixel toolbar and the 15-pixel status panel: a client height of
  // 658 gives 588.
  const int pagesHeight = ClientHeight() - 55 - 15;
  Miniaturas = &Make<ui::viewer::ThumbnailView>("Miniaturas", this);
  Miniaturas->SetAlign(ui::Align::Left);
  Miniaturas->SetBounds(0, 55, kLarguraMiniaturas, pagesHeight);
  Miniaturas->SetClientSize(kLarguraMiniaturas, pagesHeight);

  ppViewer1 = &Make<ui::viewer::PageView>("ppViewer1", this);
  ppViewer1->SetAlign(ui::Align::Client);
  ppViewer1->SetBounds(kLarguraMiniaturas, 55, ClientWidth() - kLarguraMiniaturas, pagesHeight);
  ppViewer1->SetClientSize(ClientWidth() - kLarguraMiniaturas, pagesHeight);
  ppViewer1->SetZoom({ZoomMode::PageWidth, 100});

  PrintDialog1 = &Make<ui::PrintDialog>("PrintDialog1");
  PopupMenu1 = &Make<ui::PopupMenu>("PopupMenu1");
  Imprime1 = &PopupMenu1->Add("Imprime1", "Imprime", {'P', ui::ssCtrl});
  N1 = &PopupMenu1->Add("N1", "-");
  Irparapgina1 = &PopupMenu1->Add("Irparapgina1", "Ir para página ...", {'G', ui::ssCtrl});
  Zoom1 = &PopupMenu1->Add("Zoom1", "Zoom", {'Z', ui::ssCtrl});
  N2 = &PopupMenu1->Add("N2", "-");
  Localizar1 = &PopupMenu1->Add("Localizar1", "Localizar ...", {'F', ui::ssCtrl});
  LocalizarProxima1 = &PopupMenu1->Add("LocalizarProxima1", "Localizar próxima", {ui::VkF3});
  N3 = &PopupMenu1->Add("N3", "-");
  Sair1 = &PopupMenu1->Add("Sair1", "Sair", {ui::VkEscape});
  SetPopupMenu(PopupMenu1);

  // Attached after the controls are built, so each pointer a handler uses is already set, and
  // values set above do not reach the handlers. The lambdas call virtual methods, so an override
  // in a derived form receives the event.
  OnShow = [this](ui::Component& s) { FormShow(s); };
  // Covers every way of hiding the window; after B_SairClick it finds no run left and returns at
  // once.
  OnHide = [this](ui::Component&) { StopGeneration(); };
  NumEdit1->OnEnter = [this](ui::Component& s) { NumEdit1Enter(s); };
  NumEdit1->OnExit = [this](ui::Component& s) { NumEdit1Exit(s); };
  NumEdit1->OnKeyDown = [this](ui::Component& s, ui::VirtualKey& key, ui::ShiftState shift) {
    NumEdit1KeyDown(s, key, shift);
  };
  ppViewer1->OnPageChange = [this](ui::Component& s) { ppViewer1PageChange(s); };
  ppViewer1->OnStatusChange = [this](ui::Component& s) { ppViewer1StatusChange(s); };
  AdrockComboBox1->OnChange = [this](ui::Component& s) { AdrockComboBox1Change(s); };
  SpeedButton3->OnClick = [this](ui::Component& s) { SpeedButton3Click(s); };
  SpeedButton4->OnClick = [this](ui::Component& s) { SpeedButton4Click(s); };
  SpeedButton5->OnClick = [this](ui::Component& s) { SpeedButton5Click(s); };
  SpeedButton6->OnClick = [this](ui::Component& s) { SpeedButton6Click(s); };
  B_Imprime->OnClick = [this](ui::Component& s) { B_ImprimeClick(s); };
  B_Sair->OnClick = [this](ui::Component& s) { B_SairClick(s); };
  Imprime1->OnClick = [this](ui::Component& s) { Imprime1Click(s); };
  Irparapgina1->OnClick = [this](ui::Component& s) { Irparapgina1Click(s); };
  Zoom1->OnClick = [this](ui::Component& s) { Zoom1Click(s); };
  Sair1->OnClick = [this](ui::Component& s) { Sair1Click(s); };
  Localizar1->OnClick = [this](ui::Component& s) { Localizar1Click(s); };
  LocalizarProxima1->OnClick = [this](ui::Component& s) { LocalizarProxima1Click(s); };
  Miniaturas->OnChoosePage = [this](ui::viewer::ThumbnailView& s, int pageIndex) {
    MiniaturasChoosePage(s, pageIndex);
  };
}

// Dropping the run also disarms queued rounds: their lambdas hold a bare `this`, but they lock a
// weak pointer to the run first and do nothing once it has expired.
TCF_Preview7::~TCF_Preview7() {
  // The pages' work must not outlive the window.
  generation_.reset();
}

// The report is kept by address, so it must stay alive while the window is shown. Nothing is laid
// out here; GeraPaginas reads both members later.
void TCF_Preview7::Execute(report::Report& Report, report::GenerateOptions options) {
  report_ = &Report;
  options_ = std::move(options);
  ShowModal();
}

// Clearing Executed lets the next entry into the page box make the pages afresh for this showing.
// Item 0 is the page-width zoom, the one the constructor gives the viewer.
void TCF_Preview7::FormShow(ui::Component&) {
  Executed = false;
  AdrockComboBox1->SetItemIndex(0);
}

void TCF_Preview7::NumEdit1Enter(ui::Component&) {
  if (Executed) return;
  // Set before the work starts, so focus returning to the box, even after a failed run, does not
  // start the report over.
  Executed = true;
  GeraPaginas();
}

// Starts a new run, ending the one before. The error, the last hit and the marks are cleared
// because they belong to the old pages; the search text is kept.
void TCF_Preview7::GeraPaginas() {
  StopGeneration();
  if (report_ == nullptr) return;
  auto generation = std::make_shared<Generation>();
  generation->Generator = std::make_unique<report::Generator>(*report_, options_);
  // Must be in place before ProximaPagina is called, since GeraUmaPagina refuses a run that is not
  // `generation_`.
  generation_ = generation;
  erroGeracao_.clear();
  achado_.reset();
  ppViewer1->SetMarks({});
  ppViewer1->SetPages(generation->Pages);
  Miniaturas->SetPages(generation->Pages);
  ppViewer1->SetGenerating(true);
  // Called directly rather than posted, so the first page is made before this returns.
  ProximaPagina(generation);
}

// Makes one page, then posts itself for the next. A report of three pages takes four calls: the
// fourth gets no page, completes the run and ends the chain.
void TCF_Preview7::ProximaPagina(const std::shared_ptr<Generation>& generation) {
  if (!GeraUmaPagina(generation)) return;
  // A weak pointer, so that a queued round does not keep a stopped run alive.
  const std::weak_ptr<Generation> next = generation;
  App().Post([this, next] {
    if (const auto still = next.lock()) ProximaPagina(still);
  });
}

// Every page is made here, whether for a posted round, a move, a search or printing. Callers pass
// their own shared pointer, not `generation_` itself, because StopGeneration clears that member
// while `generation` is still in use.
bool TCF_Preview7::GeraUmaPagina(const std::shared_ptr<Generation>& generation) {
  // Stopped, finished (printing may have made the rest), or another run began.
  if (generation != generation_ || generation->Generator == nullptr) return false;
  report::Page page;
  bool more = false;
  try {
    more = generation->Generator->NextPage(page);
  } catch (const std::exception& e) {
    // Stored before the rethrow so that B_ImprimeClick can tell a failed run from one that was
    // stopped. StopGeneration then clears `generation_`, which ends further page making.
    erroGeracao_ = e.what();
    StopGeneration();
    throw;
  } catch (...) {
    erroGeracao_ = "Erro ao gerar as páginas do relatório.";
    StopGeneration();
    throw;
  }
  if (more) {
    generation->Pages->push_back(std::move(page));
    ppViewer1->PagesAdded();
    Miniaturas->PagesAdded();
    return true;
  }
  // The total is known once NextPage has returned false, so the pages made earlier get it now. It
  // has to be read before the generator is released.
  const int count = generation->Generator->PageCount();
  for (report::Page& made : *generation->Pages)
    report::ResolvePageCount(made, count);
  // Marks the run as finished while `generation_` stays set; printing takes that state as a
  // complete report.
  generation->Generator.reset();
  ppViewer1->PagesAdded();
  Miniaturas->PagesAdded();
  Miniaturas->PagesRedrawn();  // the page count is in their texts now
  ppViewer1->SetGenerating(false);
  return false;
}

// `count` is a number of pages, which equals the 1-based number of the last page wanted. It also
// returns true when there is no run, or when the report ends before `count`. The callers here
// ignore the result and move anyway, among the pages that exist.
bool TCF_Preview7::GeraPaginasAte(std::size_t count) {
  // This copy keeps the run alive through the loop; should `generation_` change meanwhile,
  // GeraUmaPagina returns false and the loop ends.
  const std::shared_ptr<Generation> generation = generation_;
  if (generation == nullptr || generation->Generator == nullptr ||
      generation->Pages->size() >= count) {
    return true;
  }
  Andamento andamento(*this, "Gerando páginas");
  while (generation->Pages->size() < count) {
    const std::string text =
        "Gerando página " + std::to_string(generation->Pages->size() + 1) + "…";
    L_Status->SetCaption(text);
    // Cancelling gives up this wait, not the run: the pages made are kept and the posted rounds
    // carry on. The label gets the viewer's status back in place of the progress text.
    if (!andamento.Passo(text)) {
      L_Status->SetCaption(ppViewer1->StatusText());
      return false;
    }
    // The way out for the default `count`, the largest size_t, which the list cannot reach.
    if (!GeraUmaPagina(generation)) break;
  }
  return true;
}

// Ends the run but leaves its pages in the views. The generator is released first, so others still
// holding the run see it as stopped too.
void TCF_Preview7::StopGeneration() {
  if (generation_ == nullptr) return;
  const bool unfinished = generation_->Generator != nullptr;
  generation_->Generator.reset();
  generation_.reset();
  // A finished run has already turned this off in GeraUmaPagina.
  if (unfinished) ppViewer1->SetGenerating(false);
}

// Goes to the page typed, on leaving the box and on Enter. The value passes through text so that
// anything but a whole 32-bit number raises an error: 12 goes to page 12, while 3000000000 exceeds
// 2147483647 and throws.
void TCF_Preview7::NumEdit1Exit(ui::Component&) {
  const double value = static_cast<double>(NumEdit1->Value());
  const std::string text = platform::FloatToStr(value, platform::LibraryFormatSettings());
  std::int64_t number = 0;
  if (!platform::TextToInt(text, number) || number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max()) {
    throw Error("'" + text + "' is not a valid integer value");
  }
  // The page has to exist before GotoPage is asked for it. Zero or a negative number makes no
  // pages.
  if (number > 0) GeraPaginasAte(static_cast<std::size_t>(number));
  ppViewer1->GotoPage(number);
}

void TCF_Preview7::NumEdit1KeyDown(ui::Component& sender, ui::VirtualKey& key,
                                   ui::ShiftState shift) {
  ui::viewer::PageView& view = *ppViewer1;
  const int step = view.Metrics().LineStep;
  const int bottom = view.Layout().MaxScrollY;
  const int y = view.ScrollY();
  // An exact match: Ctrl+Shift+End counts as plain End and scrolls within the page.
  const bool ctrlOnly = ui::KeyModifiers(shift) == ui::ssCtrl;
  switch (key) {
    case ui::VkReturn:
      NumEdit1Exit(sender);
      break;
    case ui::VkPageUp:
      if (y != 0) {
        view.SetScroll(view.ScrollX(), y - kStepsPerPage * step);
      } else {
        view.PriorPage();
        // Layout is read again because `bottom` belongs to the page just left, and the prior page
        // may have another height.
        view.SetScroll(view.ScrollX(), view.Layout().MaxScrollY);
      }
      break;
    case ui::VkPageDown:
      // A page that fits the view has a MaxScrollY of 0, so each Page Down turns the page at once.
      if (y == bottom) {
        GeraPaginasAte(static_cast<std::size_t>(view.PageIndex()) + 2);
        view.NextPage();
        view.SetScroll(view.ScrollX(), 0);
      } else {
        view.SetScroll(view.ScrollX(), y + kStepsPerPage * step);
      }
      break;
    case ui::VkEnd:
      if (ctrlOnly) {
        // Without this, LastPage would stop at the last page made so far.
        GeraPaginasAte();
        view.LastPage();
      } else {
        view.SetScroll(view.ScrollX(), bottom);
      }
      break;
    case ui::VkHome:
      if (ctrlOnly) {
        view.FirstPage();
      } else {
        view.SetScroll(view.ScrollX(), 0);
      }
      break;
    case ui::VkLeft:
      view.SetScroll(view.ScrollX() - step, y);
      break;
    case ui::VkRight:
      view.SetScroll(view.ScrollX() + step, y);
      break;
    case ui::VkUp:
      view.SetScroll(view.ScrollX(), y - step);
      break;
    case ui::VkDown:
      view.SetScroll(view.ScrollX(), y + step);
      break;
    default:
      break;
  }
}

// Keeps the page box, the thumbnails and the search marks in step with the viewer, whichever
// command moved it. The marks are worked out again because they cover one page.
void TCF_Preview7::ppViewer1PageChange(ui::Component&) {
  NumEdit1->SetValue(ppViewer1->AbsolutePageNo());
  Miniaturas->SetCurrent(ppViewer1->PageIndex());
  MarcaAchados();
}

void TCF_Preview7::ppViewer1StatusChange(ui::Component&) {
  L_Status->SetCaption(ppViewer1->StatusText());
}

// Picks the zoom by the item's text; a text not listed leaves the zoom as it is.
void TCF_Preview7::AdrockComboBox1Change(ui::Component&) {
  const std::string item = AdrockComboBox1->Text();
  if (item == "Largura da Página") {
    ppViewer1->SetZoom({ZoomMode::PageWidth, 100});
  } else if (item == "Página Inteira") {
    ppViewer1->SetZoom({ZoomMode::WholePage, 100});
  } else if (item == "Tamanho Normal" || item == "100%") {
    ppViewer1->SetZoom({ZoomMode::Percent, 100});
  } else if (item == "10%") {
    ppViewer1->SetZoom({ZoomMode::Percent, 10});
  } else if (item == "25%") {
    ppViewer1->SetZoom({ZoomMode::Percent, 25});
  } else if (item == "50%") {
    ppViewer1->SetZoom({ZoomMode::Percent, 50});
  } else if (item == "75%") {
    ppViewer1->SetZoom({ZoomMode::Percent, 75});
  } else if (item == "150%") {
    ppViewer1->SetZoom({ZoomMode::Percent, 150});
  }
  // Returns the focus to the page box, whose key handler does the keyboard scrolling. Executed
  // keeps this from making the pages again.
  NumEdit1->SetFocus();
}

void TCF_Preview7::SpeedButton3Click(ui::Component&) {
  ppViewer1->FirstPage();
}

void TCF_Preview7::SpeedButton4Click(ui::Component&) {
  ppViewer1->PriorPage();
}

void TCF_Preview7::SpeedButton5Click(ui::Component&) {
  // PageIndex counts from 0 and the argument is a number of pages: on index 4, the fifth page, the
  // next one needs 6.
  GeraPaginasAte(static_cast<std::size_t>(ppViewer1->PageIndex()) + 2);
  ppViewer1->NextPage();
}

void TCF_Preview7::SpeedButton6Click(ui::Component&) {
  GeraPaginasAte();
  ppViewer1->LastPage();
}

// Prints the current run, unless OnImprime takes over. A run still in progress is handed over with
// a way to make the rest.
void TCF_Preview7::B_ImprimeClick(ui::Component&) {
  if (OnImprime) {
    OnImprime(*this);
    return;
  }
  if (generation_ == nullptr) {
    // Making the pages failed: the pages made so far are not the report.
    if (!erroGeracao_.empty()) App().ShowMessageBox(erroGeracao_, ui::MessageKind::Error);
    return;  // nothing made yet, or generation stopped
  }
  ReportPages pages;
  pages.Pages = generation_->Pages;
  if (generation_->Generator != nullptr) {
    const std::shared_ptr<Generation> generation = generation_;
    // Printing draws on the same run as the preview, so pages made for it appear in the views as
    // well. If the run is stopped or replaced, this returns false.
    pages.MakeNext = [this, generation] { return GeraUmaPagina(generation); };
  }
  ImprimeRelatorio(*this, *PrintDialog1, pages, ppViewer1->AbsolutePageNo());
}

void TCF_Preview7::B_SairClick(ui::Component&) {
  // No page is made once the user has asked to leave.
  StopGeneration();
  Close();
}

void TCF_Preview7::Imprime1Click(ui::Component&) {
  // Goes through the button, so the menu and the toolbar share one path, OnImprime included.
  B_Imprime->Click();
}

void TCF_Preview7::Irparapgina1Click(ui::Component&) {
  NumEdit1->SetFocus();
}

void TCF_Preview7::Zoom1Click(ui::Component&) {
  AdrockComboBox1->SetFocus();
}

void TCF_Preview7::Sair1Click(ui::Component&) {
  B_Sair->Click();
}

void TCF_Preview7::MiniaturasChoosePage(ui::viewer::ThumbnailView&, int pageIndex) {
  // The thumbnails count from 0 and GotoPage from 1: index 0 is page 1.
  ppViewer1->GotoPage(static_cast<long long>(pageIndex) + 1);
}

void TCF_Preview7::Localizar1Click(ui::Component&) {
  // Works on a copy, so cancelling the question leaves the text F3 searches for untouched.
  std::string texto = textoLocalizar_;
  if (PerguntaTextoLocalizar(App(), texto)) Localiza(texto);
}

void TCF_Preview7::Localiza(const std::string& texto) {
  textoLocalizar_ = texto;
  // With no last hit, the search starts at the top of the page shown.
  achado_.reset();
  LocalizaProximo();
}

void TCF_Preview7::LocalizarProxima1Click(ui::Component& sender) {
  if (textoLocalizar_.empty()) {
    Localizar1Click(sender);
    return;
  }
  LocalizaProximo();
}

// Searches from the page shown to the end, then from the first page round to the same page. With
// five pages and a hit on index 2, it looks after that hit, then at 3 and 4, then at 0, 1 and the
// whole of 2; a lone hit is therefore found again. A text that is not there causes the rest of the
// report to be made.
void TCF_Preview7::LocalizaProximo() {
  using ui::viewer::FindOnPageAfter;
  const std::shared_ptr<const ui::viewer::PageList> pages = ppViewer1->Pages();
  if (pages == nullptr) return;
  const int shown = std::max(ppViewer1->PageIndex(), 0);
  // If the user has moved to another page since the last hit, that hit no longer counts and the
  // page is searched from its top.
  const bool fromHit = achado_.has_value() && achado_->PageIndex == shown;
  const ui::viewer::TextHit* after = fromHit ? &*achado_ : nullptr;
  const std::shared_ptr<Generation> generation = generation_;
  for (int index = shown;; ++index) {
    // Pages not made yet are made as the search reaches them.
    while (static_cast<std::size_t>(index) >= pages->size() && generation != nullptr &&
           GeraUmaPagina(generation)) {
    }
    if (static_cast<std::size_t>(index) >= pages->size()) break;
    const auto hit = FindOnPageAfter((*pages)[static_cast<std::size_t>(index)], index,
                                     textoLocalizar_, index == shown ? after : nullptr);
    if (hit) return MostraAchado(*hit, false);
  }
  // Past the last page the search goes on from the first, as far as the
  // place it started from.
  for (int index = 0; index <= shown && static_cast<std::size_t>(index) < pages->size(); ++index) {
    const auto hit =
        FindOnPageAfter((*pages)[static_cast<std::size_t>(index)], index, textoLocalizar_, nullptr);
    if (hit) return MostraAchado(*hit, true);
  }
  // The text is kept for F3, but no box is left marked.
  achado_.reset();
  MarcaAchados();
  App().ShowMessageBox(NaoEncontrado(textoLocalizar_), ui::MessageKind::Information);
}

void TCF_Preview7::MostraAchado(const ui::viewer::TextHit& hit, bool recomecou) {
  // Set before GotoPage, because a page change calls MarcaAchados, which reads it to pick out the
  // current hit.
  achado_ = hit;
  ppViewer1->GotoPage(static_cast<long long>(hit.PageIndex) + 1);
  // Needed when the hit is on the page already shown, where the move may raise no page change.
  MarcaAchados();
  const report::Page& page = (*ppViewer1->Pages())[static_cast<std::size_t>(hit.PageIndex)];
  ppViewer1->ShowBox(ui::viewer::BoxOf(page, hit));
  // Comes last, since a status change raised by the move would overwrite the note.
  if (recomecou) L_Status->SetCaption(ppViewer1->StatusText() + kRecomecou);
}

// Rebuilds the marks from scratch; with no text or no page they stay empty, which clears the old
// ones.
void TCF_Preview7::MarcaAchados() {
  ui::viewer::PageMarks marks;
  const int shown = ppViewer1->PageIndex();
  if (!textoLocalizar_.empty() && shown >= 0) {
    const report::Page& page = (*ppViewer1->Pages())[static_cast<std::size_t>(shown)];
    marks.PageIndex = shown;
    for (const ui::viewer::TextHit& hit : ui::viewer::FindInPage(page, shown, textoLocalizar_)) {
      // The size before the push is the index this box will get: if the second of three hits is
      // the current one, Current becomes 1.
      if (achado_ && hit == *achado_) marks.Current = static_cast<int>(marks.Boxes.size());
      marks.Boxes.push_back(ui::viewer::BoxOf(page, hit));
    }
  }
  ppViewer1->SetMarks(std::move(marks));
}

}  // namespace r10::forms
