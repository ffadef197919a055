// The preview window on the headless backend: the pages made once and in
// steps, the page box, its key table, the zoom list, the status line, the
// thumbnails, finding a text and the window's release on every path.
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "NumberedLines.h"
#include "forms/Localizar.h"
#include "forms/Preview7.h"
#include "forms/PrintForm7.h"
#include "forms/ReportPrinting.h"
#include "platform/Error.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessBackend.h"
#include "ui/win32/viewer/ViewerGeometry.h"

namespace r10::forms {
namespace {

using testing::NumberedLines;
using ui::viewer::ZoomMode;

// Holds a headless application with one preview form for each test. The members depend on their
// order: the report data comes first and so is destroyed last, after the application that owns the
// form using it.
class PreviewTest : public ::testing::Test {
 protected:
  // Shows the preview modally; the script plays the user once it is on
  // screen and its first page exists.
  void Run(std::function<void()> script) {
    // The answer has to be registered before Execute, because Execute returns only when the modal
    // window is over. The script therefore runs inside Execute, and checks placed after Run see
    // the window already closed.
    backend.AnswerNextModal([&](ui::Form&) { script(); });
    preview.Execute(pages.report);
  }
  // Lets the message loop make the remaining pages.
  void FinishPages() {
    // The round limit turns page making that never ends into a failed check instead of a hung
    // test. The loop leaves early once the viewer has nothing more to make.
    for (int round = 0; round < 1000 && preview.ppViewer1->Generating(); ++round)
      app.ProcessMessages();
  }
  ui::viewer::PageView& View() { return *preview.ppViewer1; }

