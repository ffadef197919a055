// Turns one band (and the sub-reports inside it) into a Strip, firing the
// BeforePrint hooks of the band and of every band of its sub-reports.
#pragma once

#include "report/Generator.h"
#include "report/Strip.h"

namespace r10::report {

class Band;
class BandSet;
class Element;

class BandRenderer {
 public:
  explicit BandRenderer(const GenerateOptions& options) : options_(options) {}

  // The page the strip is being laid out for (page-number variables).
  void SetPageNumber(int page) { page_ = page; }

  // Renders `band` with its left edge at x = `left`. `printed` tells whether
  // the band printed at all (a hidden band gives an empty strip).
  Strip Render(Band& band, Micro left, bool* printed = nullptr);

  // Resets the sums of every Calc in the set's own bands, and adds the
  // current record to them.
  static void ResetCalcs(BandSet& set);
  // Opens every closed pipeline the set or anything inside it reads: the
  // sets' own, those of sub-reports, data texts and sums.
  static void OpenPipelines(BandSet& set);
  static void AccumulateCalcs(BandSet& set);

 private:
  void RenderElement(Element& element, Micro left, Micro growth, Strip& strip);
  Strip RenderSubReport(class SubReport& sub, Micro left);
  std::string TextOf(Element& element, bool& pageCountPending) const;

  const GenerateOptions& options_;
  int page_ = 1;
};

}  // namespace r10::report
