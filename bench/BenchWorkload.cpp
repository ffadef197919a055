// bench_workload ROWS OUT.pdf: lays out and writes the benchmark workload's
// document (bench-workload.md) with the report engine, so the whole process
// can be timed beside other engines.
//   bench_workload --tsv ROWS        prints the data as the reference TSV
//   bench_workload --phases ROWS OUT.pdf
//                                    also prints where the time goes
//   bench_workload --phases --no-compress ROWS OUT.pdf
//                                    the same without Flate (to tell the
//                                    compression from the writing)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "WorkloadData.h"
#include "platform/Error.h"
#include "report/Generator.h"
#include "report/PdfDevice.h"
#include "report/Pipeline.h"
#include "report/Report.h"

namespace r10::bench {
namespace {

using report::Align;
using report::Band;
using report::Micro;
using report::PointsToMicro;
using report::Value;

// The workload's columns: heading, field, cell width in points, alignment.
struct Column {
  // This text is also the field key: the detail row copies it into each DBText's Field, and
  // ColumnOf compares against it. Changing a heading changes both at once.
  const char* Heading;
  double Width;
  Align Alignment;
};

// The order is fixed by FieldValue, whose cases are positions in this table; moving an entry means
// renumbering them. The widths add up to 805.89 points, the 841.89 of a landscape A4 page less two
// margins of 18.
constexpr Column kColumns[] = {
    {"Batch", 26, Align::Right},       {"Seq", 22, Align::Right},
    {"Side", 20, Align::Centre},       {"Code", 38, Align::Left},
    {"Unit ID", 138, Align::Left},     {"pH", 22, Align::Right},
    {"Source ID", 56, Align::Left},    {"Age", 40, Align::Left},
    {"Sex", 36, Align::Left},          {"Weight 1 kg", 46, Align::Right},
    {"Weight 2 kg", 46, Align::Right}, {"Finish", 38, Align::Left},
    {"Status", 220, Align::Left},      {"Anomalies", 57.89, Align::Left},
};
// Has to equal the number of entries in kColumns, since ColumnOf and TableRow both loop up to it.
constexpr int kColumnCount = 14;

// The generator as a pipeline: one row in memory at a time (plus the one
// before, for Prior).
class WorkloadPipeline : public report::Pipeline {
 public:
  explicit WorkloadPipeline(int rows) : rows_(rows) {}

  bool IsOpen() const override { return open_; }
  void Open() override { open_ = true; }
  void First() override {
    // Each row depends on the random state left by the one before, so a second pass gives the same
    // rows only from a fresh generator.
    generator_ = WorkloadGenerator();
    index_ = 0;
    eof_ = rows_ == 0;
    if (!eof_) generator_.Next(0, current_);
  }
  void Next() override {
    // On the last row only the flag changes: index_ and current_ stay, so fields still read that
    // row. With 3 rows, the call at index 2 finds 3 >= 3 and stops there.
    if (index_ + 1 >= rows_) {
      eof_ = true;
      return;
    }
    // The copy has to come before the generator overwrites current_, because the generator itself
    // cannot step back.
    previous_ = current_;
    generator_.Next(++index_, current_);
  }
  void Prior() override {
    if (index_ == 0) return;
    current_ = previous_;
    --index_;
    eof_ = false;
  }
  bool Eof() const override { return eof_; }
  bool IsEmpty() const override { return rows_ == 0; }

  // Resolves the name to a column position and builds the value from the current row. An unknown
  // name gives -1, matches no case and reaches the throw.
  Value FieldValue(std::string_view field) const override {
    const WorkloadRow& r = current_;
    switch (ColumnOf(field)) {
      case 0:
        return Value::Number(r.Batch);
      case 1:
        return Value::Number(r.Seq);
      case 2:
        return Value::Text(std::string(1, r.Side));
      case 3:
        return Value::Text(r.Code);
      case 4:
        return Value::Text(r.Unit);
      case 5:
        // The row holds whole hundredths, so 742 becomes 7.42; the weights below are grams and are
        // divided by 1000 to give kilograms.
        return Value::Number(r.PhHundredths / 100.0);
      case 6:
        return Value::Text(r.Source);
      case 7:
        return Value::Text(r.Age);
      case 8:
        return Value::Text(r.Sex);
      case 9:
        return Value::Number(r.Weight1Grams / 1000.0);
      case 10:
        return Value::Number(r.Weight2Grams / 1000.0);
      case 11:
        return Value::Text(r.Finish);
      case 12:
        return Value::Text(r.Status);
      case 13:
        return Value::Text(r.Anomalies);
    }
    throw Error("Campo '" + std::string(field) + "' não encontrado.");
  }

