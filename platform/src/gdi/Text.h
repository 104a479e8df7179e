// Drawing and measuring one line of text: what TextOutW, ExtTextOutW, DrawTextW and DrawStateW share.
#pragma once

#include "Fonts.h"
#include "GdiObjects.h"

#include <string>
#include <vector>

namespace tvp::gdi {

// The code point that starts at unit i (a surrogate standing alone is itself), and how many units it
// takes.
char32_t codePointAt(const char16_t* s, size_t n, size_t i, size_t& units);

// The advance of every UTF-16 unit: a surrogate pair's advance is on its first unit, its second has 0.
std::vector<int> unitAdvances(RealFont& font, const char16_t* s, size_t n);

struct TextLine {
    int x{0}; // logical reference point
    int y{0};
    UINT align{TA_LEFT | TA_TOP};
    const char16_t* text{nullptr};
    size_t count{0};
    const int* dx{nullptr};          // per-unit advances instead of the font's, or null
    const RECT* clip{nullptr};       // logical rectangle the text keeps to, or null
    const RECT* opaque{nullptr};     // logical rectangle filled with the background colour first, or null
    bool cellBackground{false};      // the text's cell filled with the background colour
    const std::vector<bool>* marks{nullptr}; // units underlined as keyboard mnemonics, or null
    bool glyphs{true};               // false: only the marks are drawn
};

// Draws the line (or adds its outlines to the context's open path) and answers its width.
int drawTextLine(DeviceContext* dc, RealFont& font, const TextLine& line);

} // namespace tvp::gdi
