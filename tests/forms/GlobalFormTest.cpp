/*
 * Checks what forms inherit from the base form: its initial look, its handling of Enter, and its
 * operations on provider flags. A simulated user presses keys on a headless backend; the form sees
 * them before the focused control and either moves the focus or lets them through. Handlers on the
 * controls record which of them Enter still reached. The flag tests use the same form but pass it
 * a field set in memory, so they need neither a database nor the controls.
 */
#include <gtest/gtest.h>
#include <map>

#include "forms/GlobalForm7.h"
#include "platform/Error.h"
#include "ui/Application.h"
#include "ui/ComboBox.h"
#include "ui/DBGrid.h"
#include "ui/Edit.h"
#include "ui/FakeRows.h"
#include "ui/headless/HeadlessBackend.h"

namespace r10::forms {
namespace {

// A derived form with one control of each kind Enter meets.
class FieldsForm : public TCF_Global_Form7 {
 public:
  FieldsForm(ui::Application& app) : TCF_Global_Form7(app, "FieldsForm") {
    // The order of creation is the tab order, and the Enter tests rely on it: Name, Kind, Notes,
    // Grid.
    Name = &Make<ui::Edit>("Name", this);
    Kind = &Make<ui::ComboBox>("Kind", this);
    Kind->SetItems({"a", "b"});
    Notes = &Make<ui::Memo>("Notes", this);
    Grid = &Make<ui::DBGrid>("Grid", this);
    Grid->SetSource(&columns);
  }
  // Three columns, so Enter in the grid wraps after index 2. It is a member because the grid is
  // given its address.
  ui::testing::FakeRows columns{{"C0", "C1", "C2"}, {{1.0, 2.0, 3.0}}};
  ui::Edit* Name;
  ui::ComboBox* Kind;
  ui::Memo* Notes;
  ui::DBGrid* Grid;
};

class GlobalFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Show();
    for (ui::WinControl* c :
         std::initializer_list<ui::WinControl*>{form.Name, form.Kind, form.Notes, form.Grid}) {
      // Records the carriage return alone, so the list tells which controls Enter reached and
      // ignores ordinary typing.
      c->OnKeyPress = [this](ui::Component& sender, ui::Char& key) {
        if (key == '\r') received.push_back(sender.Name());
      };
    }
  }
  // Each of these members is built from those above it, so their order of declaration must stay.
  ui::HeadlessBackend backend;
  ui::Application app{backend, backend.HeadlessServices()};
  ui::HeadlessUser user{app};
  FieldsForm& form = app.CreateForm<FieldsForm>();
  std::vector<std::string> received;
};

// The derived form sets none of these properties, so the values are those the base constructor
// gives.
TEST_F(GlobalFormTest, Description) {
  EXPECT_EQ(form.Caption(), "<Inserir um Título>");
  EXPECT_EQ(form.ClientWidth(), 615);
  EXPECT_EQ(form.ClientHeight(), 335);
  EXPECT_EQ(form.BorderStyle(), ui::FormBorderStyle::Single);
  EXPECT_EQ(form.Position(), ui::FormPosition::ScreenCenter);
  EXPECT_TRUE(form.KeyPreview());
  EXPECT_EQ(form.GetColor(), ui::clBtnFace);
  EXPECT_EQ(form.GetFont(), (ui::Font{"MS Sans Serif", -11, ui::clBlack, false, false}));
  EXPECT_EQ(form.Panel_ToolBar->Parent(), &form);
  EXPECT_EQ(form.Panel_ToolBar->TabOrder(), 0);
  EXPECT_EQ(form.Panel_ToolBar->Height(), 37);
  EXPECT_EQ(form.Panel_ToolBar->GetColor(), ui::clWhite);
  EXPECT_EQ(form.Panel_ToolBar->BevelOuter(), ui::BevelCut::None);
  EXPECT_EQ(form.Panel_TopToolBar->Parent(), form.Panel_ToolBar);
  EXPECT_EQ(form.Panel_TopToolBar->Height(), 5);
  EXPECT_EQ(form.ToolBar1->Parent(), form.Panel_ToolBar);
  // The strip above is 5 high, so the toolbar starts at 5.
  EXPECT_EQ(form.ToolBar1->Top(), 5);
  EXPECT_EQ(form.ToolBar1->TabOrder(), 1);
  EXPECT_EQ(form.ToolBar1->ButtonWidth(), 70);
  EXPECT_EQ(form.ToolBar1->ButtonHeight(), 26);
  EXPECT_EQ(form.Bevel_Panel->Shape(), ui::BevelShape::BottomLine);
  EXPECT_EQ(form.Bevel_Panel->GetAlign(), ui::Align::Bottom);
  EXPECT_EQ(form.Panel_Separator_1->Parent(), form.ToolBar1);
  EXPECT_EQ(form.Panel_Separator_1->Left(), 4);
  EXPECT_EQ(form.Panel_Separator_1->Width(), 1);
  EXPECT_EQ(form.Template_Separator1->Style(), ui::ToolButtonStyle::Separator);
  EXPECT_EQ(form.Template_Separator1->Width(), 4);
  EXPECT_EQ(form.FindComponent("ToolBar1"), form.ToolBar1);
}

