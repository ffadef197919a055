/*
 * Builds a form filled with sample controls and fixed data, so that it needs no database. TextRows
 * keeps a table of strings in memory and serves it through the RowSource interface; the form owns
 * two such tables, one behind the grid and one behind the lookup combo. The controls hold pointers
 * to these tables, not copies of them. A click on a grid title sorts the table in place and then
 * tells the grid to read it again.
 */
#include "DemoForms.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "forms/NumEdit.h"
#include "forms/PrintForm7.h"
#include "platform/DateTime.h"
#include "platform/Text.h"
#include "ui/Application.h"
#include "ui/ComboBox.h"
#include "ui/Controls.h"
#include "ui/DBGrid.h"
#include "ui/DateEdit.h"
#include "ui/Edit.h"
#include "ui/LookupComboBox.h"
#include "ui/RowSource.h"

namespace r10::tool {

using namespace r10::ui;  // the toolkit the form is made of

namespace {

// Rows of texts held in memory.
class TextRows : public RowSource {
 public:
  TextRows(std::vector<std::string> fields, std::vector<std::vector<std::string>> rows)
      : fields_(std::move(fields)), rows_(std::move(rows)) {}

  int FieldCount() const override { return static_cast<int>(fields_.size()); }
  std::string FieldName(int field) const override { return fields_[Index(field)]; }
  // Matches names with SameText and returns -1 for an unknown field, which SortBy accepts and
  // ignores.
  int FieldIndex(const std::string& name) const override {
    for (int i = 0; i < FieldCount(); ++i) {
      if (platform::SameText(fields_[Index(i)], name)) return i;
    }
    return -1;
  }
  int RecordCount() const override { return static_cast<int>(rows_.size()); }
  int CurrentRow() const override { return current_; }
  void SetCurrentRow(int row) override { current_ = row; }
  Variant Value(int row, int field) const override { return rows_[Index(row)][Index(field)]; }
  std::string DisplayText(int row, int field) const override {
    return rows_[Index(row)][Index(field)];
  }
  // Orders the rows by a field's text; the current row stays on its row.
  void SortBy(int field) {
    // Leaving early on an empty table also protects the read of the current row below.
    if (field < 0 || field >= FieldCount() || rows_.empty()) return;
    // A copy, not a reference: the sort moves the rows, and the copy is what finds the current one
    // again afterwards.
    std::vector<std::string> current = rows_[Index(current_)];
    // The order is that of the strings, not of numbers, and rows with equal text keep their
    // earlier order. By PH the sample lots come out as 5,64, 5,82, 6,05, 6,31.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const auto& a, const auto& b) {
      return a[Index(field)] < b[Index(field)];
    });
    // Finds the row by its whole content. Lot 101, current at row 0, is at row 1 after a sort by
    // PH, so current_ becomes 1. Among identical rows the first one is taken.
    current_ = static_cast<int>(std::find(rows_.begin(), rows_.end(), current) - rows_.begin());
  }
  // Cells hold only text, so other kinds are converted: a number becomes "1" when it equals 1 and
  // "0" otherwise, which is the form the OK column uses, and anything that is neither string nor
  // double empties the cell.
  void SetValue(int row, int field, const Variant& value) override {
    std::string& cell = rows_[Index(row)][Index(field)];
    if (const auto* text = std::get_if<std::string>(&value)) {
      cell = *text;
    } else if (const auto* number = std::get_if<double>(&value)) {
      cell = *number == 1 ? "1" : "0";
    } else {
      cell.clear();
    }
  }

 private:
  static std::size_t Index(int i) { return static_cast<std::size_t>(i); }

  std::vector<std::string> fields_;
  std::vector<std::vector<std::string>> rows_;
  int current_ = 0;
};

