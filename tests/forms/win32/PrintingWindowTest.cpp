// Printing from the preview on real windows to a real printer driver: a
// printer served by Wine's PostScript driver, set up by the test and gone
// after it, its port writing to a file. The user presses Ctrl+P, answers the
// system's print dialog (every page, or pages 2 to 3), and the printed
// PostScript is read back: its pages, and the texts on the first and last.
#include <windows.h>
// after windows.h
#include <winspool.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "NumberedLines.h"
#include "forms/Preview7.h"
#include "support/TempFolder.h"
#include "ui/win32/Win32Fixture.h"
#include "ui/win32/Win32Services.h"

namespace r10::forms {
namespace {

constexpr wchar_t kDriver[] = L"R10 Teste PostScript";
constexpr wchar_t kPrinter[] = L"R10 Teste";
constexpr wchar_t kPort[] = L"LPT1:";
constexpr wchar_t kSpooler[] = L"Software\\Wine\\Printing\\Spooler";

// A plain A4 PostScript printer for Wine's driver.
constexpr char kPpd[] = R"PPD(*PPD-Adobe: "4.3"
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

std::string ReadAll(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The printed pages' texts, from the glyph names Wine's driver shows one by
// one: letters and digits, spaces dropped.
std::vector<std::string> PrintedPages(const std::string& postScript) {
  static const char* const kDigits[] = {"zero", "one", "two",   "three", "four",
                                        "five", "six", "seven", "eight", "nine"};
  std::vector<std::string> pages;
  const std::regex token(R"((%%Page: )|/([A-Za-z]+) glyphshow)");
  for (auto it = std::sregex_iterator(postScript.begin(), postScript.end(), token);
       it != std::sregex_iterator(); ++it) {
    if ((*it)[1].matched) {
      pages.emplace_back();
      continue;
    }
    if (pages.empty()) continue;
    const std::string name = (*it)[2];
    if (name.size() == 1) {
      pages.back() += name;
    } else {
      for (int d = 0; d < 10; ++d)
        if (name == kDigits[d]) pages.back() += static_cast<char>('0' + d);
    }
  }
  return pages;
}

// Wine's unix name of a Windows path, for the spooler's port setting.
std::string UnixName(const std::wstring& path) {
  using Convert = char*(CDECL*)(LPCWSTR);
  const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) return {};
  char* unix = convert(path.c_str());
  std::string name = unix != nullptr ? unix : "";
  HeapFree(GetProcessHeap(), 0, unix);
  return name;
}

class PrintingWindowTest : public ui::testing::Win32Fixture {
 protected:
  void SetUp() override {
    output_ = folder_.Path().wstring() + L"\\printed.ps";
    const std::string unixOutput = UnixName(output_);
    if (unixOutput.empty()) GTEST_SKIP() << "the printer is set up through Wine's spooler";
    const std::wstring ppd = folder_.Path().wstring() + L"\\r10teste.ppd";
    std::ofstream(std::filesystem::path(ppd), std::ios::binary) << kPpd;

    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<wchar_t*>(kDriver);
    driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
    driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
    driver.pDataFile = const_cast<wchar_t*>(ppd.c_str());
    driver.pDefaultDataType = const_cast<wchar_t*>(L"RAW");
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver),
                                    APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY))
        << GetLastError();

