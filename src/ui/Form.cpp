/*
 * Runs a form's life on screen: showing and hiding it, its modal state, its focus and its keyboard
 * input. Show marks the form as showing before it calls the backend and the show event, then gives
 * a control the first focus. FocusControl is the single place where the focus chain moves;
 * activeControl_ is the control asked for, while focused_ trails it as exit and enter events run.
 * In a modal showing, Close only sets a result, and the backend's loop learns from ModalDone
 * whether it ends the showing. Keys are offered to menus, accelerators and Tab before the active
 * control gets them.
 */
#include "ui/Form.h"

#include <exception>
#include <vector>

#include "platform/Error.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/Menu.h"

namespace r10::ui {
namespace {

// The enabled, visible speed button whose caption's accelerator is `key`.
SpeedButton* FindAccelerator(const WinControl& parent, VirtualKey key) {
  for (Control* child : parent.Children()) {
    if (auto* button = dynamic_cast<SpeedButton*>(child)) {
      if (button->Accelerator() == static_cast<char>(key) && button->VisibleInForm() &&
          button->EnabledInForm()) {
        return button;
      }
    } else if (auto* windowed = dynamic_cast<WinControl*>(child)) {
      // Buttons sit at any depth, so the search goes down into each windowed child before its next
      // sibling; the first match wins.
      if (SpeedButton* found = FindAccelerator(*windowed, key)) return found;
    }
  }
  return nullptr;
}

// Lists a container before its own children, so the flat list reads in the order Tab walks.
void CollectTabOrder(const WinControl& parent, std::vector<WinControl*>& list) {
  for (WinControl* child : parent.TabList()) {
    list.push_back(child);
    CollectTabOrder(*child, list);
  }
}

}  // namespace

Form::Form(Application& app, std::string name) : WinControl(std::move(name)), app_(app) {
  SetVisible(false);
  // focused_ is never null: the form itself stands for "no control", which FocusControl relies on
  // when it walks up.
  focused_ = this;
}

Form::~Form() {
  // created_ is still false when a derived constructor threw, so a form that never had its
  // creation event gets no destruction event.
  if (OnDestroy && created_) {
    // A destruction event must not throw out of a destructor.
    try {
      OnDestroy(*this);
    } catch (...) {
    }
  }
  if (showing_) app_.FormHidden(*this);
  app_.GetBackend().DestroyForm(*this);
  // Controls go while this is still a whole form: they tell it they leave.
  DestroyComponents();
}

void Form::AfterConstruction() {
  // Set before the event, so a form whose creation handler throws still gets its destruction
  // event.
  created_ = true;
  if (OnCreate) OnCreate(*this);
}

void Form::SetBorderStyle(FormBorderStyle style) {
  borderStyle_ = style;
  Changed(Property::Window);
}

void Form::SetBorderIcons(unsigned icons) {
  borderIcons_ = icons;
  Changed(Property::Window);
}

void Form::SetPosition(FormPosition position) {
  position_ = position;
  Changed(Property::Bounds);
}

void Form::SetWindowState(WindowState state) {
  windowState_ = state;
  Changed(Property::Bounds);
}

void Form::SetActiveControl(WinControl* control) {
  if (control != nullptr && !control->CanFocus()) {
    throw Error("Cannot focus a disabled or invisible window");
  }
  FocusControl(control);
}

// Moving from A in panel P to B in panel Q exits A and P, then enters Q and B. While the form is
// not showing, the wish is only recorded for Show.
void Form::FocusControl(WinControl* control) {
  activeControl_ = control;
  if (!showing_) return;
  // A handler that moves the focus calls this method again and raises the serial; the outer call
  // sees the difference and stops.
  const unsigned serial = ++focusSerial_;
  WinControl* target = control != nullptr ? control : this;
  app_.GetBackend().FocusChanged(*this, control);
  while (focused_ != this && !focused_->Contains(target)) {
    WinControl* leaving = focused_;
    leaving->DoExit();
    // An exit handler that moved the focus has decided where it is.
    if (serial != focusSerial_) return;
    focused_ = leaving->Parent() != nullptr ? leaving->Parent() : this;
  }
  std::vector<WinControl*> path;
  // Collected from the target upwards, then walked in reverse so that containers are entered
  // before what they hold.
  for (WinControl* c = target; c != focused_ && c != nullptr; c = c->Parent())
    path.push_back(c);
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    // Recorded before the enter event, so if the handler moves the focus on, this control gets its
    // exit event.
    focused_ = *it;
    (*it)->DoEnter();
    if (serial != focusSerial_) return;
  }
}

void Form::ControlDestroyed(WinControl& control) {
  // Contains also catches a focused control deeper inside the one going away, so neither pointer
  // is left dangling.
  if (activeControl_ != nullptr && control.Contains(activeControl_)) activeControl_ = nullptr;
  if (control.Contains(focused_)) focused_ = this;
}

WinControl* Form::FindNextControl(WinControl* current, bool forward, bool checkTabStop) const {
  std::vector<WinControl*> list;
  CollectTabOrder(*this, list);
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  int start = -1;
  for (int i = 0; i < count; ++i) {
    if (list[i] == current) start = i;
  }
  // An unknown or null current starts one step outside the list: of three controls, forward starts
  // at 2 and tries 0 first, backward starts at 0 and tries 2 first.
  if (start < 0) start = forward ? count - 1 : 0;
  int i = start;
  do {
    i = forward ? (i + 1) % count : (i + count - 1) % count;
    WinControl* candidate = list[i];
    // The starting control is tested last, after a full round, so it may be returned itself when
    // no other qualifies.
    if (candidate->CanFocus() && (!checkTabStop || candidate->TabStop())) return candidate;
  } while (i != start);
  return nullptr;
}