// The tables are set up in the initializer list, before the constructor body hands their addresses
// to the controls. The layout keeps a margin of 8 on both sides and at the bottom: the right-hand
// controls and the grid end at 612 of 620, and the grid ends at 422 of 430.
class EveryControlForm : public forms::TCF_Print_Form7 {
 public:
  EveryControlForm(Application& app, std::string name)
      : forms::TCF_Print_Form7(app, std::move(name)),
        lots_({"LOTE", "DESCRICAO", "PH", "OK"}, {{"101", "Meia carcaça A", "5,82", "1"},
                                                  {"102", "Meia carcaça B", "6,05", "0"},
                                                  {"103", "Meia carcaça C", "5,64", "1"},
                                                  {"104", "Meia carcaça D", "6,31", "0"}}),
        plants_({"CODIGO", "NOME"}, {{"1", "Unidade Norte"}, {"2", "Unidade Sul"}}) {
    SetCaption("Todos os controles");
    SetClientSize(620, 430);
    SetPopupMenu(Print_PopupMenu);

    // Controls made with &box as parent are placed relative to the panel; those made with this are
    // placed relative to the form.
    auto& box = Make<Panel>("Panel_Campos", this);
    box.SetBounds(8, 44, 300, 200);
    box.SetBevelOuter(BevelCut::Lowered);
    AddLabel(box, "Label_Data", "Data:", 10, 12);
    auto& date = Make<DateEdit>("Edit_Data", &box);
    date.SetBounds(100, 8, 110, 21);
    date.SetDate(platform::EncodeDateTime({2026, 12, 15}));
    AddLabel(box, "Label_Nome", "Nome:", 10, 40);
    auto& edit = Make<Edit>("Edit_Nome", &box);
    edit.SetBounds(100, 36, 185, 21);
    edit.SetText("Frigorífico");
    AddLabel(box, "Label_PH", "pH mínimo:", 10, 68);
    auto& number = Make<forms::TNumEdit>("Edit_PH", &box);
    number.SetBounds(100, 64, 80, 21);
    number.SetDecimals(2);
    number.SetValue(5.8L);
    AddLabel(box, "Label_Unidade", "Unidade:", 10, 96);
    auto& plant = Make<LookupComboBox>("Lookup_Unidade", &box);
    plant.SetBounds(100, 92, 185, 21);
    // The lookup reads plants_ by field name: CODIGO supplies the key and NOME the text shown, so
    // key "1" selects Unidade Norte. The names must match those given to the table.
    plant.SetListSource(&plants_);
    plant.SetKeyField("CODIGO");
    plant.SetListField("NOME");
    plant.SetKeyValue(std::string("1"));
    AddLabel(box, "Label_Turno", "Turno:", 10, 124);
    auto& shift = Make<ComboBox>("Combo_Turno", &box);
    shift.SetBounds(100, 120, 90, 21);
    shift.SetItems({"Manhã", "Tarde", "Noite"});
    shift.SetItemIndex(0);
    auto& drawn = Make<ComboBox>("Combo_Cor", &box);
    drawn.SetStyle(ComboStyle::OwnerDrawFixed);
    drawn.SetItemHeight(16);
    // Shares a row with the shift combo, which ends at 190; this one runs from 195 to 285, the
    // right edge of the wider fields above.
    drawn.SetBounds(195, 120, 90, 22);
    drawn.SetItems({"Normal", "Alerta", "Crítico"});
    drawn.SetItemIndex(1);
    auto& check = Make<CheckBox>("Check_Resumo", &box);
    check.SetBounds(10, 152, 140, 17);
    check.SetCaption("Imprimir resumo");
    check.SetChecked(true);
    auto& radio = Make<RadioButton>("Radio_Retrato", &box);
    radio.SetBounds(160, 152, 70, 17);
    radio.SetCaption("Retrato");
    radio.SetChecked(true);
    auto& other = Make<RadioButton>("Radio_Paisagem", &box);
    other.SetBounds(160, 172, 80, 17);
    other.SetCaption("Paisagem");

    auto& order = Make<RadioGroup>("Radio_Ordem", this);
    order.SetBounds(316, 44, 140, 90);
    order.SetCaption("Ordem");
    order.SetItems({"Por lote", "Por pH", "Por hora"});
    order.SetItemIndex(0);

    auto& notes = Make<Memo>("Memo_Obs", this);
    notes.SetBounds(464, 44, 148, 90);
    notes.SetScrollBars(ScrollBars::Vertical);
    // Seven lines in a box 90 high, which gives the vertical scroll bar something to scroll.
    notes.SetLines({"Observações:", "Medir o pH 24 h", "após o abate.", "Linha 4", "Linha 5",
                    "Linha 6", "Linha 7"});

    auto& frame = Make<Bevel>("Bevel_Moldura", this);
    frame.SetBounds(316, 140, 296, 104);
    frame.SetShape(BevelShape::Frame);
    auto& note = Make<Label>("Label_Nota", this);
    note.SetBounds(326, 150, 276, 40);
    note.SetCaption("Rótulo em negrito azul-marinho");
    note.SetFont(Font{"MS Sans Serif", -11, clNavy, true, true});

    auto& grid = Make<DBGrid>("Grid_Lotes", this);
    grid.SetBounds(8, 252, 604, 170);
    grid.SetColumns({{"LOTE", "Lote", 60},
                     {"DESCRICAO", "Descrição", 260},
                     {"PH", "pH", 70, 0, true, false, false, Alignment::RightJustify},
                     {"OK", "Conferido", 80, 0, true, false, true}});
    grid.SetSource(&lots_);
    // The clicked column is translated to a field by name, so the grid's columns need not follow
    // the table's field order. SortBy changes only the table; DataChanged is what makes the grid
    // show the new order.
    grid.OnTitleClick = [this](DBGrid& sender, int column) {
      lots_.SortBy(lots_.FieldIndex(sender.Columns()[static_cast<std::size_t>(column)].FieldName));
      sender.DataChanged();
    };
    // The comparison is between texts: "6,05" ranks above "6" because it is longer with the same
    // start, while "5,82" ranks below. Only the PH column is touched; other cells keep their
    // style.
    grid.OnDrawCell = [](DBGrid& sender, int row, int column, bool, CellStyle& style) {
      // A pH above 6 shows in red.
      if (sender.Columns()[static_cast<std::size_t>(column)].FieldName == "PH" &&
          sender.CellText(row, column) > "6") {
        style.FontColor = clRed;
      }
    };
  }

 private:
  // A label placed at 10 with this width ends at 95, just short of the fields, which start at 100.
  void AddLabel(WinControl& parent, const char* name, const char* caption, int left, int top) {
    auto& label = Make<Label>(name, &parent);
    label.SetBounds(left, top, 85, 15);
    label.SetCaption(caption);
  }

  TextRows lots_;
  TextRows plants_;
};

}  // namespace

// The class stays private to this file, so callers work with it through Form.
Form& MakeEveryControlForm(Application& app) {
  return app.CreateForm<EveryControlForm>("EveryControlForm");
}

}  // namespace r10::tool
