// System metrics of the headless screen: a 1024 x 768 display at 96 dots per inch with the sizes of the
// classic look, fixed so that every layout computed from them is the same on every machine.
#include "GdiObjects.h"

extern "C" {

// Each index gives a fixed value that does not depend on any window or display state. Indexes not
// listed give 0, so a caller cannot tell an unknown index from a metric that is really zero.
int WINAPI GetSystemMetrics(int nIndex) {
    constexpr int kScreenWidth = 1024, kScreenHeight = 768;
    constexpr int kCaption = 19, kFrame = 4;
    switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
        return kScreenWidth;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return kScreenHeight;
    case SM_CYFULLSCREEN:
        // The full-screen client height leaves room for one caption: 768 - 19 = 749.
        return kScreenHeight - kCaption;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
    case SM_SWAPBUTTON:
        return 0;
    case SM_CMONITORS:
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON:
        // Scroll bar widths and heights, thumb sizes and small icons all share the value 16.
        return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
        return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER:
        return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        // kFrame is the sizing-frame width and also the double-click and drag tolerance, and the
        // maximized sizes below are built from it, so changing it moves all of these together.
        return kFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSIZE:
    case SM_CYSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return 18;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE:
        return 15;
    case SM_CYSMCAPTION:
        return 15;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CXMAXIMIZED:
        // A maximized window is one frame larger than the screen on each side, so its frame lies
        // off screen: 1024 + 2 * 4 = 1032 wide and 768 + 8 = 776 tall.
        return kScreenWidth + 2 * kFrame;
    case SM_CYMAXIMIZED:
        return kScreenHeight + 2 * kFrame;
    default:
        return 0;
    }
}

} // extern "C"
