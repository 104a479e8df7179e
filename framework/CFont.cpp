#include "CFont.h"

#include "CDC.h"

#include <cstdlib>

BOOL CFont::CreateFontIndirect(const LOGFONTW* font) {
    return font ? Attach(::CreateFontIndirectW(font)) : FALSE;
}

BOOL CFont::CreatePointFont(int pointSize, LPCWSTR faceName, CDC* dc) {
    LOGFONTW font{};
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfHeight = pointSize;
    if (faceName) {
        // A face name longer than the field is cut, and the field always ends with a terminator.
        for (int i = 0; i < LF_FACESIZE - 1 && faceName[i]; ++i) {
            font.lfFaceName[i] = faceName[i];
        }
    }
    return CreatePointFontIndirect(&font, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTW* font, CDC* dc) {
    if (!font) {
        return FALSE;
    }
    HDC target = dc ? dc->GetSafeHdc() : nullptr;
    HDC screen = target ? nullptr : ::GetDC(nullptr);
    HDC measure = target ? target : screen;
    if (!measure) {
        return FALSE;
    }
    // Tenths of a point to device pixels: a point is 1/72 inch, so pixels = dpi * tenths / 720.
    POINT height{0, ::MulDiv(::GetDeviceCaps(measure, LOGPIXELSY), std::abs(font->lfHeight), 720)};
    POINT origin{0, 0};
    if (target) {
        // On a device context the height is in its logical units, whatever its mapping mode.
        ::DPtoLP(target, &height, 1);
        ::DPtoLP(target, &origin, 1);
    }
    if (screen) {
        ::ReleaseDC(nullptr, screen);
    }
    LOGFONTW copy = *font;
    // A negative height asks for the character height (without internal leading), as point sizes
    // mean.
    copy.lfHeight = -std::abs(height.y - origin.y);
    return CreateFontIndirect(&copy);
}

int CFont::GetLogFont(LOGFONTW* font) const {
    return GetObject(sizeof(LOGFONTW), font);
}
