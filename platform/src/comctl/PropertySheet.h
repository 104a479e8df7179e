// The property sheet's records: pages made by CreatePropertySheetPageW, and the templates they carry.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

struct _PSP {
    // The program's record, copied whole (dwSize bytes): the page's dialog gets this copy.
    std::vector<BYTE> record;
    // The page's dialog template, rewritten as a child dialog without caption or frame.
    std::vector<BYTE> dialog;
    std::u16string title;
    SIZE size{0, 0}; // the template's size in pixels, in its own font
    HWND hwnd{nullptr};
    bool inSheet{false};

    PROPSHEETPAGEW* psp() { return reinterpret_cast<PROPSHEETPAGEW*>(record.data()); }
};

namespace tvp::comctl {

// Whether the handle is a page that exists.
bool livePage(HPROPSHEETPAGE page);
// Lets a page go: its callback hears PSPCB_RELEASE, its parent count goes down, the record is freed.
void releasePage(HPROPSHEETPAGE page);
// The page's dialog, made as a child of the sheet (hidden), or null when the page's callback refused
// or the dialog could not be made.
HWND createPageDialog(HPROPSHEETPAGE page, HWND sheet);

} // namespace tvp::comctl
