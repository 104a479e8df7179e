// Property-sheet pages: the program's record is copied with the data it carries after the documented
// fields, and the page's template is read once and kept as a child dialog's template, so that neither
// the program's record nor its template need outlive the call. A page whose template cannot be read is
// refused at once, and the program may go on with its other pages.
#include "PropertySheet.h"

#include "../user/Dialog.h"
#include "../user/DialogTemplate.h"

#include <winerror.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace tvp::comctl {

namespace {

std::unordered_set<HPROPSHEETPAGE>& pages() {
    static auto* set = new std::unordered_set<HPROPSHEETPAGE>; // lives to the end of the process
    return *set;
}

class Writer {
public:
    void word(WORD w) { bytes(&w, sizeof w); }
    void dword(DWORD d) { bytes(&d, sizeof d); }
    void shortValue(short s) { bytes(&s, sizeof s); }
    void byte(BYTE b) { m_out.push_back(b); }
    void string(const std::u16string& s) {
        bytes(s.data(), s.size() * sizeof(char16_t));
        word(0);
    }
    void name(const user::TemplateName& n) {
        if (!n.present) {
            word(0);
        } else if (n.isOrdinal) {
            word(0xFFFF);
            word(n.ordinal);
        } else {
            string(n.text);
        }
    }
    void alignDword() {
        while (m_out.size() % 4) {
            m_out.push_back(0);
        }
    }
    std::vector<BYTE> take() { return std::move(m_out); }

private:
    void bytes(const void* p, size_t n) {
        const BYTE* b = static_cast<const BYTE*>(p);
        m_out.insert(m_out.end(), b, b + n);
    }
    std::vector<BYTE> m_out;
};

// The template as an extended template in which the dialog is a child control of the sheet: no
// caption, frame, menu or visibility of its own.
std::vector<BYTE> childTemplate(const user::DialogTemplate& t) {
    Writer w;
    DWORD style = t.style & ~DWORD(WS_CAPTION | WS_SYSMENU | WS_POPUP | WS_VISIBLE | WS_THICKFRAME |
                                   DS_MODALFRAME | DS_CENTER | DS_ABSALIGN | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    style |= WS_CHILD | DS_CONTROL;
    w.word(1);
    w.word(0xFFFF);
    w.dword(t.helpId);
    w.dword(t.exStyle & ~DWORD(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE));
    w.dword(style);
    w.word(WORD(t.items.size()));
    w.shortValue(0);
    w.shortValue(0);
    w.shortValue(t.cx);
    w.shortValue(t.cy);
    w.word(0); // no menu
    w.name(t.className);
    w.string(t.title);
    if (style & DS_SETFONT) {
        w.word(t.pointSize);
        w.word(t.weight);
        w.byte(t.italic);
        w.byte(t.charset);
        w.string(t.face);
    }
    for (const user::DialogItemTemplate& item : t.items) {
        w.alignDword();
        w.dword(item.helpId);
        w.dword(item.exStyle);
        w.dword(item.style);
        w.shortValue(item.x);
        w.shortValue(item.y);
        w.shortValue(item.cx);
        w.shortValue(item.cy);
        w.dword(item.id);
        w.name(item.className);
        w.name(item.title);
        w.word(WORD(item.creationData.size()));
        for (BYTE b : item.creationData) {
            w.byte(b);
        }
    }
    return w.take();
}

// The template's size in pixels, measured with its font as the dialog manager will.
SIZE pixelSize(const user::DialogTemplate& t) {
    HFONT font = nullptr;
    if (t.hasFont) {
        font = CreateFontW(-MulDiv(t.pointSize, 96, 72), 0, 0, 0, t.weight ? t.weight : FW_NORMAL, t.italic,
                           FALSE, FALSE, t.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, t.face.c_str());
    }
    SIZE units = user::baseUnitsOfFont(font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    if (font) {
        DeleteObject(font);
    }
    return SIZE{MulDiv(std::max<short>(t.cx, 0), units.cx, 4), MulDiv(std::max<short>(t.cy, 0), units.cy, 8)};
}

bool readTemplate(const PROPSHEETPAGEW& in, user::DialogTemplate& out) {
    if (in.dwFlags & PSP_DLGINDIRECT) {
        return in.pResource && user::parseDialogTemplate(reinterpret_cast<const BYTE*>(in.pResource),
                                                         user::kUnsizedDialogTemplateLimit, out);
    }
    HRSRC info = FindResourceW(in.hInstance, in.pszTemplate, RT_DIALOG);
    if (!info) {
        return false;
    }
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(in.hInstance, info)));
    return data && user::parseDialogTemplate(data, SizeofResource(in.hInstance, info), out);
}

} // namespace

