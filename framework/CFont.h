// Fonts, made from a LOGFONTW or from a size in tenths of a point.
#pragma once

#include "CGdiObject.h"

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTW* font);
    // A font of pointSize tenths of a point (120 makes a 12-point font) in the named face.
    BOOL CreatePointFont(int pointSize, LPCWSTR faceName, CDC* dc = nullptr);
    // As CreateFontIndirect, but the LOGFONTW's lfHeight is in tenths of a point. It becomes a
    // character height in the logical units of dc, or in screen pixels (LOGPIXELSY of the screen)
    // without one. The caller's LOGFONTW is not changed.
    BOOL CreatePointFontIndirect(const LOGFONTW* font, CDC* dc = nullptr);
    int GetLogFont(LOGFONTW* font) const;
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};
