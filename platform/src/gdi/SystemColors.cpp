// System colours: the classic grey scheme, which tests and hosts may change with SetSysColors.
#include "GdiObjects.h"

namespace tvp::gdi {

namespace {

// The classic grey scheme, by COLOR_* index. Brushes from GetSysColorBrush and the COLOR_* + 1 brush
// values follow the table as it changes.
COLORREF g_sysColors[COLOR_MENUBAR + 1] = {
    RGB(192, 192, 192), // COLOR_SCROLLBAR
    RGB(0, 128, 128),   // COLOR_BACKGROUND (desktop)
    RGB(0, 0, 128),     // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(192, 192, 192), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(0, 0, 128),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE, COLOR_3DFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW, COLOR_3DSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(192, 192, 192), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT, COLOR_3DHILIGHT
    RGB(0, 0, 0),       // COLOR_3DDKSHADOW
    RGB(223, 223, 223), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(192, 192, 192), // (25, unused)
    RGB(0, 0, 255),     // COLOR_HOTLIGHT
    RGB(16, 132, 208),  // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128),     // COLOR_MENUHILIGHT
    RGB(192, 192, 192), // COLOR_MENUBAR
};

} // namespace

COLORREF sysColor(int index) {
    return index >= 0 && index <= COLOR_MENUBAR ? g_sysColors[index] : 0;
}

} // namespace tvp::gdi

using namespace tvp::gdi;

extern "C" {

DWORD WINAPI GetSysColor(int nIndex) {
    return sysColor(nIndex);
}

BOOL WINAPI SetSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues) {
    if (cElements < 0 || (cElements > 0 && (!lpaElements || !lpaRgbValues))) {
        return FALSE;
    }
    for (int i = 0; i < cElements; ++i) {
        if (lpaElements[i] >= 0 && lpaElements[i] <= COLOR_MENUBAR) {
            g_sysColors[lpaElements[i]] = lpaRgbValues[i] & 0xFFFFFF;
        }
    }
    // Every top-level window hears of the change, and everything is drawn again in the new colours.
    SendMessageW(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
    RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
}

} // extern "C"