TEST_F(GlobalFormTest, EnterMovesToTheNextControlAndNeverReachesIt) {
  struct Step {
    ui::WinControl* from;
    ui::WinControl* to;
  };
  // The combo box and the memo are included because Enter has a use of its own in such controls;
  // the form has to take it first.
  const Step steps[] = {{form.Name, form.Kind}, {form.Kind, form.Notes}, {form.Notes, form.Grid}};
  for (const auto& step : steps) {
    user.Focus(*step.from);
    user.PressKey(ui::VkReturn);
    EXPECT_EQ(form.ActiveControl(), step.to) << step.from->Name();
  }
  // Moving the focus is not enough: the key must also be swallowed, or the old or the new control
  // would still receive it.
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(form.Notes->Text(), "") << "no line break in the memo";
}

TEST_F(GlobalFormTest, EnterInAGridSelectsTheNextColumnWrapsAndReachesTheGrid) {
  user.Focus(*form.Grid);
  // From column 0 of three, four presses select 1, 2, then 0 again, then 1.
  const int expected[] = {1, 2, 0, 1};
  for (int column : expected) {
    user.PressKey(ui::VkReturn);
    EXPECT_EQ(form.Grid->SelectedIndex(), column);
    EXPECT_EQ(form.ActiveControl(), form.Grid);
  }
  // Unlike in the other controls the key is passed on here, once per press, so a grid's own
  // handler still works.
  EXPECT_EQ(received, (std::vector<std::string>(4, "Grid")));
}

TEST_F(GlobalFormTest, EnterOnTheLastControlWrapsToTheFirstAndOtherKeysPass) {
  // With the grid hidden the memo is the last control that can take the focus, so Enter goes round
  // to the first.
  form.Grid->SetVisible(false);
  user.Focus(*form.Notes);
  user.PressKey(ui::VkReturn);
  EXPECT_EQ(form.ActiveControl(), form.Name);
  user.Type("ab");
  EXPECT_EQ(form.Name->Text(), "ab");
}

// A data set of named fields with flags, as a provider sees it.
class FakeFields : public ProviderFieldSet {
 public:
  struct Field {
    std::string name;
    TProviderFlags flags;
    bool required;
  };
  // Public, so a test can set the starting flags directly and read the result by index.
  std::vector<Field> fields;
  int FieldCount() const override { return static_cast<int>(fields.size()); }
  std::string FieldName(int i) const override { return fields[i].name; }
  // Matches the exact spelling and throws for an unknown name; the test of a missing name gets its
  // exception from here.
  int FieldIndex(const std::string& name) const override {
    for (int i = 0; i < FieldCount(); ++i) {
      if (fields[i].name == name) return i;
    }
    throw Error("Field '" + name + "' not found");
  }
  TProviderFlags ProviderFlags(int i) const override { return fields[i].flags; }
  void SetProviderFlags(int i, TProviderFlags flags) override { fields[i].flags = flags; }
  void SetRequired(int i, bool required) override { fields[i].required = required; }
};

// Keys get exactly the three key flags whatever they had, so SEQ loses pfHidden. Other fields lose
// pfInWhere and keep the rest, so NOME stays hidden. Both orders of the list must give the same
// result.
TEST_F(GlobalFormTest, SetFlagKeyMarksTheKeysAndTakesWhereFromTheRest) {
  for (const std::vector<std::string>& keys :
       {std::vector<std::string>{"ID", "SEQ"}, std::vector<std::string>{"SEQ", "ID"}}) {
    // A new set for each order, as the call changes the fields.
    FakeFields data;
    data.fields = {{"ID", pfInUpdate, true},
                   {"SEQ", pfHidden, true},
                   {"NOME", pfInUpdate | pfInWhere | pfHidden, true}};
    form.SetFlagKey(data, keys);
    EXPECT_EQ(data.fields[0].flags, pfInUpdate | pfInWhere | pfInKey);
    EXPECT_EQ(data.fields[1].flags, pfInUpdate | pfInWhere | pfInKey);
    EXPECT_EQ(data.fields[2].flags, pfInUpdate | pfHidden);
  }
  FakeFields data;
  data.fields = {{"ID", pfInWhere, true}, {"id", pfInWhere, true}};
  // Without a special case for the empty list, each field would count as no key and lose
  // pfInWhere.
  form.SetFlagKey(data, {});
  EXPECT_EQ(data.fields[0].flags, pfInWhere) << "an empty list changes nothing";
  // The fields still have their first flags here. "id" does not match "ID", so it is treated as no
  // key and its sole flag, pfInWhere, is removed.
  form.SetFlagKey(data, {"ID"});
  EXPECT_EQ(data.fields[1].flags, 0u) << "names compare with letter case";
}

TEST_F(GlobalFormTest, SetFlagFieldSetsExactFlagsAndClearsRequiredUpToAMissingName) {
  FakeFields data;
  data.fields = {{"A", pfInWhere, true}, {"B", pfInKey, true}, {"C", pfInKey, true}};
  // The flags are replaced and not merged: passing 0 removes even pfInKey.
  form.SetFlagField(data, {"B", "A"}, 0);
  EXPECT_EQ(data.fields[0].flags, 0u);
  EXPECT_EQ(data.fields[1].flags, 0u);
  EXPECT_FALSE(data.fields[0].required);
  EXPECT_FALSE(data.fields[1].required);
  // The names are handled one by one: C is changed, X throws, and A is not reached.
  EXPECT_THROW(form.SetFlagField(data, {"C", "X", "A"}, pfHidden), Error);
  EXPECT_EQ(data.fields[2].flags, pfHidden) << "names before the missing one are changed";
  EXPECT_EQ(data.fields[0].flags, 0u) << "names after it are not";
}

}  // namespace
}  // namespace r10::forms