    // The port writes to our file while the test runs.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSpooler, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const std::wstring target(unixOutput.begin(), unixOutput.end());
    RegSetValueExW(key, kPort, 0, REG_SZ, reinterpret_cast<const BYTE*>(target.c_str()),
                   static_cast<DWORD>((target.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    portSet_ = true;

    PRINTER_INFO_2W printer{};
    printer.pPrinterName = const_cast<wchar_t*>(kPrinter);
    printer.pPortName = const_cast<wchar_t*>(kPort);
    printer.pDriverName = const_cast<wchar_t*>(kDriver);
    printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
    printer.pDatatype = const_cast<wchar_t*>(L"RAW");
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
    ASSERT_NE(added, nullptr) << GetLastError();
    ClosePrinter(added);
    wchar_t previous[256] = {};
    DWORD size = 256;
    if (GetDefaultPrinterW(previous, &size)) previousDefault_ = previous;
    ASSERT_TRUE(SetDefaultPrinterW(kPrinter));
  }
  void TearDown() override {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, &access)) {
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

  // Ctrl+P in the preview, the system's dialog answered with every page,
  // with pages `from` to `to`, or (from -1) with the page shown; the printed
  // pages' texts.
  std::vector<std::string> Print(int from, int to) {
    auto& preview = app.CreateForm<TCF_Preview7>();
    preview.PrintDialog1->Collate = true;
    ui::win32::NativePrintDialogs native;
    const ui::Services saved = app.GetServices();
    ui::Services services = saved;
    services.PrintDialogs = &native;
    app.SetServices(services);
    current_ = this;
    from_ = from;
    to_ = to;
    dialogs_ = 0;
    HHOOK hook = SetWindowsHookExW(WH_CBT, AnswerPrintDialog, nullptr, GetCurrentThreadId());
    const ui::NotifyEvent shown = preview.OnShow;
    preview.OnShow = [this, &preview, shown](ui::Component& sender) {
      // Restoring the handler destroys this one: keep what it needs first.
      const ui::NotifyEvent own = shown;
      PrintingWindowTest& fixture = *this;
      TCF_Preview7& shownPreview = preview;
      shownPreview.OnShow = own;
      own(sender);
      fixture.RunInLoop([&fixture = fixture, &preview = shownPreview] { fixture.Play(preview); });
    };
    preview.Execute(pages_.report);
    UnhookWindowsHookEx(hook);
    app.SetServices(saved);
    app.FreeForm(preview);
    return PrintedPages(ReadAll(output_));
  }

  void Play(TCF_Preview7& preview) {
    Press('P', ui::ssCtrl);
    enabledAfter_ = preview.Enabled();
    Press(VK_ESCAPE);
  }

  static LRESULT CALLBACK AnswerPrintDialog(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_ACTIVATE && current_ != nullptr) {
      auto dialog = reinterpret_cast<HWND>(w);
      wchar_t name[32] = {};
      GetClassNameW(dialog, name, 32);
      if (std::wstring(name) == L"#32770" && dialog != current_->answered_) {
        current_->answered_ = dialog;
        ++current_->dialogs_;
        // The page range of the classic dialog and of the general page; no
        // clicks, which would move the focus and activate it again.
        if (current_->from_ < 0) {
          SendDlgItemMessageW(dialog, 1056, BM_SETCHECK, BST_UNCHECKED, 0);
          SendDlgItemMessageW(dialog, 1057, BM_SETCHECK, BST_CHECKED, 0);
          wchar_t label[64] = {};
          GetDlgItemTextW(dialog, 1057, label, 64);
          current_->currentLabel_ = label;
        } else if (current_->from_ > 0) {
          SendDlgItemMessageW(dialog, 1056, BM_SETCHECK, BST_UNCHECKED, 0);
          SendDlgItemMessageW(dialog, 1058, BM_SETCHECK, BST_CHECKED, 0);
          SetDlgItemInt(dialog, 1152, static_cast<UINT>(current_->from_), FALSE);
          SetDlgItemInt(dialog, 1153, static_cast<UINT>(current_->to_), FALSE);
        }
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      }
    }
    return CallNextHookEx(nullptr, code, w, l);
  }

  static inline PrintingWindowTest* current_ = nullptr;
  test::TempFolder folder_;
  std::wstring output_;
  std::wstring previousDefault_;
  bool portSet_ = false;
  int from_ = 0, to_ = 0, dialogs_ = 0;
  HWND answered_ = nullptr;
  std::wstring currentLabel_;
  bool enabledAfter_ = false;
  testing::NumberedLines pages_;
};

TEST_F(PrintingWindowTest, EveryPageReachesThePrinter) {
  const std::vector<std::string> printed = Print(0, 0);
  EXPECT_EQ(dialogs_, 1);
  ASSERT_EQ(printed.size(), static_cast<std::size_t>(testing::NumberedLines::kPages));
  EXPECT_NE(printed.front().find("Linha1Linha2"), std::string::npos) << printed.front();
  EXPECT_NE(printed.back().find("Linha450"), std::string::npos) << printed.back();
  EXPECT_TRUE(enabledAfter_) << "the preview is given back after the job";
  const std::string postScript = ReadAll(output_);
  EXPECT_NE(postScript.find("%%Title: Report"), std::string::npos);
}

TEST_F(PrintingWindowTest, PagesTwoToThree) {
  const std::vector<std::string> printed = Print(2, 3);
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed.front().rfind("Linha59", 0), 0u) << printed.front();
  EXPECT_NE(printed.back().find("Linha174"), std::string::npos) << printed.back();
  EXPECT_EQ(printed.back().find("Linha175"), std::string::npos) << printed.back();
}

TEST_F(PrintingWindowTest, ThePageShown) {
  const std::vector<std::string> printed = Print(-1, 0);
  EXPECT_EQ(currentLabel_, L"P\u00e1gina a&tual");
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed.front().rfind("Linha1Linha2", 0), 0u) << printed.front();
}

}  // namespace
}  // namespace r10::forms
