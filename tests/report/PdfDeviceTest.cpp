/*
 * Drives the PDF output through real files and checks the bytes that reach the disk, and, where
 * the Poppler tools are installed, what they read back. Pages come either from a generated report
 * or from hand-made drawing operations, go into a device one by one, and become a file at the
 * save. Naming the target before the first page makes the device write pages as they come;
 * otherwise it keeps them until saved. The tests hold both routes to the same result: a sound
 * cross-reference table, no stray temporary, and a target that is replaced whole or left alone.
 * Helpers that search the raw PDF text are shared by the tests, each of which works in a folder of
 * its own.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>

#include <sys/wait.h>
#endif
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/Error.h"
#include "report/Generator.h"
#include "report/MemoryPipeline.h"
#include "report/PdfDevice.h"
#include "report/PdfWriter.h"
#include "report/TestReports.h"

namespace r10::report {
namespace {

using testing::AddField;
using testing::AddLabel;
using testing::FixedOptions;
using testing::Place;
using testing::SmallPaper;

namespace fs = std::filesystem;

// Binary mode keeps the string's positions equal to byte offsets in the file, which the
// cross-reference checks rely on. A file that can't be opened gives an empty string, not an
// exception.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporaries a device made beside `target` (TARGET.XXXXXX.tmp).
std::vector<fs::path> Temporaries(const fs::path& target) {
  std::vector<fs::path> found;
  const std::string prefix = target.filename().string() + ".";
  std::error_code error;
  // With the error code, a folder that doesn't exist gives an empty list instead of throwing;
  // tests with a missing target folder depend on that.
  for (const auto& entry : fs::directory_iterator(target.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    // The dot may serve both ends of the name: "out.pdf.tmp" starts with "out.pdf." and ends with
    // ".tmp", so it is listed too.
    if (name.starts_with(prefix) && name.ends_with(".tmp")) found.push_back(entry.path());
  }
  return found;
}

// Declared ahead because a test above the definition uses it. It returns void, as the ASSERT
// macros inside need; a failed one leaves this helper but not the calling test.
void ExpectXrefPointsAtObjects(const std::string& pdf);

int CountPages(const std::string& pdf) {
  int pages = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
       at = pdf.find("/Type /Page", at + 1)) {
    // The search text is also the start of "/Type /Pages", the page tree's node, so the twelfth
    // character decides whether a match is a page.
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  return pages;
}

// Gives each test an empty place to write, named after the running test and removed with
// everything in it afterwards, so leftover files found there come from that test.
class PdfDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("r10_pdf_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Three pages of accented rows with a filled box, a rule and a picture.
  void Build(Report& r, MemoryPipeline& data) {
    SmallPaper(r);
    // The report keeps the address of the caller's pipeline, so the pipeline must outlive the
    // report; the tests declare it first.
    r.Source = &data;
    r.DocumentName = "Registro de pH";
    Band& header = r.AddPageHeader(12000);
    AddLabel(header, "Registro de pH em Meias Carcaças", 0, 0, 80000, 5000, 12).TextFont.Bold =
        true;
    AddLabel(header, "R10", 60000, 0, 30000, 10000, 72).AutoSize = true;  // over 60 pt
    auto picture = std::make_shared<Picture>();
    picture->Width = 2;
    picture->Height = 2;
    // Three bytes a pixel, row by row: 2 x 2 x 3 = 12 bytes, for red, green, blue and white.
    picture->Rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    Place(header.Add<Image>(), 80000, 0, 10000, 10000).Bitmap = picture;
    Band& footer = r.AddPageFooter(5000);
    auto& page = Place(footer.Add<SystemVariable>(), 50000, 0, 40000, 3500);
    page.What = SystemVariable::Variable::PageNofM;
    page.Alignment = Align::Right;
    Band& detail = r.AddDetail(5000);
    // This fixes the page counts the tests expect: ten rows fall as 4 + 4 + 2 on three pages, and
    // a single row gives one page.
    detail.MaxPerPage = 4;
    auto& box = Place(detail.Add<Shape>(), 0, 0, 40000, 5000);
    box.BrushColor = 15658734;
    Place(detail.Add<Line>(), 0, 0, 90000, 5000).Edge = Line::Position::Bottom;
    AddField(detail, data, "TEXT", 1000, 500, 38000).TextFont.Color = Rgb(0, 0, 128);
    AddLabel(detail, "Motivo Desclassificação", 41000, 500, 10000);  // wider than its box
  }

  fs::path dir_;
};

TEST_F(PdfDeviceTest, WritesEveryPageWithAccentsAndThePageCount) {
  MemoryPipeline data({"TEXT"});
  for (int i = 1; i <= 10; ++i)
    data.AddRow({Value::Text("Câmara " + std::to_string(i) + " – Não Conforme")});
  Report r;
  Build(r, data);
  const fs::path out = dir_ / "out.pdf";
  WritePdf(r, FixedOptions(), out.string());

  const std::string pdf = ReadFile(out);
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" test.
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(CountPages(pdf), 3);
  EXPECT_TRUE(Temporaries(out).empty());

#ifndef _WIN32
  // Poppler reads it back: the pages, the accented texts and the resolved count.
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
    // Reached only where pdftotext is installed; elsewhere the test rests on the byte checks
    // above.
    const fs::path text = dir_ / "out.txt";
    const std::string command = "pdftotext -layout '" + out.string() + "' '" + text.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string extracted = ReadFile(text);
    EXPECT_NE(extracted.find("Registro de pH em Meias Carcaças"), std::string::npos) << extracted;
    EXPECT_NE(extracted.find("Câmara 10 – Não Conforme"), std::string::npos) << extracted;
    EXPECT_NE(extracted.find("Page 3 of 3"), std::string::npos) << extracted;
    EXPECT_NE(extracted.find("R10"), std::string::npos) << extracted;
    EXPECT_EQ(extracted.find("Page 3 of {"), std::string::npos);
  }
#endif
}

TEST_F(PdfDeviceTest, UnwritableTargetIsAnErrorAndLeavesNoFile) {
  MemoryPipeline data({"TEXT"}, {{Value::Text("x")}});
  Report r;
  Build(r, data);
  // The folder "missing" is never created, so the write has nowhere to put even a temporary.
  const fs::path out = dir_ / "missing" / "out.pdf";
  EXPECT_THROW(WritePdf(r, FixedOptions(), out.string()), Error);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(Temporaries(out).empty());
}

#ifndef _WIN32
// A FIFO (or a device, which a test must not risk) as the output, named first
// or at the save, is refused before anything is written: it stays a FIFO and
// no temporary is left.
TEST_F(PdfDeviceTest, AFifoAsTheTargetIsRefused) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The first pass names the FIFO before any page exists, the second not until the save. Opening a
  // FIFO for writing normally blocks until a reader comes, so a device that opened it before
  // checking could hang here.
  for (const bool streamed : {true, false}) {
    SCOPED_TRACE(streamed);
    MemoryPipeline data({"TEXT"}, {{Value::Text("x")}});
    Report r;
    Build(r, data);
    PdfDevice device;
    // A try block instead of EXPECT_THROW lets the message be compared, whichever of the two calls
    // throws; both must give the same words.
    try {
      if (streamed) device.WriteTo(fifo.string());
      for (Page& page : GenerateAll(r, FixedOptions()))
        device.AddPage(page);
      device.Save(fifo.string(), 1);
      ADD_FAILURE() << "written";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), "Não foi possível gravar o arquivo \"" + fifo.string() +
                                               "\": não é um arquivo comum.");
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(Temporaries(fifo).empty());
  }
}
#endif

#ifndef _WIN32
// The temporary is a new file of its own: a link planted at the name a run
// used to take is neither followed nor touched, and two runs writing one
// output at once each finish a whole file (the last one's stays).
TEST_F(PdfDeviceTest, TheTemporaryIsANewFileNoOtherRunShares) {
  const fs::path out = dir_ / "out.pdf";
  const fs::path victim = dir_ / "victim.txt";
  std::ofstream(victim) << "intact";
  // Writing through this link would overwrite victim.txt, which is why its content is read again
  // at the end.
  fs::create_symlink(victim, out.string() + ".tmp");

  const auto onePage = [](const char* text) {
    Page p;
    // Measures are in micrometres, so this is a page 100 mm square.
    p.Width = p.Height = 100000;
    TextOp t;
    t.Text = text;
    t.Baseline = 50000;
    p.Ops.push_back(t);
    return p;
  };
  PdfDevice first, second;
  first.WriteTo(out.string());
  second.WriteTo(out.string());
  // Named temporaries (elsewhere than Linux' O_TMPFILE) differ.
  if (!first.Temporary().empty()) {
    EXPECT_NE(first.Temporary(), second.Temporary());
  }
  EXPECT_NE(first.Temporary(), out.string() + ".tmp");
  // Adding pages in turn keeps both temporaries open and growing at the same time, so bytes
  // landing in a shared file would spoil the table checked below.
  for (int i = 0; i < 3; ++i) {
    first.AddPage(onePage("primeira"));
    second.AddPage(onePage("segunda"));
  }
  // One page more than the first device has: 4 against 3 tells whose file is left at the end.
  second.AddPage(onePage("segunda"));
  first.Save(out.string(), 3);
  second.Save(out.string(), 4);

  const std::string pdf = ReadFile(out);
  EXPECT_EQ(CountPages(pdf), 4);
  ExpectXrefPointsAtObjects(pdf);
  EXPECT_EQ(ReadFile(victim), "intact");
  EXPECT_TRUE(fs::is_symlink(out.string() + ".tmp"));
  // The planted link matches the pattern that Temporaries looks for, so it has to go before the
  // folder can be expected to hold none.
  fs::remove(out.string() + ".tmp");
  EXPECT_TRUE(Temporaries(out).empty());
}

// The temporary is the owner's alone while it is written; the saved file has
// the permissions of the one it replaced, or those of a new file.
TEST_F(PdfDeviceTest, TheSavedFileKeepsThePermissionsOfTheOneItReplaces) {
  using fs::perms;
  // The mask belongs to the whole process, so the old one is put back after the loop. With 027, a
  // file created as 0666 comes out as 0640: read and write for the owner, read for the group.
  const mode_t oldMask = ::umask(027);
  // The second case is the telling one: under this mask, creating a file can't give 0666, so that
  // result shows the old file's permissions were carried over.
  const struct {
    const char* Name;
    std::optional<perms> Existing;
    perms Expected;
  } cases[] = {
      {"replaces a group-readable file", perms::owner_read | perms::owner_write | perms::group_read,
       perms::owner_read | perms::owner_write | perms::group_read},
      {"replaces a file everyone may write",
       perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
           perms::others_read | perms::others_write,
       perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
           perms::others_read | perms::others_write},
      {"a new file: 0666 less the umask 027", std::nullopt,
       perms::owner_read | perms::owner_write | perms::group_read},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path out = dir_ / "permissions.pdf";
    // The cases share one path, so the file saved by the previous case is removed; otherwise the
    // last case would not start without a file.
    fs::remove(out);
    if (c.Existing) {
      std::ofstream(out) << "old";
      // Set explicitly because the umask also applied when the stream created the file; changing
      // permissions afterwards is not subject to it.
      fs::permissions(out, *c.Existing);
    }
    PdfDevice device;
    device.WriteTo(out.string());
    // A named temporary is the owner's alone; an unnamed one has no name to
    // open it by.
    if (!device.Temporary().empty()) {
      EXPECT_EQ(fs::status(device.Temporary()).permissions() & perms::all,
                perms::owner_read | perms::owner_write);
    }
    Page p;
    p.Width = p.Height = 100000;
    device.AddPage(p);
    device.Save(out.string(), 1);
    EXPECT_EQ(fs::status(out).permissions() & perms::all, c.Expected);
    EXPECT_EQ(CountPages(ReadFile(out)), 1);
  }
  ::umask(oldMask);
}
#endif

TEST_F(PdfDeviceTest, ReplacesAnExistingFile) {
  MemoryPipeline data({"TEXT"}, {{Value::Text("x")}});
  Report r;
  Build(r, data);
  const fs::path out = dir_ / "out.pdf";
  // The old content is no PDF, so finding exactly one page proves it was replaced.
  std::ofstream(out) << "old";
  WritePdf(r, FixedOptions(), out.string());
  EXPECT_EQ(CountPages(ReadFile(out)), 1);
}

// Every cross-reference entry in use points at "N 0 obj" of its own
// number, and the table covers every object in the file.
void ExpectXrefPointsAtObjects(const std::string& pdf) {
  // The last "startxref" is the one a reader follows. The keyword and its newline take 10 bytes,
  // and the number after them is the byte offset of the table.
  const std::size_t start = pdf.rfind("startxref\n");
  ASSERT_NE(start, std::string::npos);
  const std::size_t xref = std::stoul(pdf.substr(start + 10));
  ASSERT_EQ(pdf.compare(xref, 7, "xref\n0 "), 0);
  // The table's heading is "0 N", where N counts entry 0 as well; a file with 12 objects therefore
  // says 13.
  const int count = std::stoi(pdf.substr(xref + 7));
  ASSERT_GT(count, 1);
  const std::size_t entries = pdf.find('\n', xref + 7) + 1;
  int objects = 0;
  for (std::size_t at = pdf.find(" 0 obj\n"); at != std::string::npos;
       at = pdf.find(" 0 obj\n", at + 1))
    ++objects;
  // Entry 0 heads the list of free entries and stands for no object, hence one less than the
  // count.
  EXPECT_EQ(objects, count - 1);
  for (int i = 0; i < count; ++i) {
    // Entries have a fixed width of 20 bytes: a ten-digit offset, a space, a five-digit
    // generation, a space, the letter n or f, and a two-byte line end. Entry 3 thus starts 60
    // bytes after the first, and a reader can jump straight to it.
    const std::string entry = pdf.substr(entries + 20 * static_cast<std::size_t>(i), 20);
    ASSERT_EQ(entry.size(), 20u);
    EXPECT_EQ(entry.substr(18), "\r\n") << i;
    if (i == 0) {
      EXPECT_EQ(entry.substr(10, 8), " 65535 f") << entry;
      continue;
    }
    ASSERT_EQ(entry.substr(10, 8), " 00000 n") << i;
    const std::size_t offset = std::stoul(entry.substr(0, 10));
    const std::string object = std::to_string(i) + " 0 obj\n";
    EXPECT_EQ(pdf.compare(offset, object.size(), object), 0) << "object " << i << " at " << offset;
  }
  // The trailer must follow the last entry directly, and its /Size must repeat the table's count.
  const std::size_t trailer = entries + 20 * static_cast<std::size_t>(count);
  const std::string size = "trailer\n<< /Size " + std::to_string(count) + " ";
  EXPECT_EQ(pdf.compare(trailer, size.size(), size), 0);
}

// Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

TEST_F(PdfDeviceTest, CrossReferenceTablePointsAtEveryObject) {
  MemoryPipeline data({"TEXT"});
  for (int i = 1; i <= 10; ++i)
    data.AddRow({Value::Text("Câmara " + std::to_string(i))});
  for (const bool compress : {true, false}) {
    for (const bool streamed : {true, false}) {
      // All four passes read the same pipeline again, so a generator must start over from its
      // first row for the page count to stay at 3.
      Report r;
      Build(r, data);
      PdfDevice device;
      device.SetTitle("Registro de pH em Meias Carcaças");
      device.SetCompression(compress);
      const fs::path out = dir_ / "out.pdf";
      if (streamed) device.WriteTo(out.string());
      Generator generator(r, FixedOptions());
      Page page;
      while (generator.NextPage(page))
        device.AddPage(page);
      // The total is taken after the loop, once NextPage has no more pages to give; the device
      // needs it at the save to fill in the "Page N of M" texts.
      device.Save(out.string(), generator.PageCount());
      const std::string pdf = ReadFile(out);
      SCOPED_TRACE(std::string(compress ? "compressed" : "plain") +
                   (streamed ? ", pages written as they came" : ", pages kept until saved"));
      ExpectXrefPointsAtObjects(pdf);
      // With compression off, no stream may be deflated, including the embedded fonts; with it on,
      // at least one must be.
      EXPECT_EQ(Occurrences(pdf, "/FlateDecode") > 0, compress);
      EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
      EXPECT_EQ(CountPages(pdf), 3);
    }
  }
}

TEST_F(PdfDeviceTest, PagesWrittenAsTheyComeLeaveNothingWhenNeverSaved) {
  const fs::path out = dir_ / "out.pdf";
  {
    PdfDevice device;
    device.WriteTo(out.string());
    // A named temporary, or an unnamed one (Linux' O_TMPFILE) with no name.
    if (device.Temporary().empty()) {
      EXPECT_TRUE(Temporaries(out).empty());
    } else {
      ASSERT_EQ(Temporaries(out).size(), 1u);
      EXPECT_EQ(fs::path(device.Temporary()), Temporaries(out)[0]);
    }
    Page p;
    p.Width = p.Height = 100000;
    device.AddPage(p);
    // A device that already has a target refuses another one.
    EXPECT_THROW(device.WriteTo((dir_ / "other.pdf").string()), Error);
  }
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(Temporaries(out).empty());

  PdfDevice device;
  try {
    device.WriteTo((dir_ / "missing" / "out.pdf").string());
    ADD_FAILURE() << "a missing folder";
  } catch (const Error& e) {
    // Only the start of the message is compared, since the cause after the colon is not fixed
    // here.
    EXPECT_EQ(std::string(e.what()).rfind("Não foi possível gravar o arquivo \"" +
                                              (dir_ / "missing" / "out.pdf").string() + "\": ",
                                          0),
              0u)
        << e.what();
  }
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// The PDF without the bytes of its embedded font programs (the streams with
// a /Length1), which may hold any byte.
std::string WithoutFontPrograms(std::string pdf) {
  // Takes a copy, as it cuts bytes out. The dictionary itself stays, so the search can go on just
  // after the match.
  for (std::size_t at = pdf.find("/Length1 "); at != std::string::npos;
       at = pdf.find("/Length1 ", at + 1)) {
    // The trailing space keeps "/Length1 " from matching, so the search back finds the stream's
    // own /Length, which must stand before /Length1 in the dictionary. Its value starts 8
    // characters on.
    const std::size_t length = std::stoul(pdf.substr(pdf.rfind("/Length ", at) + 8));
    // The 10 characters skipped are the end of the dictionary and the "stream" line; the font's
    // bytes begin right after them.
    pdf.erase(pdf.find(">>\nstream\n", at) + 10, length);
  }
  return pdf;
}

// Hand-made pages: A4 landscape, each with a text, the page-count text and
// pictures, written without compression so the content can be read.
class PdfContentTest : public PdfDeviceTest {
 protected:
  static TextOp Text(const std::string& text, Micro x, Micro baseline) {
    TextOp t;
    t.X = x;
    t.Baseline = baseline;
    t.Text = text;
    return t;
  }

  static Page NewPage(int number) {
    Page p;
    p.Number = number;
    p.Width = 297000;
    p.Height = 210000;
    return p;
  }

  // Saves without naming a target first, so the pages are kept in the device until the end. The
  // file's path is remembered for tests that hand it to an outside tool.
  std::string Write(const std::vector<Page>& pages) {
    PdfDevice device;
    // Must come before the pages, because a page's stream takes the setting in force when the page
    // is added.
    device.SetCompression(false);
    device.SetTitle("Registro de pH em Meias Carcaças");
    for (const Page& p : pages)
      device.AddPage(p);
    const fs::path out = dir_ / "content.pdf";
    device.Save(out.string(), static_cast<int>(pages.size()));
    path_ = out;
    return ReadFile(out);
  }

  fs::path path_;
};

TEST_F(PdfContentTest, PageCountTextGoesOnEveryPageInASecondStream) {
  std::vector<Page> pages;
  for (int n = 1; n <= 3; ++n) {
    Page p = NewPage(n);
    p.Ops.push_back(Text("Linha " + std::to_string(n), 10000, 20000));
    // The text carries a mark where the total belongs, since the total is not known until the
    // save. The flag tells the device to hold the text back for a second stream.
    TextOp count = Text("Page " + std::to_string(n) + " of " + kPageCountMark, 0, 200000);
    count.PageCountPending = true;
    count.BoxLeft = 200000;
    count.BoxWidth = 80000;
    count.BoxAlign = Align::Right;
    // Bold and red differ from the line above, so the later stream can't pass by relying on the
    // font and colour left by the first one.
    count.Font.face = Face::Bold;
    count.Color = Rgb(255, 0, 0);
    p.Ops.push_back(count);
    pages.push_back(p);
  }
  Page plain = NewPage(4);  // no waiting text: one stream
  plain.Ops.push_back(Text("Sem rodapé", 10000, 20000));
  pages.push_back(plain);

  const std::string pdf = Write(pages);
  ExpectXrefPointsAtObjects(pdf);
  // A page with a waiting text lists two streams in an array, while the fourth page refers to a
  // single one; hence 3 arrays for 4 pages.
  EXPECT_EQ(Occurrences(pdf, "/Contents ["), 3u);
  EXPECT_EQ(Occurrences(pdf, "/Type /Page "), 4u);
  for (int n = 1; n <= 3; ++n) {
    // Its own font and colour: the first stream's state is unknown there.
    const std::string text = "(Page " + std::to_string(n) + " of 4) Tj";
    const std::size_t at = pdf.find(text);
    ASSERT_NE(at, std::string::npos) << text;
    // Cuts out what the second stream says before its text, from the nearest stream start to the
    // match, so settings made in the first stream don't count.
    const std::size_t stream = pdf.rfind("stream\n", at);
    const std::string late = pdf.substr(stream, at - stream);
    EXPECT_NE(late.find("/F2 100 Tf"), std::string::npos) << late;
    EXPECT_NE(late.find("1 0 0 rg"), std::string::npos) << late;
  }
  EXPECT_EQ(WithoutFontPrograms(pdf).find('\x01'), std::string::npos);

#ifndef _WIN32
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
    for (int n = 1; n <= 3; ++n) {
      // One page is extracted at a time, so a text that landed on the wrong page is noticed.
      const fs::path text = dir_ / "page.txt";
      const std::string command = "pdftotext -f " + std::to_string(n) + " -l " + std::to_string(n) +
                                  " '" + path_.string() + "' '" + text.string() + "'";
      ASSERT_EQ(std::system(command.c_str()), 0);
      const std::string extracted = ReadFile(text);
      EXPECT_NE(extracted.find("Linha " + std::to_string(n)), std::string::npos) << extracted;
      EXPECT_NE(extracted.find("Page " + std::to_string(n) + " of 4"), std::string::npos)
          << extracted;
    }
  }
#endif
}

TEST_F(PdfContentTest, APictureIsStoredOnceHoweverOftenItIsDrawn) {
  auto logo = std::make_shared<Picture>();
  logo->Width = 2;
  logo->Height = 1;
  logo->Rgb = {255, 0, 0, 0, 0, 255};
  // A copy with equal pixels but its own address. Pictures are told apart by object and not by
  // content, so the file holds two images: the first is drawn three times, the second once.
  auto other = std::make_shared<Picture>(*logo);
  std::vector<Page> pages;
  for (int n = 1; n <= 3; ++n) {
    Page p = NewPage(n);
    ImageOp image;
    // In tenths of a point the left edge is 283 and the right edge, at 30 mm, 850, which gives the
    // width 567. The top is 283 and the bottom, at 20 mm, 567; rounding the edges before
    // subtracting makes the height 284. PDF counts from the bottom of the page, 5953 high, so the
    // picture's lower edge is at 5953 - 567 = 5386.
    image.X = 10000;
    image.Y = 10000;
    image.W = 20000;
    image.H = 10000;
    image.Image = logo;
    p.Ops.push_back(image);
    if (n == 2) {
      image.Image = other;  // same pixels, another picture
      p.Ops.push_back(image);
    }
    pages.push_back(p);
  }
  const std::string pdf = Write(pages);
  ExpectXrefPointsAtObjects(pdf);
  EXPECT_EQ(Occurrences(pdf, "/Subtype /Image"), 2u);
  EXPECT_EQ(Occurrences(pdf, "/I1 Do"), 3u);
  EXPECT_EQ(Occurrences(pdf, "/I2 Do"), 1u);
  // Width 20 mm = 567 tenths of a point, placed 10 mm from the top of 210 mm.
  EXPECT_NE(pdf.find("q 567 0 0 284 283 5386 cm /I1 Do Q"), std::string::npos);
  EXPECT_NE(pdf.find("/Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8"),
            std::string::npos);
}

TEST_F(PdfContentTest, APictureShortOfItsPixelsIsAnErrorNotAnOverRead) {
  auto broken = std::make_shared<Picture>();
  broken->Width = 4;
  broken->Height = 4;
  // One byte short: 4 x 4 pixels need 48 bytes and 47 are given. The error must come when the page
  // is added, before any save.
  broken->Rgb.assign(4 * 4 * 3 - 1, 0);
  Page p = NewPage(1);
  ImageOp image;
  image.W = image.H = 10000;
  image.Image = broken;
  p.Ops.push_back(image);
  PdfDevice device;
  EXPECT_THROW(device.AddPage(p), Error);
}

TEST_F(PdfContentTest, CompressionSwitchedBetweenPagesKeepsEachStreamReadable) {
  PdfDevice device;
  Page first = NewPage(1);
  first.Ops.push_back(Text("Compactada", 10000, 20000));
  // Added under the device's default setting, which compresses.
  device.AddPage(first);
  device.SetCompression(false);
  Page second = NewPage(2);
  second.Ops.push_back(Text("Sem compactar", 10000, 20000));
  device.AddPage(second);
  const fs::path out = dir_ / "mixed.pdf";
  device.Save(out.string(), 2);
  const std::string pdf = ReadFile(out);
  ExpectXrefPointsAtObjects(pdf);
  // Just the first page's content is deflated: the second page and the fonts are written with
  // compression already off.
  EXPECT_EQ(Occurrences(pdf, "/FlateDecode"), 1u);
  EXPECT_NE(pdf.find("(Sem compactar) Tj"), std::string::npos);
  EXPECT_EQ(pdf.find("(Compactada) Tj"), std::string::npos);
#ifndef _WIN32
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
    const fs::path text = dir_ / "mixed.txt";
    const std::string command = "pdftotext '" + out.string() + "' '" + text.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string extracted = ReadFile(text);
    EXPECT_NE(extracted.find("Compactada"), std::string::npos) << extracted;
    EXPECT_NE(extracted.find("Sem compactar"), std::string::npos) << extracted;
  }
#endif
}

TEST_F(PdfContentTest, DrawsTextsBoxesAndLinesInTenthsOfAPoint) {
  Page p = NewPage(1);
  // Brackets delimit a PDF string and a backslash starts an escape, so both need a backslash
  // before them; left bare, "\b" would be read as a backspace.
  TextOp escaped = Text("f(x) = a\\b", 10000, 20000);
  escaped.Font.sizeCentiPt = 850;
  p.Ops.push_back(escaped);
  TextOp clipped = Text("Motivo Desclassificação", 10000, 30000);
  clipped.Clipped = true;
  // The clip box runs from 283 to 567 across and from 765 to 879 down, which gives 284 by 114. Its
  // lower edge counted from the page's bottom is 5953 - 879 = 5074.
  clipped.ClipX = 10000;
  clipped.ClipY = 27000;
  clipped.ClipW = 10000;
  clipped.ClipH = 4000;
  p.Ops.push_back(clipped);
  TextOp large = Text("R10", 100000, 60000);
  large.Font.sizeCentiPt = 7200;
  p.Ops.push_back(large);
  RectOp both;
  // Left edge 142 and right edge 1559 give the width 1417; top 142 and bottom 425 give 283, and
  // 5953 - 425 = 5528 is the lower edge. The grey of 238 becomes 238 / 255 = 0.933.
  both.X = 5000;
  both.Y = 5000;
  both.W = 50000;
  both.H = 10000;
  both.Filled = true;
  both.Brush = Rgb(238, 238, 238);
  both.PenWidth = 254;  // 0.72 pt
  p.Ops.push_back(both);
  // The three variants cover the painting operators: fill and outline together end in B, a pen
  // width of 0 leaves the fill alone with f, and an unfilled box is outlined with S.
  RectOp fill = both;
  fill.PenWidth = 0;
  p.Ops.push_back(fill);
  RectOp stroke = both;
  stroke.Filled = false;
  p.Ops.push_back(stroke);
  LineOp line;
  // At 100 mm down the line lies at 5953 - 2835 = 3118. It spans the page from 0 to 8419, and its
  // weight of 1 mm becomes 28.
  line.X1 = 0;
  line.Y1 = 100000;
  line.X2 = 297000;
  line.Y2 = 100000;
  line.Weight = 1000;
  line.Color = Rgb(0, 0, 128);
  p.Ops.push_back(line);

  const std::string pdf = Write({p});
  ExpectXrefPointsAtObjects(pdf);
  // The "cm" line scales the page by 0.1, so the whole numbers after it are tenths of a point: a
  // size of 850 hundredths appears as 85. Accented letters become one byte each in the PDF string,
  // E7 for ç and E3 for ã, though the input is UTF-8.
  for (const char* expected : {
           "/MediaBox [0 0 841.8898 595.2756]",
           "0.1 0 0 0.1 0 0 cm\n",
           "/F1 85 Tf\n283 5386 Td (f\\(x\\) = a\\\\b) Tj\n",
           // clipped: its own state, the clip box, then the text
           "q 283 5074 284 114 re W n\nBT\n/F1 100 Tf\n",
           "(Motivo Desclassifica\xE7\xE3o) Tj\nET\nQ\n",
           "/F1 720 Tf\n",
           "(R10) Tj",
           "0.933 0.933 0.933 rg\n7 w\n142 5528 1417 283 re\nB\n",
           "142 5528 1417 283 re\nf\n",
           "142 5528 1417 283 re\nS\n",
           "0 0 0.502 RG\n28 w\n0 3118 m 8419 3118 l\nS\n",
       })
    EXPECT_NE(pdf.find(expected), std::string::npos) << expected;

#ifndef _WIN32
  if (std::system("command -v pdfinfo >/dev/null 2>&1") == 0) {
    // The title has to survive as readable text with its accents, which is easier to judge from
    // the tool's output than from the raw bytes.
    const fs::path info = dir_ / "info.txt";
    const std::string command = "pdfinfo '" + path_.string() + "' > '" + info.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string text = ReadFile(info);
    EXPECT_NE(text.find("Title:           Registro de pH em Meias Carcaças"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Pages:           1"), std::string::npos) << text;
    const fs::path extracted = dir_ / "out.txt";
    const std::string extract = "pdftotext '" + path_.string() + "' '" + extracted.string() + "'";
    ASSERT_EQ(std::system(extract.c_str()), 0);
    EXPECT_NE(ReadFile(extracted).find("f(x) = a\\b"), std::string::npos) << ReadFile(extracted);
  }
#endif
}

TEST_F(PdfDeviceTest, SavesIntoAFolderWithAnAccentedName) {
  // Paths are UTF-8 inside the library; Windows needs them wide.
  const std::string folder = dir_.string() + "/Relatórios São João";
  // The library takes the path as a UTF-8 string, while the test's own file calls go through
  // u8path so that both name the same folder on every platform.
  fs::create_directories(fs::u8path(folder));
  const std::string target = folder + "/Câmara.pdf";
  PdfDevice device;
  Page p;
  p.Width = p.Height = 100000;
  device.AddPage(p);
  device.Save(target, 1);
  ASSERT_TRUE(fs::exists(fs::u8path(target)));
  EXPECT_EQ(CountPages(ReadFile(fs::u8path(target))), 1);
  EXPECT_TRUE(Temporaries(fs::u8path(target)).empty());
}

// A save that fails says why, in the system's words where the system has
// them (Windows gives its own, in the user's language), and leaves nothing.
TEST_F(PdfDeviceTest, AFailedSaveSaysWhyAndLeavesNothingBehind) {
  const struct {
    const char* Name;
    fs::path Target;
    std::string Cause;  // after the path; empty: the system's words
  } cases[] = {
#ifdef _WIN32
      {"missing folder", dir_ / "missing" / "out.pdf", ""},
      {"under a file", dir_ / "plain.txt" / "out.pdf", ""},
#else
      {"missing folder", dir_ / "missing" / "out.pdf", ": a pasta não existe"},
      {"under a file", dir_ / "plain.txt" / "out.pdf", ": parte do caminho não é uma pasta"},
#endif
      {"target is a folder", dir_ / "folder", ": não é um arquivo comum"},
  };
  // The folder used as a target is not empty, so a save that removed or replaced it would also
  // lose "inside".
  fs::create_directories(dir_ / "folder" / "inside");
  std::ofstream(dir_ / "plain.txt") << "x";
  for (const auto& c : cases) {
    PdfDevice device;
    Page p;
    p.Width = p.Height = 100000;
    device.AddPage(p);
    try {
      device.Save(c.Target.string(), 1);
      ADD_FAILURE() << c.Name;
    } catch (const Error& e) {
      const std::string prefix = "Não foi possível gravar o arquivo \"" + c.Target.string() + "\"";
      // Without fixed words to compare, the message must have the path, a colon and more than a
      // bare full stop after it.
      if (c.Cause.empty()) {
        EXPECT_EQ(std::string(e.what()).rfind(prefix + ": ", 0), 0u) << e.what();
        EXPECT_GT(std::string(e.what()).size(), prefix.size() + 4) << e.what();
      } else {
        EXPECT_EQ(std::string(e.what()), prefix + c.Cause + ".") << c.Name;
      }
    }
    // Also holds where the target's parent is missing or is a plain file, as the listing is then
    // simply empty.
    EXPECT_TRUE(Temporaries(c.Target).empty()) << c.Name;
  }
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_TRUE(fs::exists(dir_ / "folder" / "inside"));
}

#ifndef _WIN32
// A run killed while its pages are written (SIGKILL: nothing runs after it)
// leaves no temporary; a named one a dead run left is removed by the next
// temporary made in the folder, never one of a live run.
TEST_F(PdfDeviceTest, AKilledRunLeavesNoTemporaryAndADeadRunsOneIsRemoved) {
  const fs::path out = dir_ / "out.pdf";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child stays in this branch until the signal ends it, so no destructor runs and it never
    // goes back into the test runner.
    PdfDevice device;
    device.WriteTo(out.string());
    Page p;
    p.Width = p.Height = 100000;
    device.AddPage(p);
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Makes sure the child was killed by a signal and didn't end in the ordinary way, which would
  // have let it clean up.
  ASSERT_TRUE(WIFSIGNALED(status));
  if (!Temporaries(out).empty()) {
    // The file system took no unnamed file: the named one goes next time.
    const std::vector<fs::path> left = Temporaries(out);
    PdfDevice next;
    next.WriteTo(out.string());
    // Checks just the files listed before, because the new device may have a live temporary of its
    // own. That one goes when the block ends without a save.
    for (const fs::path& path : left)
      EXPECT_FALSE(fs::exists(path)) << path;
  }
  EXPECT_TRUE(Temporaries(out).empty());

  // Named ones left by hand: a dead run's goes, a live run's and others stay.
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  // Leaves at once, without running the exit handlers or flushing the output buffers copied from
  // the parent.
  if (gone == 0) _exit(0);
  // Waiting matters: until it is collected, an ended child still holds its process number and
  // could pass for a live run.
  waitpid(gone, nullptr, 0);
  const fs::path dead = dir_ / ("out.pdf.r10-" + std::to_string(gone) + "-abcdef.tmp");
  // This name differs from the dead one only in the process number, here the test's own, so that
  // number alone decides which file goes. The third file has no number in that place and must be
  // left alone.
  const fs::path live = dir_ / ("out.pdf.r10-" + std::to_string(getpid()) + "-abcdef.tmp");
  const fs::path other = dir_ / "notes.r10-x-abcdef.tmp";
  for (const fs::path& path : {dead, live, other})
    std::ofstream(path) << "x";
  RemoveDeadTemporaries(dir_.string());
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(other));
}
#endif

}  // namespace
}  // namespace r10::report