bool livePage(HPROPSHEETPAGE page) {
    return page && pages().count(page) != 0;
}

void releasePage(HPROPSHEETPAGE page) {
    if (!livePage(page)) {
        return;
    }
    pages().erase(page);
    PROPSHEETPAGEW* psp = page->psp();
    if ((psp->dwFlags & PSP_USECALLBACK) && psp->pfnCallback) {
        psp->pfnCallback(nullptr, PSPCB_RELEASE, psp);
    }
    if ((psp->dwFlags & PSP_USEREFPARENT) && psp->pcRefParent && *psp->pcRefParent > 0) {
        --*psp->pcRefParent;
    }
    delete page;
}

HWND createPageDialog(HPROPSHEETPAGE page, HWND sheet) {
    if (!livePage(page)) {
        return nullptr;
    }
    if (page->hwnd && IsWindow(page->hwnd)) {
        return page->hwnd;
    }
    PROPSHEETPAGEW* psp = page->psp();
    if ((psp->dwFlags & PSP_USECALLBACK) && psp->pfnCallback &&
        !psp->pfnCallback(nullptr, PSPCB_CREATE, psp)) {
        return nullptr;
    }
    if (!livePage(page)) {
        return nullptr;
    }
    // The copy stays with the page while its dialog is made, even if the page is let go meanwhile.
    std::vector<BYTE> dialog = page->dialog;
    HWND hwnd = CreateDialogIndirectParamW(psp->hInstance, reinterpret_cast<LPCDLGTEMPLATEW>(dialog.data()),
                                           sheet, psp->pfnDlgProc, reinterpret_cast<LPARAM>(psp));
    if (!livePage(page)) {
        return nullptr;
    }
    page->hwnd = hwnd;
    return hwnd;
}

} // namespace tvp::comctl

using namespace tvp::comctl;

extern "C" HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW constPropSheetPagePointer) {
    const PROPSHEETPAGEW* in = constPropSheetPagePointer;
    if (!in || in->dwSize < PROPSHEETPAGEW_V1_SIZE || in->dwSize > 0x10000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    tvp::user::DialogTemplate t;
    if (!readTemplate(*in, t)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto* page = new _PSP;
    page->record.assign(std::max<size_t>(in->dwSize, sizeof(PROPSHEETPAGEW)), 0);
    std::memcpy(page->record.data(), in, in->dwSize);
    PROPSHEETPAGEW* psp = page->psp();
    if (in->dwSize < sizeof(PROPSHEETPAGEW)) {
        // The fields an older record does not have are empty in the copy.
        psp->dwFlags &= ~DWORD(PSP_USEHEADERTITLE | PSP_USEHEADERSUBTITLE | PSP_USEFUSIONCONTEXT);
    }
    page->dialog = childTemplate(t);
    page->size = pixelSize(t);
    // A title given as a resource number is not looked up: the template's caption stands for it.
    page->title = (psp->dwFlags & PSP_USETITLE) && psp->pszTitle && !IS_INTRESOURCE(psp->pszTitle)
                      ? psp->pszTitle
                      : t.title;
    pages().insert(page);
    if ((psp->dwFlags & PSP_USEREFPARENT) && psp->pcRefParent) {
        ++*psp->pcRefParent;
    }
    if ((psp->dwFlags & PSP_USECALLBACK) && psp->pfnCallback) {
        psp->pfnCallback(nullptr, PSPCB_ADDREF, psp);
    }
    return page;
}

extern "C" BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE hPSPage) {
    if (!livePage(hPSPage)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (hPSPage->inSheet) {
        // A sheet's own page goes with PSM_REMOVEPAGE or with the sheet; letting it go here would leave
        // the sheet holding a page that is gone.
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (hPSPage->hwnd && IsWindow(hPSPage->hwnd)) {
        DestroyWindow(hPSPage->hwnd);
    }
    releasePage(hPSPage);
    return TRUE;
}
