/*
 * Runs small in-memory reports through the generator and checks its behaviour directly: the order
 * of handlers, when pipelines are opened, how pages are handed out, and which reports end in an
 * Error. A test builds a report that points at its pipelines, then calls GenerateAll for all pages
 * or steps a Generator with NextPage. It judges the result by the drawing operations on the pages,
 * by what the handlers recorded, or by the error text. Reports and handlers refer to the test's
 * own variables, which must therefore live until generation ends.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "report/MemoryPipeline.h"
#include "report/TestReports.h"

namespace r10::report {
namespace {

using testing::AddField;
using testing::AddLabel;
using testing::FixedOptions;
using testing::Place;
using testing::SmallPaper;

// A report that records every BeforePrint it fires.
struct Traced {
  MemoryPipeline main{{"GRP", "ID"},
                      {{Value::Text("A"), Value::Number(1)},
                       {Value::Text("A"), Value::Number(2)},
                       {Value::Text("B"), Value::Number(3)}}};
  MemoryPipeline items{{"X"}, {{Value::Number(10)}, {Value::Number(20)}}};
  Report report;
  std::vector<std::string> log;

  // The report points at the members `main` and `items`, and the handlers capture `this`, so a
  // Traced has to stay where it was built: a copy would still read and log through the original.
  Traced() {
    SmallPaper(report);
    report.Source = &main;
    report.BeforePrint = [this] { log.push_back("report"); };
    Trace(report.AddPageHeader(5000), "page header", true);
    Trace(report.AddPageFooter(5000), "page footer", true);
    Trace(report.AddTitle(5000), "title", false);
    Group& g = report.AddGroup("GRP");
    g.NewPage = true;
    g.Header = std::make_unique<Band>(Band::Kind::GroupHeader, 5000);
    g.Footer = std::make_unique<Band>(Band::Kind::GroupFooter, 5000);
    Trace(*g.Header, "group header", true);
    Trace(*g.Footer, "group footer", true);
    Band& detail = report.AddDetail(5000);
    detail.GrowsToFit = true;
    Trace(detail, "detail", true);
    auto& sub = Place(detail.Add<SubReport>(), 0, 0, 50000, 5000);
    // Nothing links `items` to the outer record, so both of its rows print again under every
    // detail.
    sub.Report().Source = &items;
    Band& row = sub.Report().AddDetail(4000);
    // Logs from `items` directly, since Trace reads the ID of `main`.
    row.BeforePrint = [this] {
      std::string entry = "item ";
      entry += std::to_string(static_cast<int>(items.FieldValue("X").AsNumber()));
      log.push_back(entry);
    };
    Trace(report.AddSummary(5000), "summary", false);
  }

  // Logs the band with the current record's ID when `withRecord`.
  void Trace(Band& band, std::string name, bool withRecord) {
    // The name and the flag are captured by value because Trace has returned long before the
    // handler runs.
    band.BeforePrint = [this, name, withRecord] {
      std::string entry = name;
      if (withRecord) {
        entry += ' ';
        entry += std::to_string(static_cast<int>(main.FieldValue("ID").AsNumber()));
      }
      log.push_back(entry);
    };
  }
};

TEST(LayoutTest, HandlersFireInPrintOrderWithTheRecordEachBandPrints) {
  Traced t;
  const std::vector<Page> pages = GenerateAll(t.report, FixedOptions());
  // Page 1 needs only 5 mm of title, 5 of group header, 2 x 8 of details and 5 of group footer: 31
  // of the 60 mm between page header and footer. The second page therefore comes from NewPage at
  // group B, not from a lack of room.
  EXPECT_EQ(pages.size(), 2u);
  const std::vector<std::string> expected = {
      "report",         "page header 1",  "title",        "group header 1", "detail 1",
      "item 10",        "item 20",        "detail 2",     "item 10",        "item 20",
      "group footer 2",  // footers print on the group's last record
      "page footer 3",   // the page closes when group B starts
      "page header 3",  "group header 3", "detail 3",     "item 10",        "item 20",
      "group footer 3", "summary",        "page footer 3"};
  EXPECT_EQ(t.log, expected);
}

TEST(LayoutTest, OpensClosedPipelinesOnceAndNeverClosesThem) {
  Traced t;
  // `main` is left closed, so the two pipelines cover both cases. A count of 1 means opened by the
  // generator for `main` and not opened again for `items`.
  t.items.Open();  // already open: left as it is
  GenerateAll(t.report, FixedOptions());
  EXPECT_TRUE(t.main.IsOpen());
  EXPECT_EQ(t.main.OpenCount(), 1);
  EXPECT_TRUE(t.items.IsOpen());
  EXPECT_EQ(t.items.OpenCount(), 1);
}

TEST(LayoutTest, OpensEveryPipelineWhenTheReportStarts) {
  // A sub-report's pipeline is opened at the start, before any band prints,
  // even when no record of the report reaches the sub-report.
  Traced t;
  bool itemsOpenAtTitle = false;
  // Takes the place of the title's trace handler. The title prints before the first detail, so a
  // pipeline opened only when its sub-report is reached would still be closed here.
  t.report.Title->BeforePrint = [&] { itemsOpenAtTitle = t.items.IsOpen(); };
  GenerateAll(t.report, FixedOptions());
  EXPECT_TRUE(itemsOpenAtTitle);

  MemoryPipeline empty({"ID"});
  MemoryPipeline other({"X"});
  Report r;
  SmallPaper(r);
  r.Source = &empty;
  // `other` is used by a field alone, in a detail that never prints because `empty` has no
  // records. It must be opened all the same.
  AddField(r.AddDetail(5000), other, "X", 0, 0, 10000);
  GenerateAll(r, FixedOptions());
  EXPECT_TRUE(other.IsOpen());
}

TEST(LayoutTest, HandsOutPagesOneByOneWithProgress) {
  MemoryPipeline main({"ID"});
  for (int i = 0; i < 30; ++i)
    main.AddRow({Value::Number(i)});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  AddField(r.AddDetail(10000), main, "ID", 0, 0, 10000);  // 7 per page: 5 pages
  // A footer of height 0 takes nothing from the 70 mm body, which keeps the count at 7 rows a
  // page. Its text is the last operation of the page, which is why the checks below read
  // Ops.back().
  auto& total = Place(r.AddPageFooter(0).Add<SystemVariable>(), 0, 0, 20000, 3000);
  total.What = SystemVariable::Variable::PageCount;

  Generator generator(r, FixedOptions());
  std::vector<int> progress;
  generator.OnProgress = [&](int pages) { progress.push_back(pages); };
  Page page;
  ASSERT_TRUE(generator.NextPage(page));
  EXPECT_EQ(page.Number, 1);
  EXPECT_FALSE(generator.Finished());  // later pages are not laid out yet
  EXPECT_EQ(progress, std::vector<int>{1});
  // The total is unknown while page 1 is handed out, so the text is only marked as pending; the
  // caller fills it in once the generator has finished.
  const auto& pending = std::get<TextOp>(page.Ops.back());
  EXPECT_TRUE(pending.PageCountPending);
  int count = 1;
  while (generator.NextPage(page))
    ++count;
  EXPECT_EQ(count, 5);
  EXPECT_TRUE(generator.Finished());
  EXPECT_EQ(generator.PageCount(), 5);
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5}));
  // `page` still holds page 5: the NextPage call that returned false left it as it was.
  ResolvePageCount(page, generator.PageCount());
  EXPECT_EQ(std::get<TextOp>(page.Ops.back()).Text, "5");
}

TEST(LayoutTest, BandTallerThanThePageIsALayoutError) {
  MemoryPipeline main({"ID"}, {{Value::Number(1)}});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  // 1 mm more than the 70 mm between the margins, and there is no sub-report at whose rows it
  // could be split.
  AddLabel(r.AddDetail(71000), "alto", 0, 0, 10000);
  try {
    GenerateAll(r, FixedOptions());
    FAIL() << "no error";
  } catch (const Error& e) {
    // The message must name the band, its height in millimetres and the page, so that the faulty
    // band can be found from the text alone.
    EXPECT_NE(std::string(e.what()).find("banda de detalhe de 71"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("página 1"), std::string::npos) << e.what();
  }
}

TEST(LayoutTest, SubReportInsideARegionPrintsAndHidesWithIt) {
  MemoryPipeline main({"ID"}, {{Value::Number(1)}, {Value::Number(2)}});
  MemoryPipeline items({"X"}, {{Value::Text("a")}, {Value::Text("b")}, {Value::Text("c")}});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  Band& detail = r.AddDetail(5000);
  detail.GrowsToFit = true;
  auto& region = Place(detail.Add<Region>(), 0, 0, 50000, 5000);
  auto& sub = Place(region.Add<SubReport>(), 0, 1000, 50000, 4000);
  sub.Report().Source = &items;
  AddField(sub.Report().AddDetail(4000), items, "X", 0, 0, 10000);
  // Only the region is switched; the sub-report inside keeps its own Visible, so its rows vanish
  // for record 2 through the region alone.
  detail.BeforePrint = [&] { region.Visible = main.FieldValue("ID").AsNumber() == 1; };
  const std::vector<Page> pages = GenerateAll(r, FixedOptions());
  ASSERT_EQ(pages.size(), 1u);
  // Record 1: three rows from 1 mm, the band grown to 13 mm; record 2: none.
  ASSERT_EQ(pages[0].Ops.size(), 3u);
  EXPECT_EQ(std::get<TextOp>(pages[0].Ops[2]).Text, "c");
  // From the first to the third baseline are two rows of 4 mm, in micrometres.
  EXPECT_EQ(std::get<TextOp>(pages[0].Ops[2]).Baseline - std::get<TextOp>(pages[0].Ops[0]).Baseline,
            8000);
}

TEST(LayoutTest, PageHeaderAndFooterLeavingNoRoomIsALayoutError) {
  MemoryPipeline main({"ID"}, {{Value::Number(1)}});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  r.AddPageHeader(40000);
  r.AddPageFooter(30000);  // 70 mm: nothing left of the 70 mm between the margins
  // With a height of 0 the detail would fit anywhere, so the error can come only from the missing
  // body and not from a band that is too tall.
  r.AddDetail(0);
  EXPECT_THROW(GenerateAll(r, FixedOptions()), Error);
}

TEST(LayoutTest, FieldOfAnEmptySourcePrintsNothing) {
  MemoryPipeline main({"ID"}, {{Value::Number(1)}});
  MemoryPipeline empty({"NAME"});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  Band& detail = r.AddDetail(5000);
  AddField(detail, empty, "NAME", 0, 0, 10000);
  AddField(detail, main, "ID", 20000, 0, 10000);
  const std::vector<Page> pages = GenerateAll(r, FixedOptions());
  ASSERT_EQ(pages.size(), 1u);
  // The empty source leaves no text operation at all, not one with an empty string.
  ASSERT_EQ(pages[0].Ops.size(), 1u);
  EXPECT_EQ(std::get<TextOp>(pages[0].Ops[0]).Text, "1");
}

TEST(LayoutTest, AHandlerErrorStopsTheGenerator) {
  MemoryPipeline main({"ID"}, {{Value::Number(1)}, {Value::Number(2)}});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  Band& detail = r.AddDetail(5000);
  // Adding the field succeeds; the unknown name is noticed only when the band is laid out, so the
  // error comes out of NextPage.
  AddField(detail, main, "MISSING", 0, 0, 10000);  // an unknown field
  Generator generator(r, FixedOptions());
  Page page;
  EXPECT_THROW(generator.NextPage(page), Error);
  // The error ends the run: later calls return false instead of throwing again or going on with
  // record 2.
  EXPECT_TRUE(generator.Finished());
  EXPECT_FALSE(generator.NextPage(page));
}

TEST(LayoutTest, BoxesAreDrawnBeforeTextsOnEveryPage) {
  MemoryPipeline main({"ID"}, {{Value::Number(1)}, {Value::Number(2)}});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  Band& detail = r.AddDetail(5000);
  AddField(detail, main, "ID", 0, 0, 10000);                     // text first in the band
  Place(detail.Add<Shape>(), 0, 0, 20000, 5000).BrushColor = 0;  // box over it
  const std::vector<Page> pages = GenerateAll(r, FixedOptions());
  ASSERT_EQ(pages.size(), 1u);
  const auto& ops = pages[0].Ops;
  ASSERT_EQ(ops.size(), 4u);
  // Both records share the page, and both boxes come before both texts. Sorting within each band
  // would give box, text, box, text instead.
  EXPECT_TRUE(std::holds_alternative<RectOp>(ops[0]));
  EXPECT_TRUE(std::holds_alternative<RectOp>(ops[1]));
  EXPECT_TRUE(std::holds_alternative<TextOp>(ops[2]));
  EXPECT_TRUE(std::holds_alternative<TextOp>(ops[3]));
}

TEST(LayoutTest, ALongSubReportLeavesItsPagesBeforeItsLaterRowsAreLaidOut) {
  // 200 rows of 5 mm in a 70 mm body: 14 to a page, 15 pages. Page 1 is
  // handed out after about two pages of rows, not all 200; every row still
  // sees the page number its band started on, as a band laid out whole does.
  MemoryPipeline main({"ID"}, {{Value::Number(1)}});
  MemoryPipeline items({"N"});
  for (int i = 0; i < 200; ++i)
    items.AddRow({Value::Number(i)});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  Band& detail = r.AddDetail(5000);
  detail.GrowsToFit = true;
  auto& sub = Place(detail.Add<SubReport>(), 0, 0, 90000, 5000);
  // At 200 x 5 = 1000 mm the sub-report cannot be kept together, so it is split between rows and
  // its pages can leave early.
  sub.KeepTogether = true;
  Band& row = sub.Report().AddDetail(5000);
  sub.Report().Source = &items;
  int rowsLaidOut = 0;
  row.BeforePrint = [&] { ++rowsLaidOut; };
  AddField(row, items, "N", 0, 0, 20000);
  Place(row.Add<SystemVariable>(), 30000, 0, 20000, 4000).What =
      SystemVariable::Variable::PageNumber;

  Generator generator(r, FixedOptions());
  Page page;
  ASSERT_TRUE(generator.NextPage(page));
  // Leaves some slack: up to three pages of rows, 42 of the 200, may be laid out before page 1
  // comes out.
  EXPECT_LE(rowsLaidOut, 3 * 14);
  int pages = 1;
  std::vector<std::string> numbers;
  do {
    for (const DrawOp& op : page.Ops) {
      // Picks the page-number texts by position: they start 30 mm from the margin, while the N
      // texts start at the margin itself.
      if (const auto* text = std::get_if<TextOp>(&op); text && text->X >= 30000 + r.MarginLeft) {
        numbers.push_back(text->Text);
      }
    }
  } while (generator.NextPage(page) && ++pages);
  EXPECT_EQ(pages, 15);
  EXPECT_EQ(rowsLaidOut, 200);
  // All 200 rows report page 1, where their band began, although they are spread over 15 pages.
  EXPECT_EQ(numbers, std::vector<std::string>(200, "1"));
}

TEST(LayoutTest, ARowTallerThanThePageInALongSubReportNamesTheWholeRest) {
  MemoryPipeline main({"ID"}, {{Value::Number(1)}});
  MemoryPipeline items({"N"}, {{Value::Number(1)}, {Value::Number(2)}, {Value::Number(3)}});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  Band& detail = r.AddDetail(5000);
  detail.GrowsToFit = true;
  auto& sub = Place(detail.Add<SubReport>(), 0, 0, 90000, 5000);
  sub.Report().Source = &items;
  // Each row alone is 1 mm too tall for a page. The error is expected to give the height of
  // everything still to be placed, 3 x 71 = 213 mm, and not that of one row.
  AddField(sub.Report().AddDetail(71000), items, "N", 0, 0, 20000);
  try {
    GenerateAll(r, FixedOptions());
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("banda de detalhe de 213"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace r10::report