  NumberedLines pages;
  ui::HeadlessBackend backend;
  ui::Application app{backend, backend.HeadlessServices()};
  ui::HeadlessUser user{app};
  // The application owns the form and this is only a reference to it, so the form counts as one
  // entry in app.Forms() in the tests below.
  TCF_Preview7& preview = app.CreateForm<TCF_Preview7>();
};

TEST_F(PreviewTest, TheFirstEntryIntoThePageBoxMakesThePagesOncePageOneFirst) {
  std::vector<std::string> statuses;
  int pagesAtOnce = -1;
  const void* firstList = nullptr;
  // A marker text, so that the first status read in the script must have been written by Execute.
  preview.L_Status->SetCaption("...");
  Run([&] {
    EXPECT_EQ(preview.ActiveControl(), preview.NumEdit1);
    EXPECT_TRUE(preview.WasExecuted());
    pagesAtOnce = View().PageCount();
    statuses.push_back(preview.L_Status->Caption());
    // The address of the page list is kept, not its length: a report made a second time would have
    // the same eight pages, and a count could not tell the two apart.
    firstList = View().Pages().get();
    FinishPages();
    statuses.push_back(preview.L_Status->Caption());
    user.Focus(View());
    user.Focus(*preview.NumEdit1);  // back into the box: nothing is made again
    EXPECT_EQ(View().Pages().get(), firstList);
  });
  EXPECT_EQ(pagesAtOnce, 1) << "page 1 shows before the others are made";
  // The first status was read while only page 1 existed, so it names the page being made next. The
  // second was read once all were done, and names the page shown and the total.
  EXPECT_EQ(statuses, (std::vector<std::string>{"Gerando página 2…", "Página 1 de 8"}));
  EXPECT_EQ(View().PageCount(), NumberedLines::kPages);
  EXPECT_EQ(preview.Caption(), "Visualização");
  EXPECT_EQ(preview.GetWindowState(), ui::WindowState::Maximized);
  EXPECT_EQ(preview.AdrockComboBox1->Text(), "Largura da Página");
}

TEST_F(PreviewTest, ThePageBoxGoesToTheTypedPageAndFollowsTheViewer) {
  std::vector<std::string> seen;
  // Records the viewer's page and the box's text side by side, so each entry shows whether the two
  // still agree after a move.
  auto note = [&] {
    seen.push_back(std::to_string(View().AbsolutePageNo()) + "/" + preview.NumEdit1->Text());
  };
  Run([&] {
    FinishPages();
    // The backspace removes the one digit in the box before the new one is typed. The longer runs
    // of backspaces below may exceed the digits present; the extra ones have nothing to delete.
    user.Type("\b3");
    user.PressKey(ui::VkReturn);
    note();
    user.Type("\b\b999");
    user.PressKey(ui::VkReturn);  // beyond the last page: the last one
    note();
    user.Type("\b\b\b");
    user.PressKey(ui::VkReturn);  // an emptied box is page 0: the nearest, the first
    note();
    // The four buttons are, in the order clicked, last, previous, next and first page. From page 1
    // this gives 8, 7, 8 and 1, the last four entries expected below.
    user.Click(*preview.SpeedButton6);
    note();
    user.Click(*preview.SpeedButton4);
    note();
    user.Click(*preview.SpeedButton5);
    note();
    user.Click(*preview.SpeedButton3);
    note();
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"3/3", "8/8", "1/1", "8/8", "7/7", "8/8", "1/1"}));
}

TEST_F(PreviewTest, APageNumberBeyondTheIntegersIsAConversionErrorAndThePageStays) {
  Run([&] {
    FinishPages();
    // Leaves page 1 first, so that staying on page 2 after the failed entry differs from falling
    // back to the start.
    user.Type("\b2");
    user.PressKey(ui::VkReturn);
    user.Type("\b99999999999");
    user.PressKey(ui::VkReturn);
  });
  // A fatal check, because the next line reads the first message and must not index an empty list.
  ASSERT_FALSE(backend.MessageBoxes.Shown().empty());
  EXPECT_EQ(backend.MessageBoxes.Shown()[0].Text, "'99999999999' is not a valid integer value.");
  EXPECT_EQ(View().AbsolutePageNo(), 2);
}

TEST_F(PreviewTest, TheKeysOfThePageBoxScrollAndTurnPages) {
  struct Case {
    const char* Name;
    int Page;  // 1-based, where the key is pressed
    bool AtBottom;
    ui::VirtualKey Key;
    ui::ShiftState Shift;
    int ExpectedPage;
    const char* ExpectedY;  // "top", "bottom", or steps of 20 px from the top
  };
  // The ends of the report are the special rows. Page Down at the bottom of page 8 stays on page 8
  // but still goes to its top, and Page Up at the top of page 1 goes to that page's bottom.
  const Case cases[] = {
      {"Page Down at the bottom", 3, true, ui::VkPageDown, ui::ssNone, 4, "top"},
      {"Page Down on the last page's bottom", 8, true, ui::VkPageDown, ui::ssNone, 8, "top"},
      {"Page Down within the page", 3, false, ui::VkPageDown, ui::ssNone, 3, "10"},
      {"Page Up at the top", 3, false, ui::VkPageUp, ui::ssNone, 2, "bottom"},
      {"Page Up at the first page's top", 1, false, ui::VkPageUp, ui::ssNone, 1, "bottom"},
      {"Page Up within the page", 3, true, ui::VkPageUp, ui::ssNone, 3, "bottom-10"},
      {"Ctrl+End", 3, false, ui::VkEnd, ui::ssCtrl, 8, "top"},
      {"Ctrl+Shift+End", 3, false, ui::VkEnd, ui::ssCtrl | ui::ssShift, 3, "bottom"},
      {"End", 3, false, ui::VkEnd, ui::ssNone, 3, "bottom"},
      {"Ctrl+Home", 3, true, ui::VkHome, ui::ssCtrl, 1, "top"},
      {"Home", 3, true, ui::VkHome, ui::ssNone, 3, "top"},
      {"Down", 3, false, ui::VkDown, ui::ssNone, 3, "1"},
      {"Up", 3, true, ui::VkUp, ui::ssNone, 3, "bottom-1"},
  };
  Run([&] {
    FinishPages();
    // A page key scrolls 10 steps of 20 px, which is 200 px. With more than 400 px to scroll, such
    // a move from either end stops within the page and cannot be mistaken for reaching the other
    // end.
    ASSERT_GT(View().Layout().MaxScrollY, 400) << "the page must scroll for these cases";
    for (const Case& c : cases) {
      // Each case sets page, scroll position and focus afresh, so none depends on where the
      // previous key left the view. The focus must be in the page box, whose key table is being
      // tested.
      View().GotoPage(c.Page);
      View().SetScroll(0, c.AtBottom ? View().Layout().MaxScrollY : 0);
      user.Focus(*preview.NumEdit1);
      user.PressKey(c.Key, c.Shift);
      EXPECT_EQ(View().AbsolutePageNo(), c.ExpectedPage) << c.Name;
      // Read after the key press, since the key may have changed the page and the bottom meant is
      // that of the page now shown.
      const int bottom = View().Layout().MaxScrollY;
      const std::string y = c.ExpectedY;
      // The named positions must be tested before the number: std::stoi throws on text such as
      // "bottom-10". A plain "10" becomes 10 * 20 = 200 px, and "bottom-10" is the lowest position
      // less the same 200 px.
      const int expected = y == "top"         ? 0
                           : y == "bottom"    ? bottom
                           : y == "bottom-10" ? bottom - 200
                           : y == "bottom-1"  ? bottom - 20
                                              : std::stoi(y) * 20;
      EXPECT_EQ(View().ScrollY(), expected) << c.Name;
    }
    View().SetScroll(0, 0);
    user.PressKey(ui::VkRight);
    EXPECT_EQ(View().ScrollX(), 0) << "page width: nothing to scroll sideways";
  });
}

TEST_F(PreviewTest, TheZoomListIsChosenByTextAndGivesTheFocusBack) {
  // Percent is compared only for the rows in Percent mode; the 100 in the page width and whole
  // page rows is a filler. Page width comes last because the window opens with it, so every row,
  // this one included, makes a real change.
  const struct {
    const char* Item;
    ZoomMode Mode;
    int Percent;
  } cases[] = {
      {"Página Inteira", ZoomMode::WholePage, 100},
      {"Tamanho Normal", ZoomMode::Percent, 100},
      {"10%", ZoomMode::Percent, 10},
      {"25%", ZoomMode::Percent, 25},
      {"50%", ZoomMode::Percent, 50},
      {"75%", ZoomMode::Percent, 75},
      {"150%", ZoomMode::Percent, 150},
      {"100%", ZoomMode::Percent, 100},
      {"Largura da Página", ZoomMode::PageWidth, 100},
  };
  Run([&] {
    for (const auto& c : cases) {
      user.PressKey('Z', ui::ssCtrl);
      EXPECT_EQ(preview.ActiveControl(), preview.AdrockComboBox1);
      const auto& items = preview.AdrockComboBox1->Items();
      // The position is looked up by the item's text, so the order of the list may change without
      // breaking the test. A text not in the list gives the list's size, one past the last valid
      // index.
      const int index =
          static_cast<int>(std::find(items.begin(), items.end(), c.Item) - items.begin());
      user.Choose(*preview.AdrockComboBox1, index);
      EXPECT_EQ(View().ZoomSetting().Mode, c.Mode) << c.Item;
      if (c.Mode == ZoomMode::Percent) {
        EXPECT_EQ(View().ZoomSetting().Percent, c.Percent) << c.Item;
      }
      EXPECT_EQ(preview.ActiveControl(), preview.NumEdit1) << c.Item;
    }
  });
}

TEST_F(PreviewTest, EscWhilePagesAreMadeStopsTheWorkAndClosesTheWindow) {
  int pagesWhenClosed = -1;
  Run([&] {
    // One round of messages makes one more page, so Esc arrives with work done and work still
    // waiting.
    app.ProcessMessages();  // page 2
    user.PressKey(ui::VkEscape);
    pagesWhenClosed = View().PageCount();
  });
  EXPECT_FALSE(preview.Showing());
  EXPECT_FALSE(View().Generating());
  EXPECT_EQ(preview.L_Status->Caption(), "Página 1 de " + std::to_string(pagesWhenClosed));
  // These rounds would give any page making still queued its chance to run. The count must stay as
  // it was when the window closed, and below the full eight, or Esc would have had nothing to
  // stop.
  for (int i = 0; i < 10; ++i)
    app.ProcessMessages();
  EXPECT_EQ(View().PageCount(), pagesWhenClosed) << "no page is made after the window closed";
  EXPECT_LT(pagesWhenClosed, NumberedLines::kPages);
}

TEST_F(PreviewTest, TheMenuShortcutsActAsTheButtons) {
  int printed = 0;
  // The handler only counts, so the test can tell that Ctrl+P reached it exactly once without
  // printing anything.
  preview.OnImprime = [&](TCF_Preview7&) { ++printed; };
  Run([&] {
    user.PressKey('P', ui::ssCtrl);
    // Ctrl+Z moves the focus to the zoom list first; otherwise the page box would already have it
    // and the check after Ctrl+G would prove nothing.
    user.PressKey('Z', ui::ssCtrl);
    user.PressKey('G', ui::ssCtrl);
    EXPECT_EQ(preview.ActiveControl(), preview.NumEdit1);
    user.PressKey(ui::VkEscape);
  });
  EXPECT_EQ(printed, 1);
  EXPECT_FALSE(preview.Showing());
}

TEST_F(PreviewTest, AThumbnailClickedShowsItsPageAndTheShownPageIsMarked) {
  ui::viewer::ThumbnailView& thumbs = *preview.Miniaturas;
  Run([&] {
    FinishPages();
    EXPECT_EQ(thumbs.PageCount(), NumberedLines::kPages);
    EXPECT_EQ(thumbs.Current(), 0);
    // Tall pages: 126 x 378 pictures, items of 404 pixels; two in view.
    const ui::viewer::ThumbnailLayout layout = thumbs.Layout();
    // The picture keeps the paper's proportions: 100 x 300 mm is 1 to 3, as is 126 x 378.
    EXPECT_EQ(layout.Sizes[0], (std::pair<int, int>(126, 378)));
    // The range is half open and counts from 0: (0, 2) means pages 1 and 2. In the same way, an
    // end of 8 further down means that the last page is in view.
    EXPECT_EQ(thumbs.VisiblePages(), (std::pair<int, int>(0, 2)));
    const ui::viewer::PixelRect second = layout.Picture(1, thumbs.ScrollY());
    app.Dispatch([&] { thumbs.UserClickAt(second.Left + 5, second.Top + 5); });
    EXPECT_EQ(View().AbsolutePageNo(), 2);
    EXPECT_EQ(preview.NumEdit1->Text(), "2");
    EXPECT_EQ(thumbs.Current(), 1);
    // The layout and scroll position are read again because the click before may have scrolled the
    // column. Half a gap above the picture's top lies between two pictures.
    const int gap = thumbs.Layout().Picture(1, thumbs.ScrollY()).Top - layout.Metrics.Gap / 2;
    app.Dispatch([&] { thumbs.UserClickAt(75, gap); });
    EXPECT_EQ(View().AbsolutePageNo(), 2) << "the gap above a picture is no page";
    // Turning pages moves the mark, and scrolls the column to it.
    user.Focus(*preview.NumEdit1);
    user.PressKey(ui::VkEnd, ui::ssCtrl);
    EXPECT_EQ(thumbs.Current(), 7);
    EXPECT_EQ(thumbs.VisiblePages().second, 8);
    EXPECT_EQ(thumbs.ScrollY(), thumbs.Layout().MaxScrollY);
    user.PressKey(ui::VkHome, ui::ssCtrl);
    EXPECT_EQ(thumbs.Current(), 0);
    EXPECT_EQ(thumbs.ScrollY(), 0);
  });
}

class PreviewFindTest : public PreviewTest {
 protected:
  // Ctrl+F, and the dialog answered with `text` and Enter (or Esc).
  void Ask(const std::string& text, bool confirm = true) {
    // The answer is queued before the shortcut is pressed, as the dialog is modal and the key
    // press does not return until it is over. Each dialog answered here leaves its caption in
    // `asked`.
    backend.AnswerNextModal([this, text, confirm](ui::Form& dialog) {
      asked.push_back(dialog.Caption());
      user.Type(text);
      user.PressKey(confirm ? ui::VkReturn : ui::VkEscape);
    });
    user.PressKey('F', ui::ssCtrl);
  }
  // The text of the run a hit is in.
  std::string HitText() {
    // Needs a current hit: call it only after a search that found something. A hit names a page
    // and a drawing operation by index, and std::get throws if that operation is not a text.
    const ui::viewer::TextHit hit = *preview.Achado();
    const auto& page = (*View().Pages())[static_cast<std::size_t>(hit.PageIndex)];
    return std::get<report::TextOp>(page.Ops[static_cast<std::size_t>(hit.OpIndex)]).Text;
  }

