// The looks of the standard controls. A control keeps its state and behaviour in its own class and
// hands what it shows to a look, an interface per control with one implementation per visual style;
// the classic grey 3-D look is the one there is. A look draws only through the drawing layer's
// functions, so that a second look can be added beside it without touching any behaviour.
//
// The helpers here are shared by every look: 3-D frames, the focus rectangle, text in the control's
// font, disabled (embossed) text and the WM_CTLCOLOR* question to the parent.
#pragma once

#include <windows.h>

#include <string>

namespace tvp::controls {

// Selects a font into a context for the length of a scope; a null font selects the system font.
class FontScope {
public:
    FontScope(HDC dc, HFONT font)
        : m_dc(dc), m_old(SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT))) {}
    ~FontScope() { SelectObject(m_dc, m_old); }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// Asks the parent for the brush of a control through WM_CTLCOLOR* (msg), which also sets the text
// and background colours on dc. A parent that answers no brush gets the default colours: window
// colours for edits and lists, the 3-D face for the others.
HBRUSH controlBrush(HWND control, HDC dc, UINT msg);

// Draws a 3-D edge around the rectangle and shrinks it by the edge's width.
void drawFrame3D(HDC dc, RECT& r, UINT edge);
// The dotted focus frame.
void drawFocus(HDC dc, const RECT& r);
// Text in the selected font and the context's text colour, with DrawTextW's format; a disabled text
// is embossed: COLOR_3DHILIGHT one pixel right and down, COLOR_GRAYTEXT in place.
void drawText(HDC dc, std::u16string_view text, RECT r, UINT format, bool enabled);
// The rectangle DrawTextW would fill with the text (DT_CALCRECT), for centring blocks of text.
RECT measureText(HDC dc, std::u16string_view text, RECT r, UINT format);

// The visual styles there are. Every control asks for its look by this kind.
enum class LookKind { Classic };
LookKind currentLook();

} // namespace tvp::controls
