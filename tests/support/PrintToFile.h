// Answers a print to file as the user does, on the system's own dialogs of
// this thread: in the print dialog "Print to file" ticked and OK; in the save
// dialog that follows, what it proposes noted, then a name typed and Save,
// or Cancel when there is no name to type.
#pragma once

#include <windows.h>
// after windows.h
#include <commdlg.h>
#include <dlgs.h>

#include <string>
#include <utility>
#include <vector>

namespace r10::test {

class PrintToFile {
 public:
  explicit PrintToFile(std::wstring fileName) : fileName_(std::move(fileName)) {
    current_ = this;
    hook_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
  }
  ~PrintToFile() {
    UnhookWindowsHookEx(hook_);
    current_ = nullptr;
  }
  PrintToFile(const PrintToFile&) = delete;
  PrintToFile& operator=(const PrintToFile&) = delete;

  // The system's print dialog and its save dialog; anything else of the
  // dialog class (a message box) is not theirs.
  static bool IsPrintDialog(HWND dialog) {
    return GetDlgItem(dialog, rad1) != nullptr;  // its "All"
  }
  static HWND FileNameField(HWND dialog) {
    // A combo box on Windows, an edit under Wine.
    HWND field = GetDlgItem(dialog, cmb13);
    return field != nullptr ? field : GetDlgItem(dialog, edt1);
  }

  int PrintDialogs = 0;
  int SaveDialogs = 0;
  std::wstring ProposedName;
  std::wstring ProposedFolder;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_ACTIVATE && current_ != nullptr) current_->Answer(reinterpret_cast<HWND>(w));
    return CallNextHookEx(nullptr, code, w, l);
  }
  void Answer(HWND dialog) {
    wchar_t name[32] = {};
    GetClassNameW(dialog, name, 32);
    if (std::wstring(name) != L"#32770") return;
    for (HWND seen : answered_)
      if (seen == dialog) return;
    answered_.push_back(dialog);
    // No clicks, which would move the focus and activate the dialog again.
    if (IsPrintDialog(dialog)) {
      ++PrintDialogs;
      SendDlgItemMessageW(dialog, chx1, BM_SETCHECK, BST_CHECKED, 0);
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      return;
    }
    HWND field = FileNameField(dialog);
    if (field == nullptr) return;
    ++SaveDialogs;
    wchar_t text[MAX_PATH] = {};
    GetWindowTextW(field, text, MAX_PATH);
    ProposedName = text;
    wchar_t folder[MAX_PATH] = {};
    SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
    ProposedFolder = folder;
    if (fileName_.empty()) {
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    } else {
      SetWindowTextW(field, fileName_.c_str());
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
  }

  static inline PrintToFile* current_ = nullptr;
  std::wstring fileName_;
  HHOOK hook_ = nullptr;
  std::vector<HWND> answered_;
};

}  // namespace r10::test