  std::vector<std::string> asked;
};

TEST_F(PreviewFindTest, F3FindsTheNextHitAcrossPagesAndGoesOnFromTheFirst) {
  std::vector<std::string> seen;
  auto note = [&] {
    seen.push_back(std::to_string(View().AbsolutePageNo()) + " " + HitText() + " | " +
                   preview.L_Status->Caption());
  };
  Run([&] {
    FinishPages();
    user.PressKey(ui::VkF3);  // no text yet: F3 asks for one (and the user gives up)
    EXPECT_EQ(backend.ModalForms().back(), "F_Localizar");
    Ask("LINHA 45");
    note();
    user.PressKey(ui::VkF3);
    note();
    user.PressKey(ui::VkF3);
    note();
    user.PressKey(ui::VkF3);
    note();
  });
  // One caption only: the dialog that F3 opened without a text was not answered through Ask.
  EXPECT_EQ(asked, (std::vector<std::string>{"Localizar"}));
  // The third hit starts over from page 1 and the status line says so. The fourth is an ordinary
  // step forward, and the remark is gone again.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "1 Linha 45 | Página 1 de 8",
                      "8 Linha 450 | Página 8 de 8",
                      "1 Linha 45 | Página 1 de 8 (busca recomeçada do início)",
                      "8 Linha 450 | Página 8 de 8",
                  }));
  EXPECT_TRUE(backend.MessageBoxes.Shown().empty());
}

