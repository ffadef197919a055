// A printer on Wine's PostScript driver for tests that print for real (and
// for the print dialog's screenshot): the default printer while the object
// lives, removed after, its port writing the job to a file read back here.
#pragma once

#include <windows.h>
// after windows.h
#include <winspool.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "support/HostTools.h"
#include "support/TempFolder.h"

namespace r10::test {

// Sets up a PostScript printer in Wine's spooler and takes it down again. The constructor works in
// stages that need each other: the driver, the port's entry in the registry, the printer, then the
// default. A stage that fails leaves its reason in the error text and ends the setup without
// throwing, so a caller has to look at that text before printing. Jobs go through the port into a
// file in the object's own folder, which is read afresh for each request for output or page texts.
class WinePrinter {
 public:
  static constexpr wchar_t kName[] = L"R10 Teste";

  WinePrinter() {
    output_ = folder_.Path().wstring() + L"\\printed.ps";
    // Two names for one file: the Windows path serves Output(), the Unix path goes to the
    // spooler's settings.
    const std::string unixOutput = UnixName(output_);
    if (unixOutput.empty()) {
      error_ = "not under Wine: the printer is set up through Wine's spooler";
      return;
    }
    const std::wstring ppd = folder_.Path().wstring() + L"\\r10teste.ppd";
    // The stream is a temporary, closed at the end of this statement, so the description is
    // complete on disk before the driver is added from it.
    std::ofstream(std::filesystem::path(ppd), std::ios::binary) << kPpd;

    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<wchar_t*>(kDriver);
    driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
    driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
    driver.pDataFile = const_cast<wchar_t*>(ppd.c_str());
    driver.pDefaultDataType = const_cast<wchar_t*>(L"RAW");
    // The 3 names the structure's level and must match DRIVER_INFO_3W. APD_COPY_FROM_DIRECTORY
    // lets the files be given by path, as the PPD in the temporary folder is.
    if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver),
                             APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY)) {
      error_ = "AddPrinterDriverEx failed: " + std::to_string(GetLastError());
      return;
    }

    // The port writes to our file while the printer exists.
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kSpooler, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
      error_ = "the spooler's settings cannot be written";
      return;
    }
    const std::wstring target(unixOutput.begin(), unixOutput.end());
    // The length is in bytes and counts the closing null: where wchar_t has two bytes, a path of
    // 20 characters gives 42.
    RegSetValueExW(key, kPort, 0, REG_SZ, reinterpret_cast<const BYTE*>(target.c_str()),
                   static_cast<DWORD>((target.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    // Tells the destructor that there is a port value to delete; a setup that ended earlier leaves
    // the registry alone.
    portSet_ = true;

    PRINTER_INFO_2W printer{};
    printer.pPrinterName = const_cast<wchar_t*>(kName);
    printer.pPortName = const_cast<wchar_t*>(kPort);
    printer.pDriverName = const_cast<wchar_t*>(kDriver);
    printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
    printer.pDatatype = const_cast<wchar_t*>(L"RAW");
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
    if (added == nullptr) {
      error_ = "AddPrinter failed: " + std::to_string(GetLastError());
      return;
    }
    // Closes the handle only; the printer itself stays until DeletePrinter.
    ClosePrinter(added);
    wchar_t previous[256] = {};
    DWORD size = 256;
    // Asked before our printer becomes the default, or its own name would be the one put back.
    // With no default the name stays empty and the destructor restores nothing.
    if (GetDefaultPrinterW(previous, &size)) previousDefault_ = previous;
    if (!SetDefaultPrinterW(kName)) error_ = "SetDefaultPrinter failed";
  }
  // Runs after a setup that stopped halfway too, so each step copes with its object not being
  // there. The printer goes before the driver, as a driver in use by a printer cannot be deleted.
  ~WinePrinter() {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (OpenPrinterW(const_cast<wchar_t*>(kName), &printer, &access)) {
      DeletePrinter(printer);
      ClosePrinter(printer);
    }
    DeletePrinterDriverW(nullptr, nullptr, const_cast<wchar_t*>(kDriver));
    if (!previousDefault_.empty()) SetDefaultPrinterW(previousDefault_.c_str());
    if (portSet_) {
      HKEY key = nullptr;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, kSpooler, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, kPort);
        RegCloseKey(key);
      }
    }
  }
  WinePrinter(const WinePrinter&) = delete;
  WinePrinter& operator=(const WinePrinter&) = delete;

  // Empty when the printer is ready; else why it is not.
  const std::string& Error() const { return error_; }
  const TempFolder& Folder() const { return folder_; }

  // What reached the printer's port: PostScript.
  std::string Output() const {
    // A file that does not exist yet reads as an empty string, not as an error.
    std::ifstream in(std::filesystem::path(output_), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // The printed pages' texts, from the glyph names Wine's driver shows one by
  // one: letters and digits, spaces and other characters dropped.
  std::vector<std::string> PrintedPages() const {
    // Kept in a local because the regex iterators point into it for the whole loop.
    const std::string postScript = Output();
    static const char* const kDigits[] = {"zero", "one", "two",   "three", "four",
                                          "five", "six", "seven", "eight", "nine"};
    std::vector<std::string> pages;
    // Group 1 marks the start of a page, group 2 holds a glyph's name. The blank after the colon
    // is part of the match, and "%%Pages:" does not fit.
    const std::regex token(R"((%%Page: )|/([A-Za-z]+) glyphshow)");
    for (auto it = std::sregex_iterator(postScript.begin(), postScript.end(), token);
         it != std::sregex_iterator(); ++it) {
      // A page without text still gets its entry, an empty one.
      if ((*it)[1].matched) {
        pages.emplace_back();
        continue;
      }
      if (pages.empty()) continue;
      const std::string name = (*it)[2];
      // One-letter names are the letters themselves. The names p, H, five, comma and eight give
      // "pH58": the comma matches no digit name and is dropped.
      if (name.size() == 1) {
        pages.back() += name;
      } else {
        for (int d = 0; d < 10; ++d)
          if (name == kDigits[d]) pages.back() += static_cast<char>('0' + d);
      }
    }
    return pages;
  }

 private:
  static constexpr wchar_t kDriver[] = L"R10 Teste PostScript";
  static constexpr wchar_t kPort[] = L"LPT1:";
  static constexpr wchar_t kSpooler[] = L"Software\\Wine\\Printing\\Spooler";
  // A plain A4 PostScript printer for Wine's driver.
  static constexpr char kPpd[] = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "R10TESTE.PPD"
*Manufacturer: "R10"
*Product: "(R10 Teste)"
*ModelName: "R10 Teste"
*ShortNickName: "R10 Teste"
*NickName: "R10 Teste"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*DefaultResolution: 300dpi
*OpenUI *PageSize: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "12 12 583 830"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*LandscapeOrientation: Plus90
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
*Font Helvetica: Standard "(001.006S)" Standard ROM
)PPD";

  // Members are destroyed after the destructor's body, so the folder with the PPD and the output
  // is still there while printer and driver are removed.
  TempFolder folder_;
  std::wstring output_;
  std::wstring previousDefault_;
  bool portSet_ = false;
  std::string error_;
};

}  // namespace r10::test
