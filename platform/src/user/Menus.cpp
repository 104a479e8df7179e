// Menu bars as the window core sees them.
#include "MenuHooks.h"

namespace tvp::user {

HMENU menuBarOf(HWND window) {
    return nullptr;
}

int menuBarHeight(HWND window) {
    return 0;
}

void drawMenuBar(HWND window, HDC dc, const RECT& bar) {}

bool defMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return false;
}

void windowDestroyed(HWND window) {}

} // namespace tvp::user
