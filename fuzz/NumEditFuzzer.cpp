// The number edit filters and shapes what is typed into it. Any run of keys,
// characters, selections, clicks, focus changes and settings must leave a
// focused edit holding a number as typing makes it (digits, minus signs, at
// most one decimal separator), with a finite value and,
// where the edit rewrote it, in the fixed format; only a paste, or a number
// too long for the fixed format, may put anything else there.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "forms/NumEdit.h"
#include "platform/FormatSettings.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/headless/HeadlessBackend.h"

namespace {

using r10::fuzz::Check;
namespace ui = r10::ui;

class NumEditForm : public ui::Form {
 public:
  explicit NumEditForm(ui::Application& app) : Form(app, "NumEditForm") {
    NumEdit1 = &Make<r10::forms::TNumEdit>("NumEdit1", this);
    Other = &Make<ui::Edit>("Other", this);
  }
  r10::forms::TNumEdit* NumEdit1;
  ui::Edit* Other;
};

constexpr char32_t kCharacters[] = {
    U'0', U'1', U'5', U'9', U',', U'.', U'-', U'+', U' ',
    U'a', U'e', 3,    8,    22,   24,   127,  U'é', 0x2212,
};
constexpr ui::VirtualKey kKeys[] = {
    ui::VkBack,   ui::VkDelete, ui::VkHome, ui::VkEnd,   ui::VkLeft,
    ui::VkRight,  ui::VkUp,     ui::VkDown, ui::VkMinus, ui::VkComma,
    ui::VkPeriod, '0',          '7',        'V',         'X',
};
constexpr ui::ShiftState kShifts[] = {ui::ssNone, ui::ssShift, ui::ssCtrl,
                                      static_cast<ui::ShiftState>(ui::ssShift | ui::ssCtrl)};
constexpr long double kValues[] = {0, -0.5L, 1234.5678L, -99999999.99L, 1e14L, 0.005L, -1e-9L, 7};

// What typing can make: digits, minus signs and at most one decimal
// separator. (A minus sign can end up behind a digit typed in front of a
// lone "-", whose value is 0; the value then ignores it, as it ignores
// anything but digits and the first separator.)
bool TypedNumber(const std::string& text, char separator) {
  bool separatorSeen = false;
  for (const char c : text) {
    if ((c >= '0' && c <= '9') || c == '-') continue;
    if (c != separator || separatorSeen) return false;
    separatorSeen = true;
  }
  return true;
}

// The fixed format a rewritten text has: an optional minus, integer digits,
// and the separator with exactly `decimals` digits when there are decimals.
bool FixedNumber(const std::string& text, char separator, int decimals) {
  std::size_t i = text.rfind('-', 0) == 0 ? 1 : 0;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    ++i;
  if (i == digits) return false;
  if (decimals == 0) return i == text.size();
  if (i == text.size() || text[i] != separator) return false;
  const std::size_t fraction = ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    ++i;
  return i == text.size() && i - fraction == static_cast<std::size_t>(decimals);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 512) return -1;
  r10::platform::LibraryFormatSettings() = r10::platform::FormatSettings{};
  ui::HeadlessBackend backend;
  ui::Application app{backend, backend.HeadlessServices()};
  ui::HeadlessUser user{app};
  auto& form = app.CreateForm<NumEditForm>();
  form.Show();
  r10::forms::TNumEdit& num = *form.NumEdit1;
  user.Focus(num);

  const char separator = r10::platform::LibraryFormatSettings().DecimalSeparator.at(0);
  // Pasted text is not filtered, and numbers of more than 20 integer digits
  // are rewritten in scientific notation: until the next rewrite of a
  // smaller number, the text need not look typed.
  bool unshaped = false;
  static const bool trace = std::getenv("R10_FUZZ_TRACE") != nullptr;
  r10::fuzz::Reader in(data, size);
  while (!in.Empty()) {
    const std::uint8_t op = in.Byte();
    const std::uint8_t arg = in.Byte();
    const bool huge = std::fabs(static_cast<double>(num.Value())) >= 1e19;
    switch (op % 8) {
      case 0: {
        const char32_t c = kCharacters[arg % std::size(kCharacters)];
        user.TypeChar(c);
        unshaped = unshaped || c == 22;
        break;
      }
      case 1: {
        const ui::VirtualKey key = kKeys[arg % std::size(kKeys)];
        const ui::ShiftState shift = kShifts[(arg >> 4) % std::size(kShifts)];
        user.PressKey(key, shift);
        unshaped = unshaped || (key == 'V' && (shift & ui::ssCtrl));
        break;
      }
      case 2:
        num.Select(static_cast<std::int8_t>(arg), static_cast<std::int8_t>(in.Byte()));
        break;
      case 3:
        user.Focus(*form.Other);
        user.Focus(num);
        unshaped = huge;
        break;
      case 4:
        num.SetDecimals(static_cast<std::uint8_t>(arg % 7));
        unshaped = huge;
        break;
      case 5:
        num.SetValue(kValues[arg % std::size(kValues)]);
        unshaped = false;
        break;
      case 6:
        user.Paste(in.Text());
        unshaped = true;
        break;
      default:
        user.ClickAt(num, static_cast<std::int8_t>(arg));
        break;
    }
    if (trace)
      std::fprintf(stderr, "op %d arg %d: [%s] sel %d+%d\n", op % 8, arg, num.Text().c_str(),
                   num.SelStart(), num.SelLength());
    Check(std::isfinite(num.Value()), "a finite value", num.Text());
    if (num.Focused() && !unshaped)
      Check(TypedNumber(num.Text(), separator), "a typed number", num.Text());
    if (num.Focused() && !unshaped && op % 8 >= 3 && op % 8 <= 5) {
      Check(FixedNumber(num.Text(), separator, num.Decimals()), "a rewritten number", num.Text());
    }
    Check(num.SelStart() >= 0 && num.SelStart() + num.SelLength() <= num.TextLength(),
          "the selection lies in the text", num.Text());
  }
  user.Focus(*form.Other);
  Check(!num.DisplayText().empty(), "an unfocused edit shows its number");
  return 0;
}
