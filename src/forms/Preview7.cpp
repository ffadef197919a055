#include "forms/Preview7.h"

#include <cmath>
#include <limits>

#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "platform/NumberText.h"
#include "ui/Application.h"

namespace r10::forms {

using ui::viewer::ZoomMode;

struct TCF_Preview7::Generation {
  std::unique_ptr<report::Generator> Generator;
  std::shared_ptr<ui::viewer::PageList> Pages = std::make_shared<ui::viewer::PageList>();
};

namespace {

constexpr int kStepsPerPage = 10;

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
  NumEdit1 = &Make<TNumEdit>("NumEdit1", Panel2);
  NumEdit1->SetBounds(61, 19, 34, 24);
  NumEdit1->SetHint("Ir para a página ...");
  NumEdit1->SetShowHint(true);
  NumEdit1->SetAlignment(ui::Alignment::Center);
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
  AdrockComboBox1->SetItems(kItensZoom);

  Panel1 = &Make<ui::Panel>("Panel1", this);
  Panel1->SetAlign(ui::Align::Bottom);
  Panel1->SetBounds(0, ClientHeight() - 15, ClientWidth(), 15);
  Panel1->SetBevelOuter(ui::BevelCut::None);
  L_Status = &Make<ui::Label>("L_Status", Panel1);
  L_Status->SetBounds(11, 2, 400, 13);
  L_Status->SetCaption("...");
  L_Status->SetFont(ui::Font{"MS Sans Serif", -11, ui::clBlack, true, false});

  ppViewer1 = &Make<ui::viewer::PageView>("ppViewer1", this);
  ppViewer1->SetAlign(ui::Align::Client);
  ppViewer1->SetBounds(0, 55, ClientWidth(), ClientHeight() - 55 - 15);
  ppViewer1->SetClientSize(ClientWidth(), ClientHeight() - 55 - 15);
  ppViewer1->SetZoom({ZoomMode::PageWidth, 100});

  PopupMenu1 = &Make<ui::PopupMenu>("PopupMenu1");
  Imprime1 = &PopupMenu1->Add("Imprime1", "Imprime", {'P', ui::ssCtrl});
  N1 = &PopupMenu1->Add("N1", "-");
  Irparapgina1 = &PopupMenu1->Add("Irparapgina1", "Ir para página ...", {'G', ui::ssCtrl});
  Zoom1 = &PopupMenu1->Add("Zoom1", "Zoom", {'Z', ui::ssCtrl});
  N3 = &PopupMenu1->Add("N3", "-");
  Sair1 = &PopupMenu1->Add("Sair1", "Sair", {ui::VkEscape});
  SetPopupMenu(PopupMenu1);

  OnShow = [this](ui::Component& s) { FormShow(s); };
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
}

TCF_Preview7::~TCF_Preview7() {
  // The pages' work must not outlive the window.
  generation_.reset();
}

void TCF_Preview7::Execute(report::Report& Report, report::GenerateOptions options) {
  report_ = &Report;
  options_ = std::move(options);
  ShowModal();
}

void TCF_Preview7::FormShow(ui::Component&) {
  Executed = false;
  AdrockComboBox1->SetItemIndex(0);
}

void TCF_Preview7::NumEdit1Enter(ui::Component&) {
  if (Executed) return;
  Executed = true;
  GeraPaginas();
}

void TCF_Preview7::GeraPaginas() {
  StopGeneration();
  if (report_ == nullptr) return;
  auto generation = std::make_shared<Generation>();
  generation->Generator = std::make_unique<report::Generator>(*report_, options_);
  generation_ = generation;
  ppViewer1->SetPages(generation->Pages);
  ppViewer1->SetGenerating(true);
  ProximaPagina(generation);
}

void TCF_Preview7::ProximaPagina(const std::shared_ptr<Generation>& generation) {
  if (generation != generation_) return;  // stopped, or another run began
  report::Page page;
  bool more = false;
  try {
    more = generation->Generator->NextPage(page);
  } catch (...) {
    StopGeneration();
    throw;
  }
  if (more) {
    generation->Pages->push_back(std::move(page));
    ppViewer1->PagesAdded();
    const std::weak_ptr<Generation> next = generation;
    App().Post([this, next] {
      if (const auto still = next.lock()) ProximaPagina(still);
    });
    return;
  }
  const int count = generation->Generator->PageCount();
  for (report::Page& made : *generation->Pages)
    report::ResolvePageCount(made, count);
  generation->Generator.reset();
  ppViewer1->PagesAdded();
  ppViewer1->SetGenerating(false);
}

void TCF_Preview7::StopGeneration() {
  if (generation_ == nullptr) return;
  const bool unfinished = generation_->Generator != nullptr;
  generation_->Generator.reset();
  generation_.reset();
  if (unfinished) ppViewer1->SetGenerating(false);
}

void TCF_Preview7::NumEdit1Exit(ui::Component&) {
  const double value = static_cast<double>(NumEdit1->Value());
  const std::string text = platform::FloatToStr(value, platform::LibraryFormatSettings());
  std::int64_t number = 0;
  if (!platform::TextToInt(text, number) || number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max()) {
    throw Error("'" + text + "' is not a valid integer value");
  }
  ppViewer1->GotoPage(number);
}

void TCF_Preview7::NumEdit1KeyDown(ui::Component& sender, ui::VirtualKey& key,
                                   ui::ShiftState shift) {
  ui::viewer::PageView& view = *ppViewer1;
  const int step = view.Metrics().LineStep;
  const int bottom = view.Layout().MaxScrollY;
  const int y = view.ScrollY();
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
        view.SetScroll(view.ScrollX(), view.Layout().MaxScrollY);
      }
      break;
    case ui::VkPageDown:
      if (y == bottom) {
        view.NextPage();
        view.SetScroll(view.ScrollX(), 0);
      } else {
        view.SetScroll(view.ScrollX(), y + kStepsPerPage * step);
      }
      break;
    case ui::VkEnd:
      if (ctrlOnly) {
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

void TCF_Preview7::ppViewer1PageChange(ui::Component&) {
  NumEdit1->SetValue(ppViewer1->AbsolutePageNo());
}

void TCF_Preview7::ppViewer1StatusChange(ui::Component&) {
  L_Status->SetCaption(ppViewer1->StatusText());
}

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
  NumEdit1->SetFocus();
}

void TCF_Preview7::SpeedButton3Click(ui::Component&) {
  ppViewer1->FirstPage();
}

void TCF_Preview7::SpeedButton4Click(ui::Component&) {
  ppViewer1->PriorPage();
}

void TCF_Preview7::SpeedButton5Click(ui::Component&) {
  ppViewer1->NextPage();
}

void TCF_Preview7::SpeedButton6Click(ui::Component&) {
  ppViewer1->LastPage();
}

void TCF_Preview7::B_ImprimeClick(ui::Component&) {
  if (OnImprime) OnImprime(*this);
}

void TCF_Preview7::B_SairClick(ui::Component&) {
  // No page is made once the user has asked to leave.
  StopGeneration();
  Close();
}

void TCF_Preview7::Imprime1Click(ui::Component&) {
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

}  // namespace r10::forms
