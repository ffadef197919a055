// Layout: walks a report's data, fires the BeforePrint hooks in print order,
// breaks pages and hands out finished pages one at a time, so a viewer can
// show the first pages while later ones are still being laid out.
//
// Print order: report BeforePrint; per page the page header at the top and
// the page footer at the bottom; the title once after the first page header;
// per record the headers of the groups that start, the detail band, then the
// footers of the groups that end (printed while the pipeline is back on the
// group's last record); the summary once after the last record. A report
// without records makes one blank page without any band.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/FormatSettings.h"
#include "report/Page.h"

namespace r10::report {

class Report;

struct GenerateOptions {
  platform::FormatSettings Settings;
  // The print date and time (TDateTime) system variables show.
  double Now = 0;
  // The engine's words for page descriptions ("Page 3", "Page 3 of 12").
  std::string PageWord = "Page";
  std::string OfWord = "of";
};

class Generator {
 public:
  Generator(Report& report, GenerateOptions options);
  ~Generator();
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;

  // Lays out until the next page is finished and moves it into `page`.
  // Returns false once every page has been handed out. Texts that show the
  // page count keep PageCountPending until Finished(); then PageCount() is
  // final and ResolvePageCount fills them in. Layout errors (a band taller
  // than a page) throw r10::Error, as do errors of the hooks and pipelines;
  // after an error the generator hands out no more pages.
  bool NextPage(Page& page);

  bool Finished() const;
  // Pages finished so far (the final count once Finished()).
  int PageCount() const;
  // Called with the number of finished pages each time one is finished.
  std::function<void(int)> OnProgress;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Lays out the whole report with the page counts resolved.
std::vector<Page> GenerateAll(Report& report, const GenerateOptions& options);

}  // namespace r10::report
