// The pictures of the speed buttons, drawn here rather than loaded: a page
// under a magnifier for "B_Visualiza", a printer for "B_Imprime", an open
// door for "B_Sair", a tick for "B_OK", a cross for "B_Cancela", a
// magnifier for "B_Localiza", ticked, empty and mixed boxes for the
// selection buttons, arrows for the page buttons ("PrimeiraPagina",
// "PaginaAnterior", "ProximaPagina", "UltimaPagina"), and a plain page for
// any other name. Disabled, they are
// drawn in greys. They are designed on a 16-pixel grid and drawn at `size`
// pixels (smaller ones averaged down from the grid), so a short button still
// shows its caption under the picture.
#pragma once

#include <windows.h>

#include <string>

namespace r10::ui::win32 {

inline constexpr int kGlyphSize = 16;

void DrawGlyph(HDC dc, const std::string& name, int left, int top, int size, bool enabled);

}  // namespace r10::ui::win32
