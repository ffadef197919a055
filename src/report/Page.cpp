/*
 * Puts the total page count into texts that wait for it, then measures and places them again,
 * because their width depends on its digits.
 */
#include "report/Page.h"

namespace r10::report {

void ResolvePageCount(TextOp& text, int pageCount) {
  if (!text.PageCountPending) return;
  const std::string count = std::to_string(pageCount);
  // The search resumes behind the inserted digits, so each mark is replaced once.
  for (std::size_t at = text.Text.find(kPageCountMark); at != std::string::npos;
       at = text.Text.find(kPageCountMark, at + count.size())) {
    text.Text.replace(at, 1, count);
  }
  text.PageCountPending = false;
  text.Width = TextWidth(text.Font, text.Text);
  switch (text.BoxAlign) {
    case Align::Left:
      text.X = text.BoxLeft;
      break;
    case Align::Right:
      text.X = text.BoxLeft + text.BoxWidth - text.Width;
      break;
    case Align::Centre:
      // A box at 1000, 5000 wide, puts a text 2000 wide at 2500.
      text.X = text.BoxLeft + (text.BoxWidth - text.Width) / 2;
      break;
  }
}

void ResolvePageCount(Page& page, int pageCount) {
  for (DrawOp& op : page.Ops) {
    if (auto* text = std::get_if<TextOp>(&op)) ResolvePageCount(*text, pageCount);
  }
}

}  // namespace r10::report
