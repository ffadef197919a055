// The report model: a report built in code from bands, groups, sub-reports
// and elements, bound to pipelines. Layout (Generator) turns it into pages.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "report/Elements.h"
#include "report/Units.h"

namespace r10::report {

class Band {
 public:
  enum class Kind {
    Title,
    PageHeader,
    GroupHeader,
    ColumnHeader,
    Detail,
    ColumnFooter,
    GroupFooter,
    Summary,
    PageFooter
  };

  Band(Kind kind, Micro height) : Height(height), kind_(kind) {}
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  Kind GetKind() const { return kind_; }

  template <typename T>
  T& Add() {
    auto element = std::make_unique<T>();
    T& ref = *element;
    Elements.push_back(std::move(element));
    return ref;
  }

  std::string Name;
  Micro Height;
  // Grows downwards to hold its sub-reports; never shrinks below Height.
  bool GrowsToFit = false;
  bool Visible = true;
  // Detail bands of the report: at most this many per page (0: no limit).
  int MaxPerPage = 0;
  // Fired each time the band is about to print, with every pipeline on the
  // record the band prints.
  std::function<void()> BeforePrint;
  std::vector<std::unique_ptr<Element>> Elements;

 private:
  Kind kind_;
};

// A group of consecutive records of the report's pipeline with the same
// value of BreakField.
class Group {
 public:
  explicit Group(std::string breakField) : BreakField(std::move(breakField)) {}

  std::string BreakField;
  // Every group but the first starts on a new page.
  bool NewPage = false;
  // The header prints again at the top of every page the group continues on.
  bool ReprintHeader = false;
  // A footer that would stand alone at the top of a page gets the header
  // printed above it.
  bool HeaderWithOrphanFooter = true;
  std::unique_ptr<Band> Header;
  std::unique_ptr<Band> Footer;
};

// What a report and a sub-report's child report share: a pipeline walked
// from first to last record, a detail band per record, title and summary.
class BandSet {
 public:
  BandSet() = default;
  virtual ~BandSet() = default;
  BandSet(const BandSet&) = delete;
  BandSet& operator=(const BandSet&) = delete;

  Band& AddTitle(Micro height) { return Make(Title, Band::Kind::Title, height); }
  Band& AddDetail(Micro height) { return Make(Detail, Band::Kind::Detail, height); }
  Band& AddSummary(Micro height) { return Make(Summary, Band::Kind::Summary, height); }

  Pipeline* Source = nullptr;
  std::unique_ptr<Band> Title;
  std::unique_ptr<Band> Detail;
  std::unique_ptr<Band> Summary;

 protected:
  static Band& Make(std::unique_ptr<Band>& slot, Band::Kind kind, Micro height) {
    slot = std::make_unique<Band>(kind, height);
    return *slot;
  }
};

// The report of a sub-report. With column lefts set, the detail band is laid
// out in that many columns (left edges relative to the sub-report): records
// fill the columns left to right, then start a new row below.
class ChildReport : public BandSet {
 public:
  Band& AddColumnHeader(Micro height) {
    return Make(ColumnHeader, Band::Kind::ColumnHeader, height);
  }
  Band& AddColumnFooter(Micro height) {
    return Make(ColumnFooter, Band::Kind::ColumnFooter, height);
  }

  std::unique_ptr<Band> ColumnHeader;
  std::unique_ptr<Band> ColumnFooter;
  std::vector<Micro> ColumnLefts;
};

class Report : public BandSet {
 public:
  Band& AddPageHeader(Micro height) { return Make(PageHeader, Band::Kind::PageHeader, height); }
  Band& AddPageFooter(Micro height) { return Make(PageFooter, Band::Kind::PageFooter, height); }
  Group& AddGroup(std::string breakField) {
    Groups.push_back(std::make_unique<Group>(std::move(breakField)));
    return *Groups.back();
  }

  // Paper and margins; the default is A4 landscape with 6.35 mm margins.
  Micro PaperWidth = 297000;
  Micro PaperHeight = 210000;
  Micro MarginLeft = 6350;
  Micro MarginTop = 6350;
  Micro MarginRight = 6350;
  Micro MarginBottom = 6350;
  Micro PrintableWidth() const { return PaperWidth - MarginLeft - MarginRight; }

  std::string DocumentName = "Report";
  std::function<void()> BeforePrint;
  std::unique_ptr<Band> PageHeader;
  std::unique_ptr<Band> PageFooter;
  std::vector<std::unique_ptr<Group>> Groups;
};

}  // namespace r10::report
