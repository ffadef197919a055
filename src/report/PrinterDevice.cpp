/*
 * Prints report pages through a GDI device context of the printer. The constructor only keeps the
 * job; the first AddPage opens the printer, fits its settings to that page, creates the context
 * and starts the document, and later pages reuse all of it. Finish ends the document, and the
 * destructor aborts one that was started but not finished. On other systems the constructor
 * throws, so no device ever exists there.
 */
#include "report/PrinterDevice.h"

#include "platform/Error.h"

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <winspool.h>

#include <cmath>

#include "platform/Text.h"
#include "report/GdiDevice.h"
#include "report/Units.h"
#endif

namespace r10::report {

#ifdef _WIN32
namespace {

std::wstring Wide(const std::string& text) {
  const std::u16string wide = platform::Utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string SystemText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length > 0 && buffer != nullptr) {
    std::u16string wide(reinterpret_cast<const char16_t*>(buffer), length);
    // System messages end in a full stop and a line end; both go because Fail adds its own full
    // stop. With no message left, the text is "erro " and the code.
    while (!wide.empty() && (wide.back() == u'\n' || wide.back() == u'\r' || wide.back() == u' ' ||
                             wide.back() == u'.'))
      wide.pop_back();
    text = platform::Utf16ToUtf8(wide);
  }
  if (buffer != nullptr) LocalFree(buffer);
  if (text.empty()) text = "erro " + std::to_string(code);
  return text;
}

[[noreturn]] void Fail(const std::string& printer, const char* what) {
  // Read before anything else, since later calls may change it; Fail must therefore directly
  // follow the call that failed.
  const DWORD code = GetLastError();
  throw Error("A impressora \"" + printer + "\" " + what + ": " + SystemText(code) + ".");
}

// The printer's settings for these pages: the user's, or the printer's own,
// with the paper and orientation of the page and one copy (copies are
// printed as separate pages, so collation is ours and works everywhere).
std::vector<unsigned char> SettingsFor(const PrinterJob& job, HANDLE printer, const Page& page) {
  std::vector<unsigned char> bytes = job.Settings;
  std::wstring name = Wide(job.PrinterName);
  // Settings too short for a DEVMODEW, empty ones included, are replaced by the printer's own. The
  // first call asks the size, which includes the driver's private data, and the second fills the
  // buffer.
  if (bytes.size() < sizeof(DEVMODEW)) {
    const LONG size = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
    if (size <= 0) Fail(job.PrinterName, "não informou suas configurações");
    bytes.assign(static_cast<std::size_t>(size), 0);
    if (DocumentPropertiesW(nullptr, printer, name.data(),
                            reinterpret_cast<DEVMODEW*>(bytes.data()), nullptr,
                            DM_OUT_BUFFER) != IDOK)
      Fail(job.PrinterName, "não informou suas configurações");
  }
  auto* mode = reinterpret_cast<DEVMODEW*>(bytes.data());
  const double widthMm = page.Width / 1000.0;
  const double heightMm = page.Height / 1000.0;
  const bool landscape = widthMm > heightMm;
  // Paper is described upright and turned by the orientation: a 297 x 210 mm page is landscape
  // with sides 210 and 297, so it matches A4. The 1 mm tolerance absorbs rounded sizes.
  const double shortSide = landscape ? heightMm : widthMm;
  const double longSide = landscape ? widthMm : heightMm;
  mode->dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE;
  mode->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  if (std::abs(shortSide - 210) < 1 && std::abs(longSide - 297) < 1) {
    mode->dmPaperSize = DMPAPER_A4;
  } else if (std::abs(shortSide - 215.9) < 1 && std::abs(longSide - 279.4) < 1) {
    mode->dmPaperSize = DMPAPER_LETTER;
  } else {
    mode->dmPaperSize = 0;
    mode->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    // In tenths of a millimetre, rounded: 148 mm becomes 1480.
    mode->dmPaperWidth = static_cast<short>(shortSide * 10 + 0.5);
    mode->dmPaperLength = static_cast<short>(longSide * 10 + 0.5);
  }
  mode->dmCopies = 1;
  mode->dmCollate = DMCOLLATE_FALSE;
  return bytes;
}

}  // namespace

struct PrinterDevice::State {
  PrinterJob Job;
  HDC Dc = nullptr;
  bool Started = false;
  bool InPage = false;

  void Open(const Page& first) {
    std::wstring name = Wide(Job.PrinterName);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) Fail(Job.PrinterName, "não pôde ser aberta");
    std::vector<unsigned char> settings;
    try {
      settings = SettingsFor(Job, printer, first);
    } catch (...) {
      // The handle is released on this path too, as SettingsFor throws when the driver gives no
      // settings.
      ClosePrinter(printer);
      throw;
    }
    ClosePrinter(printer);
    Dc = CreateDCW(L"WINSPOOL", name.c_str(), nullptr,
                   reinterpret_cast<const DEVMODEW*>(settings.data()));
    if (Dc == nullptr) Fail(Job.PrinterName, "não pôde ser aberta");
    // These strings must outlive StartDocW, because info only points into them.
    const std::wstring document = Wide(Job.DocumentName);
    const std::wstring output = Wide(Job.Output);
    DOCINFOW info{};
    info.cbSize = sizeof info;
    info.lpszDocName = document.c_str();
    info.lpszOutput = output.empty() ? nullptr : output.c_str();
    if (StartDocW(Dc, &info) <= 0) Fail(Job.PrinterName, "recusou o documento");
    // Set only after the document was accepted, so the destructor never aborts one that did not
    // start.
    Started = true;
  }
};

PrinterDevice::PrinterDevice(const PrinterJob& job) : state_(std::make_unique<State>()) {
  state_->Job = job;
}

PrinterDevice::~PrinterDevice() {
  // Aborted before the context it belongs to is deleted.
  if (state_->Started) AbortDoc(state_->Dc);
  if (state_->Dc != nullptr) DeleteDC(state_->Dc);
}

void PrinterDevice::AddPage(const Page& page) {
  State& state = *state_;
  // Only the first page decides paper and orientation; later ones are painted on the same sheet
  // size.
  if (!state.Started) state.Open(page);
  if (StartPage(state.Dc) <= 0) Fail(state.Job.PrinterName, "recusou uma página");
  PaintPage(state.Dc, page, ViewportForPrinter(state.Dc));
  if (EndPage(state.Dc) <= 0) Fail(state.Job.PrinterName, "recusou uma página");
}

void PrinterDevice::Finish() {
  State& state = *state_;
  if (!state.Started) throw Error("Nenhuma página para imprimir.");
  if (EndDoc(state.Dc) <= 0) Fail(state.Job.PrinterName, "não concluiu o documento");
  // Left true when EndDoc fails, so the destructor still aborts the document.
  state.Started = false;
}

#else

struct PrinterDevice::State {};

// Throwing here means the empty methods below are never reached through an object.
PrinterDevice::PrinterDevice(const PrinterJob&) {
  throw Error("Este sistema não tem impressoras para o relatório; imprima em arquivo.");
}
PrinterDevice::~PrinterDevice() = default;
void PrinterDevice::AddPage(const Page&) {}
void PrinterDevice::Finish() {}

#endif

}  // namespace r10::report
