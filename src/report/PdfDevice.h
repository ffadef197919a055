// PDF output: one PDF 1.4 file, Windows-1252 text in embedded subsets of
// Arial (or Liberation Sans, SystemFonts.h), colours and pictures. Each page
// becomes its compressed content stream as it arrives: written to the file
// at once when the file was named first (WriteTo), else kept in memory until
// Save. The texts that wait for the page count get a small second stream of
// their page at Save.
#pragma once

#include <memory>
#include <string>

#include "report/Page.h"
#include "report/SystemFonts.h"

namespace r10::report {

class Report;
struct GenerateOptions;

class PdfDevice {
 public:
  PdfDevice();
  ~PdfDevice();
  PdfDevice(const PdfDevice&) = delete;
  PdfDevice& operator=(const PdfDevice&) = delete;

  void SetTitle(const std::string& title);
  // Content streams are Flate-compressed unless this is turned off (for
  // measurements and for reading the content in a debugger).
  void SetCompression(bool compress);
  // Where the fonts to embed come from (the system's unless set). A face's
  // font is asked for when its first text arrives; its errors are AddPage's
  // (or Save's, for the texts that wait for the page count).
  void SetFontSource(FontSource source);
  // Names the file before the first page: pages then go to a temporary
  // beside it (a new name of its own, created exclusively) as they arrive,
  // and nothing of them stays in memory. Save gives it the target's
  // permissions, flushes it to disk and renames it over the target; a device
  // destroyed unsaved leaves nothing behind.
  void WriteTo(const std::string& path);
  // The temporary the pages go to until Save (empty before WriteTo, after
  // Save, and for an unnamed one, which nothing can leave behind): for a host
  // that removes it when it is interrupted.
  const std::string& Temporary() const;
  void AddPage(const Page& page);
  // Writes the file once every page has been added, filling in the page
  // count where texts wait for it. The file appears complete or not at all;
  // failures throw r10::Error.
  void Save(const std::string& path, int pageCount);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Lays out `report` and writes it to `path`, page by page.
void WritePdf(Report& report, const GenerateOptions& options, const std::string& path);

}  // namespace r10::report
