/*
 * Drives the basic controls through a simulated user and checks both their state and the handlers
 * that run. One form holds the shared controls, and the fixture shows it before each test; the
 * grid and speed button tests add their own control to it. Handlers made by Logs append to the
 * fixture's log, so its size and order tell which actions raised an event. Keys are sent without
 * naming a control, so a test first clicks, chooses or focuses the one meant to get them.
 */
#include <gtest/gtest.h>

#include "FakeRows.h"
#include "UiFixture.h"
#include "ui/ComboBox.h"
#include "ui/Controls.h"
#include "ui/DBGrid.h"
#include "ui/Dialogs.h"

namespace r10::ui::testing {
namespace {

class ControlsForm : public Form {
 public:
  ControlsForm(Application& app) : Form(app, "ControlsForm") {
    Active = &Make<CheckBox>("Active", this);
    // Yes and No are given the same parent, which is what makes them exclude each other.
    Yes = &Make<RadioButton>("Yes", this);
    No = &Make<RadioButton>("No", this);
    Situation = &Make<RadioGroup>("Situation", this);
    Situation->SetItems({"Conforme", "Não Conforme", "Todas"});
    Zoom = &Make<ComboBox>("Zoom", this);
    Zoom->SetItems({"Largura da Página", "Página Inteira", "100%"});
    Print = &Make<PrintDialog>("Print");
  }
  CheckBox* Active;
  RadioButton* Yes;
  RadioButton* No;
  RadioGroup* Situation;
  ComboBox* Zoom;
  PrintDialog* Print;
};

class ControlsTest : public UiFixture {
 protected:
  ControlsForm& form = app.CreateForm<ControlsForm>();
  void SetUp() override { form.Show(); }
};

TEST_F(ControlsTest, CheckBoxClicksOnEveryChangeOfState) {
  form.Active->OnClick = Logs("click");
  form.Active->SetChecked(true);
  // Already checked, so no event: the three log entries come from the first SetChecked, the mouse
  // click and the space bar.
  form.Active->SetChecked(true);
  user.Click(*form.Active);
  EXPECT_FALSE(form.Active->Checked());
  user.PressKey(VkSpace);  // the space bar of the focused box
  EXPECT_TRUE(form.Active->Checked());
  EXPECT_EQ(log.size(), 3u);
  form.Active->SetEnabled(false);
  user.Click(*form.Active);
  EXPECT_TRUE(form.Active->Checked());
}

TEST_F(ControlsTest, RadioButtonsOfOneParentExcludeEachOther) {
  form.No->OnClick = Logs("click");
  user.Click(*form.Yes);
  user.Click(*form.No);
  EXPECT_FALSE(form.Yes->Checked());
  EXPECT_TRUE(form.No->Checked());
  user.Click(*form.No);
  EXPECT_EQ(log.size(), 1u) << "checking a checked button changes nothing";
}

TEST_F(ControlsTest, RadioGroupChoice) {
  form.Situation->OnClick = Logs("click");
  form.Situation->SetItemIndex(2);
  EXPECT_TRUE(log.empty()) << "setting the index in code runs no handler";
  user.Choose(*form.Situation, 0);
  EXPECT_EQ(form.Situation->ItemIndex(), 0);
  user.PressKey(VkDown);
  EXPECT_EQ(form.Situation->ItemIndex(), 1);
  // An index past the last item clears the choice instead of being clamped. It logs nothing, so
  // the two entries are from Choose and the arrow key.
  form.Situation->SetItemIndex(7);
  EXPECT_EQ(form.Situation->ItemIndex(), -1);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(ControlsTest, ComboBoxPickRunsCloseUpThenChange) {
  form.Zoom->OnChange = Logs("change");
  form.Zoom->OnCloseUp = Logs("closeup");
  form.Zoom->OnDropDown = Logs("dropdown");
  user.Choose(*form.Zoom, 1);
  EXPECT_EQ(form.Zoom->Text(), "Página Inteira");
  EXPECT_EQ(log, (std::vector<std::string>{"dropdown Zoom", "closeup Zoom", "change Zoom"}));
  log.clear();
  // Picking the item already chosen opens and closes the list but is no change.
  user.Choose(*form.Zoom, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"dropdown Zoom", "closeup Zoom"}));
  log.clear();
  // Arrow keys change the item without opening the list: the first goes from 1 to 2 and logs a
  // change, the second stays at 2 and logs nothing.
  user.PressKey(VkDown);
  user.PressKey(VkDown);  // already the last item
  EXPECT_EQ(form.Zoom->ItemIndex(), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"change Zoom"}));
  // The choice follows its item, not its position: with item 0 gone, "100%" moves from index 2 to
  // 1.
  form.Zoom->DeleteItem(0);
  EXPECT_EQ(form.Zoom->ItemIndex(), 1);
  EXPECT_EQ(form.Zoom->Text(), "100%");
}

TEST_F(ControlsTest, PrintDialogTakesTheScriptedAnswer) {
  form.Print->SetAllowPageNums(true);
  EXPECT_FALSE(form.Print->Execute()) << "no answer: the user cancels";
  // The callback plays the user: it fills in the dialog's fields, and its true makes Execute
  // report acceptance.
  backend.PrintDialogs.Answer([](PrintDialog& d) {
    d.Range = PrintRange::PageNums;
    d.FromPage = 2;
    d.ToPage = 3;
    return true;
  });
  EXPECT_TRUE(form.Print->Execute());
  EXPECT_EQ(form.Print->Range, PrintRange::PageNums);
  EXPECT_EQ(form.Print->ToPage, 3);
  EXPECT_EQ(backend.PrintDialogs.ShownCount(), 2);
}

TEST_F(ControlsTest, SpeedButtonAccelerator) {
  auto& button = form.Make<SpeedButton>("B_Sair", &form);
  const struct {
    const char* caption;
    char accelerator;
  } cases[] = {{"&Sair", 'S'}, {"Mi&núsculas", 'N'}, {"A && B", 0}, {"&&x &y", 'Y'}, {"x&", 0}};
  for (const auto& c : cases) {
    button.SetCaption(c.caption);
    EXPECT_EQ(button.Accelerator(), c.accelerator) << c.caption;
  }
}

TEST_F(ControlsTest, GridSelectedColumnStaysWithinTheFields) {
  FakeRows columns{{"F0", "F1", "F2"}, {}};
  auto& grid = form.Make<DBGrid>("Grid", &form);
  EXPECT_EQ(grid.FieldCount(), 0);
  grid.SetSource(&columns);
  // Three fields allow indexes 0 to 2, so 5 is pulled back to 2 and -1 below up to 0.
  grid.SetSelectedIndex(5);
  EXPECT_EQ(grid.SelectedIndex(), 2);
  grid.SetSelectedIndex(-1);
  EXPECT_EQ(grid.SelectedIndex(), 0);
  user.Focus(grid);
  user.PressKey(VkRight);
  EXPECT_EQ(grid.SelectedIndex(), 1);
}

}  // namespace
}  // namespace r10::ui::testing
