#include "report/Generator.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>

#include "platform/Error.h"
#include "platform/NumberFormat.h"
#include "report/BandRenderer.h"
#include "report/Pipeline.h"
#include "report/Report.h"

namespace r10::report {

// Pagination state in one place. Layout advances one record of the report's
// pipeline per step; pages finished by a step wait in `ready`.
struct Generator::State {
  State(Report& r, GenerateOptions o, std::function<void(int)>& onProgress)
      : report(r), options(std::move(o)), renderer(options), progress(onProgress) {}

  enum class Phase { NotStarted, Records, Detail, Done };

  // A strip being cut into pages.
  struct Placement {
    StripCursor Cursor;
    const char* What;
    int OrphanFooterGroup;
    bool HeaderAboveFooter = false;
  };

  Report& report;
  GenerateOptions options;
  BandRenderer renderer;
  std::function<void(int)>& progress;
  Phase phase = Phase::NotStarted;
  std::deque<Page> ready;
  int pagesFinished = 0;

  // The page being filled.
  Page page;
  Micro y = 0;        // next free position
  Micro bodyTop = 0;  // first position below header and reprinted headers
  Micro bottom = 0;   // top of the page footer
  Micro pageHeaderBottom = 0;
  int detailsOnPage = 0;

  // Groups: which have printed their header and await their footer, and the
  // break value each started with.
  std::vector<bool> active;
  std::vector<Value> keys;
  // Height of each group's header as it last printed: what a page the group
  // continues onto reprints above its body.
  std::vector<Micro> headerHeights;
  bool anyGroupStarted = false;
  bool creatingPage = false;
  // The detail band of the current record, cut one page per step so that
  // its pages leave before its later rows are laid out.
  std::optional<Placement> detail;
  bool detailPrinted = false;

  void Step();
  void Start();
  void Record();
  void PlaceDetail();
  void AfterDetail();

