/*
 * Turns the answer of a print dialog into page output, on paper or in a PDF file. ImprimeRelatorio
 * shows the dialog, makes the pages still lacking, has ChosenPages list the page numbers and feeds
 * them one by one to the device. Andamento brackets that work: before each page its Passo updates
 * the window and pumps messages, which is how a cancel reaches the loop. Cancelling sets a flag in
 * TF_Imprimindo, so the job stops between pages, not within one.
 */
#include "forms/ReportPrinting.h"

#include <algorithm>

#include "platform/Error.h"
#include "platform/HostPaths.h"
#include "report/PdfDevice.h"
#include "report/PrinterDevice.h"
#include "ui/Application.h"

namespace r10::forms {

// With 4 pages and a range of 5 to 2, the ends are swapped to 2 and 5 and then cut to 2 and 4. Two
// copies give 2 3 4 2 3 4 collated and 2 2 3 3 4 4 otherwise.
std::vector<int> ChosenPages(const ui::PrintDialog& dialog, int pageCount, int currentPage) {
  int first = 1;
  int last = pageCount;
  if (dialog.Range == ui::PrintRange::CurrentPage) {
    first = last = currentPage;
  } else if (dialog.Range == ui::PrintRange::PageNums) {
    first = std::min(dialog.FromPage, dialog.ToPage);
    last = std::max(dialog.FromPage, dialog.ToPage);
  }
  first = std::max(first, 1);
  last = std::min(last, pageCount);
  // A copy count of zero or less is taken as one.
  const int copies = dialog.PrintToFile ? 1 : std::max(dialog.Copies, 1);
  std::vector<int> pages;
  // Nothing is left when the range lies past the end: 8 to 9 of 4 pages becomes 8 to 4. Leaving
  // here also keeps a negative length from turning into a huge unsigned size in reserve.
  if (first > last) return pages;
  pages.reserve(static_cast<std::size_t>(last - first + 1) * static_cast<std::size_t>(copies));
  if (dialog.Collate) {
    for (int copy = 0; copy < copies; ++copy)
      for (int page = first; page <= last; ++page)
        pages.push_back(page);
  } else {
    for (int page = first; page <= last; ++page)
      for (int copy = 0; copy < copies; ++copy)
        pages.push_back(page);
  }
  return pages;
}

TF_Imprimindo::TF_Imprimindo(ui::Application& app) : ui::Form(app, "F_Imprimindo") {
  SetCaption("Imprimindo");
  SetClientSize(320, 96);
  SetBorderStyle(ui::FormBorderStyle::Dialog);
  SetBorderIcons(0);
  SetPosition(ui::FormPosition::ScreenCenter);
  SetColor(ui::clBtnFace);
  SetFont(ui::Font{"MS Sans Serif", -11, ui::clWindowText, false, false});
  // Lets the form's own key handler see Esc before the focused control does.
  SetKeyPreview(true);
  L_Andamento = &Make<ui::Label>("L_Andamento", this);
  L_Andamento->SetBounds(16, 16, 288, 16);
  L_Andamento->SetAlignment(ui::Alignment::Center);
  B_Cancelar = &Make<ui::SpeedButton>("B_Cancelar", this);
  B_Cancelar->SetBounds(120, 52, 80, 26);
  B_Cancelar->SetCaption("Cancelar");
  B_Cancelar->OnClick = [this](ui::Component&) { cancelado_ = true; };
  OnKeyDown = [this](ui::Component&, ui::VirtualKey& key, ui::ShiftState) {
    if (key == ui::VkEscape) {
      cancelado_ = true;
      key = 0;
    }
  };
  // Closing the window is cancelling the job.
  OnCloseQuery = [this](ui::Component&, bool& canClose) {
    cancelado_ = true;
    // The window must outlive the request, because Andamento still holds a reference to it and
    // frees it itself.
    canClose = false;
  };
}

void TF_Imprimindo::Mostra(const std::string& text) {
  L_Andamento->SetCaption(text);
}

namespace {

// The owner is disabled and the progress window shown for as long as the
// job runs, and both are undone on every way out.
std::string Of(int n, int total) {
  return std::to_string(n) + " de " + std::to_string(total);
}

}  // namespace

Andamento::Andamento(ui::Form& owner, const std::string& caption)
    : owner_(owner),
      wasEnabled_(owner.Enabled()),
      window_(owner.App().CreateForm<TF_Imprimindo>()) {
  window_.SetCaption(caption);
  try {
    window_.Show();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the window is freed
    // by hand. The owner is disabled only after this point and needs no undoing.
    owner_.App().FreeForm(window_);
    throw;
  }
  owner_.SetEnabled(false);
}

Andamento::~Andamento() {
  // The owner first, so that the window going away hands it the focus.
  owner_.SetEnabled(wasEnabled_);
  window_.Hide();
  owner_.App().FreeForm(window_);
}

// The job runs on the thread that handles the window's messages, so a click or key press takes
// effect only while they are pumped here. The flag is never reset, so later calls keep returning
// false.
bool Andamento::Passo(const std::string& text) {
  window_.Mostra(text);
  owner_.App().ProcessMessages();
  return !window_.Cancelado();
}

bool ImprimeRelatorio(ui::Form& owner, ui::PrintDialog& dialog, ReportPages& pages,
                      int currentPage) {
  const bool made = !pages.MakeNext;
  dialog.MinPage = 1;
  // While pages remain to be made their number is unknown, and 0 is passed as the maximum.
  dialog.MaxPage = made ? static_cast<int>(pages.Pages->size()) : 0;
  dialog.CurrentPage = currentPage;
  dialog.SetAllowPageNums(true);
  dialog.SetAllowCurrentPage(currentPage > 0);
  dialog.SetAllowPrintToFile(true);
  dialog.DefaultFileName = platform::ExpandFolderMacros(kArquivoPadrao);
  // The dialog belongs to the caller and may hold the answers of an earlier run, so the range and
  // the file choice are set afresh.
  dialog.Range = ui::PrintRange::All;
  dialog.PrintToFile = false;
  if (!dialog.Execute()) return false;

  Andamento andamento(owner);
  if (pages.MakeNext) {
    for (;;) {
      if (!andamento.Passo("Gerando página " + std::to_string(pages.Pages->size() + 1) + "…"))
        return false;
      if (!pages.MakeNext()) break;
    }
    // Marks the report as complete, so another print goes straight to the output. A cancel above
    // leaves MakeNext set and keeps the pages made so far, and a later call goes on from there.
    pages.MakeNext = nullptr;
  }
  // Counted only now, since the loop above may have added pages and ChosenPages cuts the range to
  // this number.
  const int count = static_cast<int>(pages.Pages->size());
  const std::vector<int> chosen = ChosenPages(dialog, count, currentPage);
  if (chosen.empty()) throw Error("Nenhuma página do relatório está no intervalo escolhido.");

  if (dialog.PrintToFile) {
    report::PdfDevice pdf;
    pdf.SetTitle("Report");
    pdf.WriteTo(dialog.FileName);
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      if (!andamento.Passo("Gravando página " +
                           Of(static_cast<int>(i) + 1, static_cast<int>(chosen.size()))))
        return false;  // the unsaved device leaves no file
      // Page numbers start at 1, the vector's indexes at 0.
      pdf.AddPage((*pages.Pages)[static_cast<std::size_t>(chosen[i] - 1)]);
    }
    pdf.Save(dialog.FileName, count);
    return true;
  }

  report::PrinterJob job;
  job.PrinterName = dialog.PrinterName;
  job.Settings = dialog.PrinterSettings;
  report::PrinterDevice printer(job);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (!andamento.Passo("Imprimindo página " +
                         Of(static_cast<int>(i) + 1, static_cast<int>(chosen.size()))))
      return false;  // the unfinished document is abandoned
    printer.AddPage((*pages.Pages)[static_cast<std::size_t>(chosen[i] - 1)]);
  }
  // Reached only once every chosen page has been added; a cancel returns before it.
  printer.Finish();
  return true;
}

}  // namespace r10::forms
