// Printing a report: the print dialog, the pages it names made and sent to
// the chosen printer, or to a PDF file when the user prints to a file, with a
// small window that shows how far the job is and whose "Cancelar" (or Esc)
// stops it. The window holding the report stays disabled meanwhile and is
// given back however the job ends.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "report/Page.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"

namespace r10::forms {

// The numbers (1-based) of the pages the dialog's answer names, in order:
// every page, the page shown, or the range (turned round when given
// backwards, cut to the pages there are), each page `Copies` times, the
// copies collated or not as chosen; a print to file prints one copy.
std::vector<int> ChosenPages(const ui::PrintDialog& dialog, int pageCount, int currentPage);

// The report's pages: those made so far, and a way to make the rest.
struct ReportPages {
  std::shared_ptr<std::vector<report::Page>> Pages;
  // Makes one more page into Pages; false once every page is made and the
  // page counts in their texts are filled in. Null when that is done already.
  std::function<bool()> MakeNext;
};

// The default file of a print to file.
inline constexpr const char* kArquivoPadrao = "($MyDocuments)\\Report.pdf";

// The job's progress window.
class TF_Imprimindo : public ui::Form {
 public:
  explicit TF_Imprimindo(ui::Application& app);

  bool Cancelado() const { return cancelado_; }
  void Mostra(const std::string& text);

  ui::Label* L_Andamento;
  ui::SpeedButton* B_Cancelar;

 private:
  bool cancelado_ = false;
};

// The progress window of a long job over its owner, which waits disabled
// until the job ends: each step shows its text and lets the user act;
// "Cancelar", Esc or closing the window cancels.
class Andamento {
 public:
  explicit Andamento(ui::Form& owner, const std::string& caption = "Imprimindo");
  ~Andamento();
  Andamento(const Andamento&) = delete;
  Andamento& operator=(const Andamento&) = delete;

  // Shows `text` and lets the user act; false once the job is cancelled.
  bool Passo(const std::string& text);

 private:
  ui::Form& owner_;
  bool wasEnabled_;
  TF_Imprimindo& window_;
};

// Shows `dialog` for the report and prints what the user chose. Returns
// false when the user cancelled the dialog or the job; errors of the
// printer or the file are r10::Error and leave no job and no file behind.
// `currentPage` is the page the user sees (0: none).
bool ImprimeRelatorio(ui::Form& owner, ui::PrintDialog& dialog, ReportPages& pages,
                      int currentPage);

}  // namespace r10::forms
