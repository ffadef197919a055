#include "ui/win32/Win32Services.h"

#include <windows.h>

#include <commdlg.h>

#include "platform/ApplicationWindow.h"
#include "platform/Text.h"
#include "ui/Dialogs.h"

namespace r10::ui::win32 {
namespace {

Cursor currentCursor = Cursor::Default;

std::wstring Wide(const std::string& text) {
  const std::u16string wide = platform::Utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

UINT IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return MB_ICONWARNING;
    case MessageKind::Information:
      return MB_ICONINFORMATION;
    case MessageKind::Error:
      return MB_ICONERROR;
    case MessageKind::Confirmation:
      return MB_ICONQUESTION;
  }
  return 0;
}

UINT ButtonsOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OK:
      return MB_OK;
    case MessageButtons::OKCancel:
      return MB_OKCANCEL;
    case MessageButtons::YesNo:
      return MB_YESNO;
    case MessageButtons::YesNoCancel:
      return MB_YESNOCANCEL;
  }
  return MB_OK;
}

ModalResult ResultOf(int answer) {
  switch (answer) {
    case IDOK:
      return ModalResult::OK;
    case IDCANCEL:
      return ModalResult::Cancel;
    case IDYES:
      return ModalResult::Yes;
    case IDNO:
      return ModalResult::No;
    case IDABORT:
      return ModalResult::Abort;
    case IDRETRY:
      return ModalResult::Retry;
    case IDIGNORE:
      return ModalResult::Ignore;
    default:
      return ModalResult::None;
  }
}

}  // namespace

void* DialogOwner() {
  HWND active = GetActiveWindow();
  if (active != nullptr && IsWindowVisible(active)) return active;
  return platform::EnsureApplicationWindow();
}

ModalResult NativeMessageBoxes::Show(const MessageBoxRequest& request) {
  const std::wstring text = Wide(request.Text);
  const std::wstring caption = Wide(request.Caption);
  const int answer = MessageBoxW(static_cast<HWND>(DialogOwner()), text.c_str(), caption.c_str(),
                                 IconOf(request.Kind) | ButtonsOf(request.Buttons) | MB_TASKMODAL);
  // A box that could not be shown answers as a cancel: nothing is done.
  return answer == 0 ? ModalResult::Cancel : ResultOf(answer);
}

void SystemBeeper::Beep() {
  MessageBeep(MB_OK);
}

void NativeCursors::SetCursor(Cursor cursor) {
  currentCursor = cursor;
  ::SetCursor(LoadCursorW(nullptr, cursor == Cursor::HourGlass ? IDC_WAIT : IDC_ARROW));
}

Cursor CurrentCursor() {
  return currentCursor;
}

std::string NativeClipboard::Text() const {
  if (!OpenClipboard(static_cast<HWND>(platform::EnsureApplicationWindow()))) return {};
  std::string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const char16_t*>(GlobalLock(data))) {
      text = platform::Utf16ToUtf8(chars);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void NativeClipboard::SetText(const std::string& text) {
  const std::u16string wide = platform::Utf8ToUtf16(text);
  if (!OpenClipboard(static_cast<HWND>(platform::EnsureApplicationWindow()))) return;
  EmptyClipboard();
  const std::size_t bytes = (wide.size() + 1) * sizeof(char16_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (auto* chars = static_cast<char16_t*>(GlobalLock(memory))) {
      std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, chars);
      GlobalUnlock(memory);
      // The clipboard owns the memory once it took it.
      if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

bool NativePrintDialogs::Execute(PrintDialog& dialog) {
  PRINTDLGW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = static_cast<HWND>(DialogOwner());
  request.Flags = PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
  if (!dialog.AllowPageNums()) request.Flags |= PD_NOPAGENUMS;
  if (dialog.Range == PrintRange::PageNums && dialog.AllowPageNums()) request.Flags |= PD_PAGENUMS;
  request.nMinPage = static_cast<WORD>(dialog.MinPage);
  request.nMaxPage = static_cast<WORD>(dialog.MaxPage > 0 ? dialog.MaxPage : 0xFFFF);
  request.nFromPage = static_cast<WORD>(dialog.FromPage);
  request.nToPage = static_cast<WORD>(dialog.ToPage);
  request.nCopies = static_cast<WORD>(dialog.Copies > 0 ? dialog.Copies : 1);
  // Without a printer Windows tells the user itself and the dialog counts as
  // cancelled.
  const bool confirmed = PrintDlgW(&request) != 0;
  if (confirmed) {
    dialog.Range = (request.Flags & PD_PAGENUMS) != 0 ? PrintRange::PageNums : PrintRange::All;
    dialog.FromPage = request.nFromPage;
    dialog.ToPage = request.nToPage;
    int copies = request.nCopies;
    if (request.hDevMode != nullptr) {
      if (const auto* mode = static_cast<const DEVMODEW*>(GlobalLock(request.hDevMode))) {
        if ((mode->dmFields & DM_COPIES) != 0) copies = mode->dmCopies;
        GlobalUnlock(request.hDevMode);
      }
    }
    dialog.Copies = copies > 0 ? copies : 1;
  }
  if (request.hDevMode != nullptr) GlobalFree(request.hDevMode);
  if (request.hDevNames != nullptr) GlobalFree(request.hDevNames);
  return confirmed;
}

}  // namespace r10::ui::win32