  void StartPage();
  void FinishPage();
  void PageBreak();
  void Place(Strip strip, const char* what, int orphanFooterGroup = -1);
  // Cuts until the strip is placed (true) or, with onePage, until a page
  // has been finished (false).
  bool Advance(Placement& placement, bool onePage);
  Micro ContinuationCapacity() const;
  void Put(Strip& strip);
  Value KeyOf(std::size_t group) const {
    return report.Source->FieldValue(report.Groups[group]->BreakField);
  }
};

void Generator::State::Put(Strip& strip) {
  for (DrawOp& op : strip.Ops) {
    ShiftOp(op, y);
    page.Ops.push_back(std::move(op));
  }
  y += strip.Height;
}

void Generator::State::StartPage() {
  page = Page{};
  page.Number = pagesFinished + 1;
  page.Width = report.PaperWidth;
  page.Height = report.PaperHeight;
  detailsOnPage = 0;
  renderer.SetPageNumber(page.Number);
  y = report.MarginTop;
  bottom = report.PaperHeight - report.MarginBottom -
           (report.PageFooter ? report.PageFooter->Height : 0);
  if (report.PageHeader) {
    Strip header = renderer.Render(*report.PageHeader, report.MarginLeft);
    Put(header);
  }
  if (y >= bottom) {
    throw Error("Relatório: o cabeçalho e o rodapé de página não deixam espaço na página " +
                std::to_string(page.Number) + ".");
  }
  bodyTop = y;
  pageHeaderBottom = y;
}

void Generator::State::FinishPage() {
  if (report.PageFooter) {
    renderer.SetPageNumber(page.Number);
    Strip footer = renderer.Render(*report.PageFooter, report.MarginLeft);
    y = report.PaperHeight - report.MarginBottom - report.PageFooter->Height;
    Put(footer);
  }
  // Boxes, rules and pictures before texts, so no filled box hides a text.
  std::stable_partition(page.Ops.begin(), page.Ops.end(),
                        [](const DrawOp& op) { return !std::holds_alternative<TextOp>(op); });
  ready.push_back(std::move(page));
  ++pagesFinished;
  if (progress) progress(pagesFinished);
}

void Generator::State::PageBreak() {
  if (creatingPage) throw Error("Relatório: quebra de página dentro de outra quebra de página.");
  creatingPage = true;
  FinishPage();
  StartPage();
  // Headers of the groups still running, outer to inner.
  for (std::size_t g = 0; g < report.Groups.size(); ++g) {
    Group& group = *report.Groups[g];
    if (!active[g] || !group.ReprintHeader || !group.Header) continue;
    Strip header = renderer.Render(*group.Header, report.MarginLeft);
    if (header.Height > bottom - y) {
      creatingPage = false;
      throw Error("Relatório: o cabeçalho de grupo não cabe na página " +
                  std::to_string(page.Number) + ".");
    }
    headerHeights[g] = header.Height;
    Put(header);
  }
  bodyTop = y;
  creatingPage = false;
}

void Generator::State::Place(Strip strip, const char* what, int orphanFooterGroup) {
  Placement placement{StripCursor(std::move(strip)), what, orphanFooterGroup};
  Advance(placement, false);
}

bool Generator::State::Advance(Placement& placement, bool onePage) {
  StripCursor& cursor = placement.Cursor;
  while (true) {
    const Micro available = bottom - y;
    const Micro capacity = ContinuationCapacity();
    cursor.LookAhead(available, capacity);
    const Micro remaining = cursor.Remaining();
    if (remaining <= available) {
      cursor.TakeAll(y, page.Ops);
      y += remaining;
      return true;
    }
    Micro at = cursor.ChooseBreak(available, capacity, false);
    if (at == 0 && y == bodyTop) {
      // Already on an empty page: cut wherever it can be cut.
      at = cursor.ChooseBreak(available, capacity, true);
      if (at == 0) {
        cursor.Complete();
        auto mm = [this](Micro m) {
          return platform::FormatFloat("0.00", m / 1000.0, options.Settings);
        };
        throw Error("Relatório: " + std::string(placement.What) + " de " + mm(cursor.Remaining()) +
                    " mm não cabe na página " + std::to_string(page.Number) + " (espaço de " +
                    mm(available) + " mm).");
      }
    }
    if (at > 0) {
      cursor.Take(at, y, page.Ops);
      y += at;
    }
    PageBreak();
    if (placement.OrphanFooterGroup >= 0 && at == 0 && !placement.HeaderAboveFooter) {
      Group& group = *report.Groups[static_cast<std::size_t>(placement.OrphanFooterGroup)];
      if (!group.ReprintHeader && group.HeaderWithOrphanFooter && group.Header) {
        Strip header = renderer.Render(*group.Header, report.MarginLeft);
        Place(std::move(header), "cabeçalho de grupo");
        bodyTop = y;
      }
      placement.HeaderAboveFooter = true;
    }
    if (onePage) return false;
  }
}

// The body of a page that a strip moved on from here would find: below the
// page header and the headers of the running groups that reprint there. A
// range kept together is only worth moving when it fits that, not merely the
// body of the page where its group's header just printed.
Micro Generator::State::ContinuationCapacity() const {
  Micro top = pageHeaderBottom;
  for (std::size_t g = 0; g < report.Groups.size(); ++g) {
    const Group& group = *report.Groups[g];
    if (active[g] && group.ReprintHeader && group.Header) top += headerHeights[g];
  }
  return std::min(bottom - bodyTop, bottom - top);
}

void Generator::State::Start() {
  if (report.BeforePrint) report.BeforePrint();
  BandRenderer::OpenPipelines(report);
  Pipeline* source = report.Source;
  if (source) source->First();
  BandRenderer::ResetCalcs(report);
  active.assign(report.Groups.size(), false);
  keys.assign(report.Groups.size(), Value());
  headerHeights.assign(report.Groups.size(), 0);
  if (!source || source->Eof()) {
    // No records: one blank page, no band at all.
    Page blank;
    blank.Number = 1;
    blank.Width = report.PaperWidth;
    blank.Height = report.PaperHeight;
    ready.push_back(std::move(blank));
    pagesFinished = 1;
    if (progress) progress(1);
    phase = Phase::Done;
    return;
  }
  StartPage();
  if (report.Title) Place(renderer.Render(*report.Title, report.MarginLeft), "título");
  phase = Phase::Records;
}

void Generator::State::Record() {
  const std::size_t groupCount = report.Groups.size();

  // Groups that start with this record: the outermost whose value changed
  // and every group inside it.
  std::size_t firstStarting = groupCount;
  for (std::size_t g = 0; g < groupCount; ++g) {
    if (!active[g]) {
      firstStarting = g;
      break;
    }
  }
  for (std::size_t g = firstStarting; g < groupCount; ++g) {
    Group& group = *report.Groups[g];
    if (group.NewPage && anyGroupStarted && y > bodyTop) PageBreak();
    keys[g] = KeyOf(g);
    if (group.Header) {
      Strip header = renderer.Render(*group.Header, report.MarginLeft);
      headerHeights[g] = header.Height;
      Place(std::move(header), "cabeçalho de grupo");
    }
    active[g] = true;
    anyGroupStarted = true;
  }

  if (report.Detail) {
    if (report.Detail->MaxPerPage > 0 && detailsOnPage >= report.Detail->MaxPerPage) {
      PageBreak();
    }
    BandRenderer::AccumulateCalcs(report);
    BandStrip band = renderer.RenderFed(*report.Detail, report.MarginLeft, &detailPrinted);
    detail.emplace(
        Placement{StripCursor(std::move(band.Head), std::move(band.Rest)), "banda de detalhe", -1});
    phase = Phase::Detail;
    PlaceDetail();
    return;
  }
  BandRenderer::AccumulateCalcs(report);
  AfterDetail();
}

void Generator::State::PlaceDetail() {
  if (!Advance(*detail, true)) return;
  detail.reset();
  if (detailPrinted) ++detailsOnPage;
  phase = Phase::Records;
  AfterDetail();
}

void Generator::State::AfterDetail() {
  Pipeline& source = *report.Source;
  const std::size_t groupCount = report.Groups.size();
  source.Next();
  const bool eof = source.Eof();
  std::size_t firstEnding = groupCount;
  if (eof) {
    firstEnding = 0;
  } else {
    for (std::size_t g = 0; g < groupCount; ++g) {
      if (!(KeyOf(g) == keys[g])) {
        firstEnding = g;
        break;
      }
    }
  }
  if (firstEnding < groupCount) {
    // Footers print with the group's last record current.
    if (!eof) source.Prior();
    for (std::size_t g = groupCount; g-- > firstEnding;) {
      Group& group = *report.Groups[g];
      if (group.Footer) {
        Place(renderer.Render(*group.Footer, report.MarginLeft), "rodapé de grupo",
              static_cast<int>(g));
      }
      active[g] = false;
    }
    if (!eof) source.Next();
  }
  if (eof) {
    if (report.Summary) {
      Place(renderer.Render(*report.Summary, report.MarginLeft), "sumário");
    }
    FinishPage();
    phase = Phase::Done;
  }
}

void Generator::State::Step() {
  switch (phase) {
    case Phase::NotStarted:
      Start();
      break;
    case Phase::Records:
      Record();
      break;
    case Phase::Detail:
      PlaceDetail();
      break;
    case Phase::Done:
      break;
  }
}

Generator::Generator(Report& report, GenerateOptions options)
    : state_(std::make_unique<State>(report, std::move(options), OnProgress)) {}

Generator::~Generator() = default;

bool Generator::NextPage(Page& page) {
  while (state_->ready.empty() && state_->phase != State::Phase::Done) {
    try {
      state_->Step();
    } catch (...) {
      // A failed layout hands out nothing more.
      state_->phase = State::Phase::Done;
      state_->ready.clear();
      state_->detail.reset();
      throw;
    }
  }
  if (state_->ready.empty()) return false;
  page = std::move(state_->ready.front());
  state_->ready.pop_front();
  return true;
}

bool Generator::Finished() const {
  return state_->phase == State::Phase::Done;
}

int Generator::PageCount() const {
  return state_->pagesFinished;
}

std::vector<Page> GenerateAll(Report& report, const GenerateOptions& options) {
  Generator generator(report, options);
  std::vector<Page> pages;
  Page page;
  while (generator.NextPage(page))
    pages.push_back(std::move(page));
  for (Page& p : pages)
    ResolvePageCount(p, generator.PageCount());
  return pages;
}

}  // namespace r10::report
