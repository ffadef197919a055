/*
 * Writes pages as text for comparison. DumpPage puts out a line with the page's number and size,
 * then visits its ops in drawing order with a Dumper, which appends each one's line to the shared
 * string. DumpPages joins the pages with nothing between them, so an empty list gives an empty
 * string.
 */
#include "report/TextDump.h"

#include <cstdio>

namespace r10::report {
namespace {

std::string Hex(Colour c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", RedOf(c), GreenOf(c), BlueOf(c));
  return buffer;
}

// Hundredths of a point without needless zeros: 1000 gives 10, 1050 gives 10.5, 1005 gives 10.05.
// One pop is enough, as a fraction of 00 is never written.
std::string Size(std::int32_t centiPoints) {
  std::string s = std::to_string(centiPoints / 100);
  const int fraction = centiPoints % 100;
  if (fraction != 0) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, ".%02d", fraction);
    s += buffer;
    if (s.back() == '0') s.pop_back();
  }
  return s;
}

struct Dumper {
  std::string& out;
  void operator()(const TextOp& t) const {
    out += "  text x=" + std::to_string(t.X) + " base=" + std::to_string(t.Baseline) +
           " w=" + std::to_string(t.Width) + " " + DumpName(t.Font.face) + " " +
           Size(t.Font.sizeCentiPt) + " " + Hex(t.Color) + " \"";
    for (const char c : t.Text) {
      // The mark is a single character inside the text, spelled out here so that it can be read in
      // the dump.
      if (c == kPageCountMark) {
        out += "{pages}";
      } else {
        out += c;
      }
    }
    out += "\"";
    if (t.Clipped) {
      out += " clip=" + std::to_string(t.ClipX) + "," + std::to_string(t.ClipY) + "," +
             std::to_string(t.ClipW) + "," + std::to_string(t.ClipH);
    }
    out += "\n";
  }
  void operator()(const LineOp& l) const {
    out += "  line " + std::to_string(l.X1) + "," + std::to_string(l.Y1) + " " +
           std::to_string(l.X2) + "," + std::to_string(l.Y2) +
           " weight=" + std::to_string(l.Weight) + " " + Hex(l.Color) + "\n";
  }
  void operator()(const RectOp& r) const {
    out += "  rect x=" + std::to_string(r.X) + " y=" + std::to_string(r.Y) +
           " w=" + std::to_string(r.W) + " h=" + std::to_string(r.H);
    out += r.Filled ? " fill=" + Hex(r.Brush) : std::string(" nofill");
    // Without a pen its colour is left out too, so a change of an unused colour does not alter the
    // dump.
    out += r.PenWidth > 0 ? " pen=" + std::to_string(r.PenWidth) + " " + Hex(r.Pen)
                          : std::string(" nopen");
    out += "\n";
  }
  void operator()(const ImageOp& i) const {
    out += "  image x=" + std::to_string(i.X) + " y=" + std::to_string(i.Y) +
           " w=" + std::to_string(i.W) + " h=" + std::to_string(i.H);
    // Only the pixel dimensions are written, not the pixels; an op without an image prints just
    // its box.
    if (i.Image)
      out += " pixels=" + std::to_string(i.Image->Width) + "x" + std::to_string(i.Image->Height);
    out += "\n";
  }
};

}  // namespace

std::string DumpPage(const Page& page) {
  std::string out = "page " + std::to_string(page.Number) + " " + std::to_string(page.Width) + "x" +
                    std::to_string(page.Height) + "\n";
  for (const DrawOp& op : page.Ops)
    std::visit(Dumper{out}, op);
  return out;
}

std::string DumpPages(const std::vector<Page>& pages) {
  std::string out;
  for (const Page& page : pages)
    out += DumpPage(page);
  return out;
}

}  // namespace r10::report
