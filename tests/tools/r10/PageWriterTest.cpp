// Pages drawn on the writer's own thread: all of them, in order, the same
// file as drawn in turn; a failure of the drawing reaches the caller; the
// thread never outlives the writer.
#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "PageWriter.h"
#include "platform/Error.h"
#include "report/PdfDevice.h"
#include "support/TempFolder.h"

namespace r10::tool {
namespace {

// Builds numbered pages and passes them to a writer that calls the test's drawing function on
// another thread. What that function records is shared without a lock in most cases, so it is read
// only after Finish has returned or thrown, or once the writer is destroyed. The numbers show the
// order, and a loss or a repetition.
report::Page NewPage(int number) {
  report::Page page;
  page.Number = number;
  page.Width = 297000;
  page.Height = 210000;
  for (int row = 0; row < 30; ++row) {
    report::TextOp text;
    text.X = 10000;
    // The last row lies at 10000 + 29 * 6000 = 184000, within the height of 210000.
    text.Baseline = 10000 + row * 6000;
    text.Font.face = row % 2 ? report::Face::Bold : report::Face::Regular;
    text.Text = "Página " + std::to_string(number) + ", linha " + std::to_string(row) + " pH 5,8";
    page.Ops.emplace_back(text);
    page.Ops.emplace_back(report::LineOp{10000, text.Baseline + 1000, 280000, text.Baseline + 1000,
                                         200, report::kBlack});
  }
  return page;
}

TEST(PageWriterTest, EveryPageIsDrawnOnceAndInOrder) {
  for (const std::size_t waiting : {1u, 4u}) {
    // Declared before the writer, hence destroyed after it: the drawing thread never sees it gone.
    std::vector<int> drawn;
    PageWriter writer([&](const report::Page& page) { drawn.push_back(page.Number); }, waiting);
    for (int n = 1; n <= 40; ++n)
      writer.Add(NewPage(n));
    writer.Finish();
    std::vector<int> expected;
    for (int n = 1; n <= 40; ++n)
      expected.push_back(n);
    EXPECT_EQ(drawn, expected) << waiting << " waiting";
  }
}

TEST(PageWriterTest, TheFileIsTheOneDrawnPageByPage) {
  test::TempFolder folder;
  const auto write = [&](const std::string& name, bool beside) {
    report::PdfDevice pdf;
    pdf.SetTitle("Registro de pH em Meias Carcaças");
    const std::string path = folder.Text() + name;
    pdf.WriteTo(path);
    if (beside) {
      // While the writer lives, only its thread touches the device; Finish hands it back to this
      // thread for Save.
      PageWriter writer([&pdf](const report::Page& page) { pdf.AddPage(page); });
      for (int n = 1; n <= 25; ++n)
        writer.Add(NewPage(n));
      writer.Finish();
    } else {
      for (int n = 1; n <= 25; ++n)
        pdf.AddPage(NewPage(n));
    }
    pdf.Save(path, 25);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  };
  const std::string inTurn = write("in-turn.pdf", false);
  // Without this, two empty or unreadable files would count as equal.
  ASSERT_GT(inTurn.size(), 1000u);
  EXPECT_EQ(write("beside.pdf", true), inTurn);
}

TEST(PageWriterTest, AFailedDrawingReachesTheCallerAndDrawsNothingMore) {
  std::vector<int> drawn;
  PageWriter writer(
      [&](const report::Page& page) {
        if (page.Number == 3) throw Error("disco cheio");
        drawn.push_back(page.Number);
      },
      2);
  std::string raised;
  // Which Add raises the error depends on the threads' timing; 200 merely ends the loop if none
  // does.
  for (int n = 1; n <= 200 && raised.empty(); ++n) {
    try {
      writer.Add(NewPage(n));
    } catch (const Error& e) {
      raised = e.what();
    }
  }
  // Room for two waiting pages: the failure shows at the latest when the
  // caller waits for room.
  EXPECT_EQ(raised, "disco cheio");
  // The error is kept after Add has raised it, and Finish raises it again.
  EXPECT_THROW(writer.Finish(), Error);
  // Page 3 throws before it is recorded, and pages accepted after it are dropped.
  EXPECT_EQ(drawn, (std::vector<int>{1, 2}));
}

TEST(PageWriterTest, AWriterLeftUnfinishedJoinsItsThreadAfterThePageInHand) {
  // As when the layout fails: the writer goes without Finish while a page is
  // being drawn and others wait.
  std::mutex mutex;
  std::condition_variable changed;
  bool inHand = false;
  bool release = false;
  std::vector<int> drawn;
  {
    // Holds the first page until released; the flag stays set, so later pages pass straight
    // through.
    PageWriter writer([&](const report::Page& page) {
      std::unique_lock lock(mutex);
      inHand = true;
      changed.notify_all();
      changed.wait(lock, [&] { return release; });
      drawn.push_back(page.Number);
    });
    // Two pages must find room while the first is held, or Add would block for good.
    for (int n = 1; n <= 3; ++n)
      writer.Add(NewPage(n));
    // Declared after the writer, so unlocked before the writer's destructor joins; held any
    // longer, it would keep the thread from waking and the join would never end.
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return inHand; });
    release = true;
    changed.notify_all();
  }
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), 1);
  // How many waiting pages were still drawn is left open; those that were must follow without a
  // gap.
  for (std::size_t i = 1; i < drawn.size(); ++i)
    EXPECT_EQ(drawn[i], drawn[i - 1] + 1);
}

}  // namespace
}  // namespace r10::tool