void Form::SelectNext(WinControl* current, bool forward, bool checkTabStop) {
  if (WinControl* next = FindNextControl(current, forward, checkTabStop)) next->SetFocus();
}

void Form::Show() {
  if (showing_) return;
  SetVisible(true);
  // Must precede the events below: FocusControl does nothing but record while this is false.
  showing_ = true;
  app_.GetBackend().ShowForm(*this);
  app_.FormShown(*this);
  // As the platform's forms do, an error of the show event goes to the
  // application's error handling and the form stays on screen.
  if (OnShow) {
    try {
      OnShow(*this);
    } catch (...) {
      app_.HandleException(std::current_exception());
    }
  }
  // The show event may have hidden the form or moved the focus already; its choice stands.
  if (!showing_ || focused_ != this) return;
  WinControl* first = activeControl_;
  if (first == nullptr || !first->CanFocus()) first = FindNextControl(nullptr, true, true);
  if (first == nullptr) return;
  // The first focus comes from the window system, as an event: its errors
  // too go to the error handling, with the form on screen.
  try {
    FocusControl(first);
  } catch (...) {
    app_.HandleException(std::current_exception());
  }
}

void Form::Hide() {
  if (!showing_) return;
  // Cleared first, so a nested Hide from a handler returns at once.
  showing_ = false;
  SetVisible(false);
  app_.GetBackend().HideForm(*this);
  app_.FormHidden(*this);
  if (OnHide) OnHide(*this);
}

ModalResult Form::ShowModal() {
  if (showing_ || modal_) throw Error("Cannot make a visible window modal");
  modalResult_ = ModalResult::None;
  // Set before Show, so a Close from the show event becomes a Cancel result instead of hiding the
  // form here. The result is cleared earlier for the same reason: one set while showing must
  // survive.
  modal_ = true;
  try {
    Show();
    app_.GetBackend().RunModal(*this);
  } catch (...) {
    // The modal state ends before Hide, so a hide handler already sees an ordinary form.
    modal_ = false;
    Hide();
    throw;
  }
  modal_ = false;
  Hide();
  return modalResult_;
}

bool Form::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(*this, canClose);
  return canClose;
}

bool Form::ModalDone() {
  if (modalResult_ == ModalResult::None) return false;
  if (!CloseQuery()) {
    modalResult_ = ModalResult::None;
    return false;
  }
  // Any action but None ends the showing; ShowModal does the hiding once the loop returns.
  CloseAction action = CloseAction::Hide;
  if (OnClose) OnClose(*this, action);
  if (action == CloseAction::None) {
    modalResult_ = ModalResult::None;
    return false;
  }
  return true;
}

void Form::Close() {
  if (modal_) {
    // The close-query and close events are not run here but in ModalDone, so each closing asks
    // them once.
    modalResult_ = ModalResult::Cancel;
    return;
  }
  if (!CloseQuery()) return;
  CloseAction action = CloseAction::Hide;
  if (OnClose) OnClose(*this, action);
  if (action == CloseAction::Hide) Hide();
  if (action == CloseAction::Free) Release();
}

void Form::Release() {
  app_.ReleaseForm(*this);
}

bool Form::UserKeyDown(VirtualKey key, ShiftState shift) {
  WinControl* target = activeControl_ != nullptr ? activeControl_ : this;
  const ShortCut pressed{key, KeyModifiers(shift)};
  // Goes from the target outwards, so the innermost menu with the shortcut wins.
  for (Control* c = target; c != nullptr; c = c->Parent()) {
    PopupMenu* menu = c->GetPopupMenu();
    if (menu == nullptr) continue;
    if (MenuItem* item = menu->FindShortCut(pressed)) {
      item->Click();
      return true;
    }
  }
  // Alt must be the only modifier. The codes of these keys equal the ASCII capitals and digits,
  // which lets FindAccelerator compare them with the caption's letter.
  if (KeyModifiers(shift) == ssAlt && ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) {
    if (SpeedButton* button = FindAccelerator(*this, key)) {
      button->UserClick();
      return true;
    }
  }
  if (key == VkTab && (shift & (ssCtrl | ssAlt)) == 0 && !target->WantsTab()) {
    SelectNext(activeControl_, (shift & ssShift) == 0, true);
    return true;
  }
  // When the form itself is the target, KeyDown below brings it the key, so it is not previewed as
  // well.
  if (keyPreview_ && target != this && OnKeyDown) {
    OnKeyDown(*this, key, shift);
    if (key == 0) return false;
  }
  target->KeyDown(key, shift);
  return false;
}

void Form::UserKeyPress(Char key) {
  WinControl* target = activeControl_ != nullptr ? activeControl_ : this;
  if (keyPreview_ && target != this && OnKeyPress) {
    OnKeyPress(*this, key);
    if (key == 0) return;
    // The form's handler may have moved the focus; the character still goes
    // to the control it was typed into.
  }
  target->KeyPress(key);
}

}  // namespace r10::ui