TEST_F(PreviewFindTest, TheSearchStartsAtThePageShownAndMakesPagesNotMadeYet) {
  Run([&] {
    // Without pages still to be made, the search would not show that it makes them itself, so the
    // test stops here if all are done.
    ASSERT_TRUE(View().Generating());
    Ask("linha 449");
    EXPECT_EQ(View().AbsolutePageNo(), 8);
    EXPECT_EQ(HitText(), "Linha 449");
    EXPECT_FALSE(View().Generating()) << "the search made the pages up to the last";
    View().GotoPage(3);
    Ask("linha 1");  // the first hit from page 3's top, not the report's
    EXPECT_EQ(View().AbsolutePageNo(), 3);
    EXPECT_EQ(HitText().substr(0, 7), "Linha 1");
  });
  EXPECT_EQ(View().PageCount(), NumberedLines::kPages);
}

TEST_F(PreviewFindTest, TheHitsOfThePageShownAreMarkedWhereTheirLettersAreAndScrolledTo) {
  Run([&] {
    FinishPages();
    Ask("linha 10");  // Linha 10 on page 1; Linha 100 to 109 on page 2
    user.PressKey(ui::VkF3);
    ASSERT_EQ(View().AbsolutePageNo(), 2);
    const ui::viewer::PageMarks& marks = View().Marks();
    EXPECT_EQ(marks.PageIndex, 1);
    ASSERT_EQ(marks.Boxes.size(), 10u);
    EXPECT_EQ(marks.Current, 0);
    const auto& page = (*View().Pages())[1];
    const auto& run =
        std::get<report::TextOp>(page.Ops[static_cast<std::size_t>(preview.Achado()->OpIndex)]);
    EXPECT_EQ(run.Text, "Linha 100");
    const ui::viewer::HitBox box = marks.Boxes[0];
    EXPECT_EQ(box.X, run.X);
    // Only the letters found are marked: "Linha 10" within "Linha 100" leaves the last 0 outside.
    // The width is measured in the run's own font, and the top is the baseline less the font's
    // ascent.
    EXPECT_EQ(box.Width, report::TextWidth(run.Font, "Linha 10"));
    EXPECT_EQ(box.Y, run.Baseline - report::Ascent(run.Font));
    // F3 through the page: the mark moves down, and the view follows it.
    for (int i = 0; i < 9; ++i)
      user.PressKey(ui::VkF3);
    EXPECT_EQ(View().Marks().Current, 9);
    EXPECT_EQ(HitText(), "Linha 109");
    const ui::viewer::HitBox last = View().Marks().Boxes[9];
    // Boxes are in the page's units, so the last one is converted to window pixels with the
    // current zoom and scroll before it is compared with the visible height.
    const ui::viewer::PixelRect shown =
        ui::viewer::PageBoxToWindow(View().Layout(), {View().ScrollX(), View().ScrollY()}, last.X,
                                    last.Y, last.Width, last.Height);
    EXPECT_GE(shown.Top, 0);
    EXPECT_LE(shown.Bottom, View().Metrics().ClientHeight);
    // Another page shows its own hits, none of them the current one.
    View().GotoPage(1);
    EXPECT_EQ(View().Marks().PageIndex, 0);
    EXPECT_EQ(View().Marks().Boxes.size(), 1u);
    EXPECT_EQ(View().Marks().Current, -1);
  });
}

