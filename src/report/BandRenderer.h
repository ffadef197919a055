// Turns one band (and the sub-reports inside it) into a Strip, firing the
// BeforePrint hooks of the band and of every band of its sub-reports.
#pragma once

#include <memory>

#include "report/Generator.h"
#include "report/Strip.h"

namespace r10::report {

class Band;
class BandSet;
class Element;

// A band laid out for the page cutter: its strip so far and, when its rows
// are laid out as the pages ask for them, the feed of the rest.
struct BandStrip {
  Strip Head;
  std::unique_ptr<StripFeed> Rest;
};

class BandRenderer {
 public:
  explicit BandRenderer(const GenerateOptions& options) : options_(options) {}

  // The page the strip is being laid out for (page-number variables).
  void SetPageNumber(int page) { page_ = page; }
  int PageNumber() const { return page_; }

  // Renders `band` with its left edge at x = `left`. `printed` tells whether
  // the band printed at all (a hidden band gives an empty strip).
  Strip Render(Band& band, Micro left, bool* printed = nullptr);
  // As Render, but when the band holds nothing but one sub-report whose own
  // bands hold no sub-report, the sub-report's rows are laid out only as the
  // strip is fed: a band of any length then needs memory for a few pages.
  // The rows' hooks fire as they are laid out, between the pages before
  // them, and see the page number the band started on.
  BandStrip RenderFed(Band& band, Micro left, bool* printed = nullptr);

  // Resets the sums of every Calc in the set's own bands, and adds the
  // current record to them.
  static void ResetCalcs(BandSet& set);
  // Opens every closed pipeline the set or anything inside it reads: the
  // sets' own, those of sub-reports, data texts and sums.
  static void OpenPipelines(BandSet& set);
  static void AccumulateCalcs(BandSet& set);

 private:
  class SubReportFeed;
  Strip Lay(Band& band, Micro left);
  void RenderElement(Element& element, Micro left, Micro growth, Strip& strip);
  Strip RenderSubReport(class SubReport& sub, Micro left);
  std::string TextOf(Element& element, bool& pageCountPending) const;

  const GenerateOptions& options_;
  int page_ = 1;
};

}  // namespace r10::report