 private:
  static int ColumnOf(std::string_view field) {
    for (int c = 0; c < kColumnCount; ++c)
      if (field == kColumns[c].Heading) return c;
    return -1;
  }

  int rows_;
  int index_ = 0;
  bool open_ = false;
  // True until First loads a row, so a pipeline that has not been positioned reads as finished.
  bool eof_ = true;
  WorkloadGenerator generator_;
  WorkloadRow current_, previous_;
};

// A text element whose baseline lands at `baselinePt` points below the top
// of its band.
template <typename T>
T& TextAt(Band& band, double xPt, double baselinePt, double widthPt, double size, bool bold) {
  T& t = band.Add<T>();
  t.TextFont.Name = "Arial";
  t.TextFont.Size = size;
  t.TextFont.Bold = bold;
  t.Left = PointsToMicro(xPt);
  // The ascent depends on the font, so name, size and weight must be set before this line.
  // Subtracting it turns the wanted baseline into the top edge the element stores.
  t.Top = PointsToMicro(baselinePt) - report::Ascent(report::KeyOf(t.TextFont));
  t.Width = PointsToMicro(widthPt);
  t.Height = PointsToMicro(size * 1.2);
  return t;
}

// One table row: boxed cells with padded, vertically centred texts.
template <typename T, typename Setup>
void TableRow(Band& band, double topPt, double heightPt, bool bold, Setup&& setup) {
  double x = 0;
  for (int c = 0; c < kColumnCount; ++c) {
    const Column& column = kColumns[c];
    auto& box = band.Add<report::Shape>();
    box.Left = PointsToMicro(x);
    box.Top = PointsToMicro(topPt);
    // Both edges are converted from absolute positions and then subtracted. The next box starts
    // from the same x, so neighbours share an edge exactly; converting the width alone could let
    // rounding open gaps along the row.
    box.Width = PointsToMicro(x + column.Width) - box.Left;
    box.Height = PointsToMicro(topPt + heightPt) - box.Top;
    // Bold doubles as the heading-row switch: it fills the box grey as well as thickening the
    // text.
    box.Filled = bold;
    box.BrushColor = report::Rgb(0xd9, 0xd9, 0xd9);
    box.PenWidth = PointsToMicro(0.5);
    // Leaves 2 points of padding on each side and sets the baseline 3.2 above the bottom of the
    // cell: 6.8 in a 10-point detail row, 54.8 in the heading row that starts at 44.
    T& text = TextAt<T>(band, x + 2, topPt + heightPt - 3.2, column.Width - 4, 7, bold);
    text.Alignment = column.Alignment;
    // Runs after the geometry, font and alignment are in place, so the callback only has to supply
    // content and may override the rest.
    setup(text, column);
    x += column.Width;
  }
}

// Stores the address of data in the report and in every detail text, so data must outlive the
// report.
void BuildReport(report::Report& r, WorkloadPipeline& data, int rows) {
  // Paper sizes are in thousandths of a millimetre: 297 by 210 mm, A4 on its side.
  r.PaperWidth = 297000;
  r.PaperHeight = 210000;
  r.MarginLeft = r.MarginTop = r.MarginRight = r.MarginBottom = PointsToMicro(18);
  r.DocumentName = "Batch Measurement Report";
  r.Source = &data;

  // 44 points for the title and three lines, then 14 for the column headings, which end flush with
  // the band.
  Band& header = r.AddPageHeader(PointsToMicro(44 + 14));
  TextAt<report::Label>(header, 0, 11, 400, 12, true).Caption = "Batch Measurement Report";
  // Follows the generator's 250 rows per batch: 250 rows end in batch 1000, 251 in 1001. It counts
  // on rows being at least 1, which Run checks.
  const std::string last = std::to_string(1000 + (rows - 1) / 250);
  const char* lines[] = {"Period: 2024-04-01 to 2024-04-30", nullptr, nullptr};
  const std::string batches = "Batches: 1000 to " + last;
  const std::string filter = "Filter: sides A+B, all statuses; rows: " + std::to_string(rows);
  for (int i = 0; i < 3; ++i) {
    // The baselines fall at 22, 30 and 38 points. Only lines[0] is ever read; the other two
    // captions come from the strings built above.
    TextAt<report::Label>(header, 0, 22 + 8 * i, 400, 7, false).Caption = i == 0   ? lines[0]
                                                                          : i == 1 ? batches
                                                                                   : filter;
  }
  TableRow<report::Label>(header, 44, 14, true,
                          [](report::Label& l, const Column& c) { l.Caption = c.Heading; });

  Band& detail = r.AddDetail(PointsToMicro(10));
  TableRow<report::DBText>(detail, 0, 10, false, [&data](report::DBText& t, const Column& c) {
    t.Source = &data;
    t.Field = c.Heading;
    if (std::strcmp(c.Heading, "pH") == 0) t.DisplayFormat = "0.00";
    if (std::strncmp(c.Heading, "Weight", 6) == 0) t.DisplayFormat = "0.000";
  });

  Band& footer = r.AddPageFooter(PointsToMicro(14));
  TextAt<report::Label>(footer, 0, 10, 400, 7, false).Caption =
      "Benchmark workload v1, generated 2024-05-01 00:00:00";
  // Starts at 725.89, so its 80 points end at the table's right edge.
  auto& page = TextAt<report::SystemVariable>(footer, 805.89 - 80, 10, 80, 7, false);
  page.What = report::SystemVariable::Variable::PageNofM;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

int Run(int argc, char** argv) {
  bool phases = false, compress = true;
  int arg = 1;
  // A count of zero or less, or one that is not a number, prints nothing and still returns 0.
  if (argc == 3 && std::strcmp(argv[1], "--tsv") == 0) {
    const int rows = std::atoi(argv[2]);
    WorkloadGenerator generator;
    WorkloadRow row;
    for (int i = 0; i < rows; ++i) {
      // The loop starts at 0 and skips nothing, because each call advances the random sequence.
      generator.Next(i, row);
      std::puts(ToTsv(row).c_str());
    }
    return 0;
  }
  if (argc >= 4 && std::strcmp(argv[1], "--phases") == 0) {
    phases = true;
    arg = 2;
    if (argc == 5 && std::strcmp(argv[2], "--no-compress") == 0) {
      compress = false;
      arg = 3;
    }
  }
  // Exactly two arguments must remain after the options: "--phases 500 a.pdf" has argc 4 and arg
  // 2. atoi gives 0 for text that is not a number, so that is refused here too.
  if (argc - arg != 2 || std::atoi(argv[arg]) <= 0) {
    std::fprintf(stderr,
                 "usage: bench_workload [--phases [--no-compress]] ROWS OUT.pdf | --tsv ROWS\n");
    return 2;
  }
  const int rows = std::atoi(argv[arg]);
  const std::string out = argv[arg + 1];

  // Declared before the report, and therefore destroyed after it, because the report points into
  // it.
  WorkloadPipeline data(rows);
  report::Report r;
  BuildReport(r, data, rows);
  report::GenerateOptions options;
  // Set explicitly so that numbers carry a decimal point, as they do in the TSV.
  options.Settings.DecimalSeparator = ".";
  options.Settings.ThousandSeparator = ",";

  using Clock = std::chrono::steady_clock;
  Clock::duration layout{}, drawing{};
  report::PdfDevice device;
  device.SetTitle(r.DocumentName);
  device.SetCompression(compress);
  device.WriteTo(out);
  report::Generator generator(r, options);
  report::Page page;
  while (true) {
    const auto t0 = Clock::now();
    // The last call, which returns false, leaves the loop before the sums are updated, so its time
    // appears in neither figure.
    if (!generator.NextPage(page)) break;
    const auto t1 = Clock::now();
    device.AddPage(page);
    layout += t1 - t0;
    drawing += Clock::now() - t1;
  }
  const auto t2 = Clock::now();
  device.Save(out, generator.PageCount());
  const auto saving = Clock::now() - t2;
  if (phases) {
    std::printf("pages %d\nlayout %.3f s\npdf drawing %.3f s\npdf save %.3f s\n",
                generator.PageCount(), Seconds(layout), Seconds(drawing), Seconds(saving));
  }
  return 0;
}

}  // namespace
}  // namespace r10::bench

// Failures derived from std::exception end with status 1, apart from the 2 that Run returns for
// wrong usage.
int main(int argc, char** argv) {
  try {
    return r10::bench::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_workload: %s\n", e.what());
    return 1;
  }
}
