/*
 * Carries the toolkit's requests to the Windows calls for boxes, sound, cursor, clipboard and
 * printing, and turns the answers back into the core's types. Text crosses as UTF-8 on the core's
 * side and UTF-16 on the system's. Boxes and the print dialog take their owner from DialogOwner,
 * while the clipboard is opened for the application window. The print dialog is the longest path:
 * the request is filled from the PrintDialog, shown, read back only when confirmed, and its global
 * memory freed either way.
 */
#include "ui/win32/Win32Services.h"

#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ApplicationWindow.h"
#include "platform/Text.h"
#include "ui/Dialogs.h"

namespace r10::ui::win32 {
namespace {

// Kept because Windows asks for the cursor again as the mouse moves; a shape that was only set
// once would be lost at the next move.
Cursor currentCursor = Cursor::Default;

// wchar_t is 16 bits on Windows, so the UTF-16 units copy one for one, surrogate pairs included.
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
  // GetActiveWindow sees only the calling thread's windows, so from a thread without one the
  // application window is the owner.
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
  // Another program may be holding the clipboard; that reads as empty text, just like a clipboard
  // without text.
  if (!OpenClipboard(static_cast<HWND>(platform::EnsureApplicationWindow()))) return {};
  std::string text;
  // The handle stays the clipboard's: it is locked and unlocked here but not freed, and the text
  // is copied out before the clipboard closes.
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
  // Emptying also makes the application window the clipboard's owner, and it drops the other
  // formats of the old content, which would otherwise stay beside the new text.
  EmptyClipboard();
  // The terminating null is part of the data: "abc" takes (3 + 1) * 2 = 8 bytes.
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

namespace {

// A copy of the system's printer settings in memory the dialog may own.
HGLOBAL GlobalCopy(const std::vector<unsigned char>& bytes) {
  // No saved settings give a null handle, and PrintDlgW then starts from the default printer.
  if (bytes.empty()) return nullptr;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (memory == nullptr) return nullptr;
  if (void* target = GlobalLock(memory)) {
    std::memcpy(target, bytes.data(), bytes.size());
    GlobalUnlock(memory);
    return memory;
  }
  GlobalFree(memory);
  return nullptr;
}

// Asks for the file a print to file goes to; false when the user cancels.
bool AskFileName(PrintDialog& dialog, HWND owner) {
  // A name already chosen goes before the default one.
  std::wstring start = Wide(dialog.FileName.empty() ? dialog.DefaultFileName : dialog.FileName);
  std::vector<wchar_t> name(32768, L'\0');
  // Cut to 32767 units at most, so the zero-filled buffer keeps a null at its end.
  start.resize(std::min(start.size(), name.size() - 1));
  std::copy(start.begin(), start.end(), name.begin());
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  // The filter is a list of label and pattern pairs that ends with two nulls; the literal's own
  // terminator is the second.
  request.lpstrFilter = L"PDF (*.pdf)\0*.pdf\0";
  request.lpstrFile = name.data();
  request.nMaxFile = static_cast<DWORD>(name.size());
  request.lpstrDefExt = L"pdf";
  // OFN_NOCHANGEDIR keeps the process's current directory where it was, since browsing would
  // otherwise move it and change what relative paths mean.
  request.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  if (GetSaveFileNameW(&request) == 0) return false;
  dialog.FileName = platform::Utf16ToUtf8(reinterpret_cast<const char16_t*>(name.data()));
  return true;
}

}  // namespace

namespace {

// The classic dialog's "Selection" choice stands for the page shown: the
// newer dialog's own "current page" is not answered everywhere (Wine's gives
// no page range back at all).
UINT_PTR CALLBACK PrintHook(HWND dialog, UINT message, WPARAM, LPARAM) {
  // rad2 is the "Selection" button of the common print dialog. Returning 0 leaves each message to
  // the dialog's own handling.
  if (message == WM_INITDIALOG) SetDlgItemTextW(dialog, rad2, L"Página a&tual");
  return 0;
}

}  // namespace

bool NativePrintDialogs::Execute(PrintDialog& dialog) {
  PRINTDLGW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = static_cast<HWND>(DialogOwner());
  // With this flag the dialog puts copies and collation in the device mode, which is why they are
  // read from there after it closes.
  request.Flags = PD_USEDEVMODECOPIESANDCOLLATE;
  if (!dialog.AllowPageNums()) request.Flags |= PD_NOPAGENUMS;
  if (dialog.Range == PrintRange::PageNums && dialog.AllowPageNums()) request.Flags |= PD_PAGENUMS;
  if (dialog.AllowCurrentPage()) {
    request.Flags |= PD_ENABLEPRINTHOOK;
    request.lpfnPrintHook = PrintHook;
    if (dialog.Range == PrintRange::CurrentPage) request.Flags |= PD_SELECTION;
  } else {
    request.Flags |= PD_NOSELECTION;
  }
  if (!dialog.AllowPrintToFile()) request.Flags |= PD_DISABLEPRINTTOFILE;
  if (dialog.Collate) request.Flags |= PD_COLLATE;
  request.nMinPage = static_cast<WORD>(std::clamp(dialog.MinPage, 1, 0xFFFF));
  // Zero or less leaves the limit at 65535. A larger value such as 70000 is held there too, where
  // the cast alone would wrap it to 4464.
  request.nMaxPage =
      static_cast<WORD>(dialog.MaxPage > 0 ? std::min(dialog.MaxPage, 0xFFFF) : 0xFFFF);
  request.nFromPage = static_cast<WORD>(std::clamp(dialog.FromPage, 0, 0xFFFF));
  request.nToPage = static_cast<WORD>(std::clamp(dialog.ToPage, 0, 0xFFFF));
  request.nCopies = static_cast<WORD>(std::clamp(dialog.Copies, 1, 0xFFFF));
  // The dialog may replace this handle when the user picks another printer, so from here on only
  // the one in the request counts.
  request.hDevMode = GlobalCopy(dialog.PrinterSettings);
  // Without a printer Windows tells the user itself and the dialog counts as
  // cancelled.
  bool confirmed = PrintDlgW(&request) != 0;
  if (confirmed) {
    PrintRange chosen = PrintRange::All;
    if ((request.Flags & PD_PAGENUMS) != 0) {
      chosen = PrintRange::PageNums;
      dialog.FromPage = request.nFromPage;
      dialog.ToPage = request.nToPage;
    } else if ((request.Flags & PD_SELECTION) != 0) {
      chosen = PrintRange::CurrentPage;
    }
    // These are the fallback; the device mode overrides each value whose bit in dmFields says it
    // is filled in.
    int copies = request.nCopies;
    bool collate = (request.Flags & PD_COLLATE) != 0;
    if (request.hDevMode != nullptr) {
      if (const auto* mode = static_cast<const DEVMODEW*>(GlobalLock(request.hDevMode))) {
        if ((mode->dmFields & DM_COPIES) != 0) copies = mode->dmCopies;
        if ((mode->dmFields & DM_COLLATE) != 0) collate = mode->dmCollate == DMCOLLATE_TRUE;
        const auto* bytes = reinterpret_cast<const unsigned char*>(mode);
        // The driver's private data follows the public structure, and both are kept, so the next
        // call can offer the same settings again.
        dialog.PrinterSettings.assign(bytes, bytes + mode->dmSize + mode->dmDriverExtra);
        GlobalUnlock(request.hDevMode);
      }
    }
    if (request.hDevNames != nullptr) {
      if (const auto* names = static_cast<const DEVNAMES*>(GlobalLock(request.hDevNames))) {
        // The offset counts characters from the start of the structure, not bytes, hence the cast
        // before the addition.
        const auto* device = reinterpret_cast<const char16_t*>(names) + names->wDeviceOffset;
        dialog.PrinterName = platform::Utf16ToUtf8(device);
        GlobalUnlock(request.hDevNames);
      }
    }
    dialog.Range = chosen;
    dialog.Copies = copies > 0 ? copies : 1;
    dialog.Collate = collate;
    dialog.PrintToFile = (request.Flags & PD_PRINTTOFILE) != 0 && dialog.AllowPrintToFile();
    // Cancelling the file name cancels the print as a whole.
    if (dialog.PrintToFile) confirmed = AskFileName(dialog, request.hwndOwner);
  }
  // Freed after a cancel as well: the copy made for the request is still there then.
  if (request.hDevMode != nullptr) GlobalFree(request.hDevMode);
  if (request.hDevNames != nullptr) GlobalFree(request.hDevNames);
  return confirmed;
}

}  // namespace r10::ui::win32
