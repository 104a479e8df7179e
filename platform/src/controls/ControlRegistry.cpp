// The registry of the standard control classes: each is registered when the library loads, so that a
// dialog template naming "Button" or "Edit" finds its class with nothing called first, and again by
// InitCommonControls(Ex) when a program has unregistered one since.
#include "Control.h"

#include <tvp/export.h>

#include <commctrl.h>

namespace tvp::controls {

// Each control's file defines the function that describes its class.
#define TVP_CONTROL_CLASS(describe) const ControlClass& describe();
TVP_CONTROL_CLASS(buttonClass)
TVP_CONTROL_CLASS(staticClass)
TVP_CONTROL_CLASS(editClass)
TVP_CONTROL_CLASS(scrollBarClass)
TVP_CONTROL_CLASS(tooltipClass)
TVP_CONTROL_CLASS(listBoxClass)
TVP_CONTROL_CLASS(comboListClass)
TVP_CONTROL_CLASS(comboBoxClass)
TVP_CONTROL_CLASS(trackbarClass)
TVP_CONTROL_CLASS(upDownClass)
TVP_CONTROL_CLASS(headerClass)
TVP_CONTROL_CLASS(listViewClass)
TVP_CONTROL_CLASS(tabClass)
#undef TVP_CONTROL_CLASS

namespace {

const ControlClass& (*const kClasses[])() = {
    &buttonClass,
    &staticClass,
    &editClass,
    &scrollBarClass,
    &tooltipClass,
    &listBoxClass,
    &comboListClass,
    &comboBoxClass,
    &trackbarClass,
    &upDownClass,
    &headerClass,
    &listViewClass,
    &tabClass,
};

void registerMissing() {
    for (auto describe : kClasses) {
        const ControlClass& c = describe();
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        if (GetClassInfoExW(nullptr, c.name, &wc)) {
            continue;
        }
        wc.style = c.style | CS_GLOBALCLASS;
        wc.lpfnWndProc = c.proc;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = c.background;
        wc.lpszClassName = c.name;
        RegisterClassExW(&wc);
    }
}

// Registers the classes as the library loads.
const bool kRegistered = (registerMissing(), true);

} // namespace

} // namespace tvp::controls

extern "C" {

void WINAPI InitCommonControls(void) {
    tvp::controls::registerMissing();
}

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
    if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    tvp::controls::registerMissing();
    return TRUE;
}

} // extern "C"