TEST_F(PreviewFindTest, ATextNotInTheReportIsSaidSoAndNothingMoves) {
  Run([&] {
    FinishPages();
    View().GotoPage(4);
    Ask("coluna");
    EXPECT_EQ(View().AbsolutePageNo(), 4);
    EXPECT_TRUE(View().Marks().Boxes.empty());
    Ask("linha 2", false);  // given up: no search, no message
    EXPECT_EQ(View().AbsolutePageNo(), 4);
  });
  ASSERT_EQ(backend.MessageBoxes.Shown().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes.Shown()[0].Text, "O texto \"coluna\" não foi encontrado.");
  // Giving up the second dialog leaves the earlier search text in place, so "linha 2" is not taken
  // over.
  EXPECT_EQ(preview.TextoLocalizar(), "coluna");
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(app.Forms().size(), 1u) << "each dialog released after its question";
}

TEST_F(PreviewFindTest, ThePopUpMenuOffersFindAndFindNextWithTheirKeys) {
  EXPECT_EQ(preview.Localizar1->Caption(), "Localizar ...");
  EXPECT_EQ(ui::ShortCutToText(preview.Localizar1->GetShortCut()), "Ctrl+F");
  EXPECT_EQ(preview.LocalizarProxima1->Caption(), "Localizar próxima");
  EXPECT_EQ(ui::ShortCutToText(preview.LocalizarProxima1->GetShortCut()), "F3");
  Run([&] {
    FinishPages();
    // Confirms with the OK button where Ask uses Enter. The cast to a reference throws if some
    // other dialog has opened.
    backend.AnswerNextModal([this](ui::Form& dialog) {
      user.Type("linha 300");
      user.Click(*dynamic_cast<TF_Localizar&>(dialog).B_OK);
    });
    user.Choose(*preview.Localizar1);
    EXPECT_EQ(HitText(), "Linha 300");
  });
}

// A move to a page not made yet makes the pages up to it first, its
// progress in the status line and in a window whose Esc stops it; the page
// box then shows the page shown.
TEST_F(PreviewTest, AMoveToAPageNotMadeYetMakesThePagesUpToIt) {
  const struct {
    const char* Name;
    std::function<void(TCF_Preview7&)> Move;
    int Page;
  } cases[] = {
      {"\"Última página\"", [&](TCF_Preview7& p) { user.Click(*p.SpeedButton6); }, 8},
      {"Ctrl+End", [&](TCF_Preview7&) { user.PressKey(ui::VkEnd, ui::ssCtrl); }, 8},
      {"a typed page",
       [&](TCF_Preview7&) {
         user.Type("\b5");
         user.PressKey(ui::VkReturn);
       },
       5},
      {"\"Próxima página\"", [&](TCF_Preview7& p) { user.Click(*p.SpeedButton5); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case needs a window of its own, because pages made for one move would already be there
    // for the next.
    TCF_Preview7& shown = app.CreateForm<TCF_Preview7>();
    std::string seen;
    backend.AnswerNextModal([&](ui::Form&) {
      // A fatal check leaves only this lambda. `seen` then stays empty, so the comparison after
      // Execute fails as well.
      ASSERT_EQ(shown.ppViewer1->PageCount(), 1) << "only page 1 made";
      c.Move(shown);
      seen = std::to_string(shown.ppViewer1->AbsolutePageNo()) + "/" + shown.NumEdit1->Text();
      user.PressKey(ui::VkEscape);
    });
    shown.Execute(pages.report);
    EXPECT_EQ(seen, std::to_string(c.Page) + "/" + std::to_string(c.Page));
    app.FreeForm(shown);
  }
}

// The pages' progress shows in the status line and in a window; Esc there
// stops at the page made last, which is shown.
TEST_F(PreviewTest, EscWhileThePagesAreMadeForAMoveStopsAtThePageMadeLast) {
  std::string progress;
  std::string seen;
  int made = 0;
  int shownPage = 0;
  Run([&] {
    // Posted before the click, since the click does not return until the move has ended. The
    // message loop that runs while pages are made picks this up, reads the progress and presses
    // Esc.
    app.Post([&] {
      for (const auto& form : app.Forms())
        if (auto* window = dynamic_cast<TF_Imprimindo*>(form.get()))
          progress = window->Caption() + ": " + preview.L_Status->Caption();
      user.PressKey(ui::VkEscape);
    });
    user.Click(*preview.SpeedButton6);
    // The pages go on being made in the background, as before the move.
    made = View().PageCount();
    shownPage = View().AbsolutePageNo();
    seen = preview.NumEdit1->Text();
    EXPECT_TRUE(preview.Enabled());
    user.PressKey(ui::VkEscape);
  });
  // Compares only the beginning of the text, as the page number that follows depends on when the
  // posted call ran.
  EXPECT_EQ(progress.rfind("Gerando páginas: Gerando página ", 0), 0u) << progress;
  EXPECT_LT(shownPage, NumberedLines::kPages) << "the move stopped short of the last page";
  EXPECT_LE(shownPage, made);
  EXPECT_EQ(seen, std::to_string(shownPage)) << "the box shows the page shown";
}

// Making the pages failed: "Imprime" says so again, in the same words,
// and prints nothing.
TEST_F(PreviewTest, ImprimeAfterAPageMakingErrorShowsThatError) {
  report::Report failing;
  failing.PaperWidth = 100000;
  failing.PaperHeight = 300000;
  failing.Source = &pages.lines;
  int rows = 0;
  failing.AddDetail(5000).BeforePrint = [&rows] {
    // Three pages of 300 mm hold at most 180 rows of 5 mm, so row 200 comes no earlier than page
    // 4. The count equals 200 only once: a second making would not throw, so the second message
    // must repeat the error kept from the first.
    if (++rows == 200) throw Error("A página 4 não pôde ser feita.");
  };
  backend.AnswerNextModal([&](ui::Form&) {
    FinishPages();
    user.Click(*preview.B_Imprime);
    user.PressKey(ui::VkEscape);
  });
  preview.Execute(failing);
  const auto& shown = backend.MessageBoxes.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Text, shown[1].Text);
  EXPECT_NE(shown[1].Text.find("A página 4 não pôde ser feita."), std::string::npos);
  EXPECT_EQ(shown[1].Kind, ui::MessageKind::Error);
}

// The base print form's Preview: made per use, released after it, also
// when it fails.
class PreviewOfThePrintFormTest : public ::testing::Test {
 protected:
  NumberedLines pages;
  ui::HeadlessBackend backend;
  ui::Application app{backend, backend.HeadlessServices()};
  TCF_Print_Form7& form = app.CreateForm<TCF_Print_Form7>("Relatorio");
};

TEST_F(PreviewOfThePrintFormTest, TheWindowIsReleasedAfterUseAndAfterAFailure) {
  backend.AnswerNextModal([&](ui::Form& shown) {
    EXPECT_EQ(&shown, CF_Preview7);
    EXPECT_EQ(shown.Name(), "CF_Preview7");
  });
  form.Preview(form, pages.report);
  // The forms are counted after a round of messages, so that a release left to the message loop
  // has also taken place.
  app.ProcessMessages();
  EXPECT_EQ(app.Forms().size(), 1u) << "only the report form is left";
  EXPECT_EQ(CF_Preview7, nullptr);

  // A report that cannot be laid out: its error reaches the user, and the
  // window still goes.
  report::Report broken;
  broken.PaperWidth = 100000;
  broken.PaperHeight = 80000;
  broken.Source = &pages.lines;
  // A detail of 90 mm can never fit on paper 80 mm high, whatever the margins, so not even page 1
  // can be made.
  broken.AddDetail(90000);  // taller than the page
  bool shownEmpty = false;
  backend.AnswerNextModal(
      [&](ui::Form&) { shownEmpty = CF_Preview7->ppViewer1->PageCount() == 0; });
  app.Dispatch([&] { form.Preview(form, broken); });
  app.ProcessMessages();
  EXPECT_TRUE(shownEmpty) << "the window stays, without pages";
  EXPECT_EQ(app.Forms().size(), 1u);
  ASSERT_EQ(backend.MessageBoxes.Shown().size(), 1u);
  EXPECT_NE(backend.MessageBoxes.Shown()[0].Text.find("não cabe na página"), std::string::npos);
}

}  // namespace
}  // namespace r10::forms
