// Pages that record what their sheet tells them, dialog templates built in memory, and a fixture that
// starts and ends every test with no windows.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <tvp/testing/windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sheettest {

// A dialog template in memory: a caption, a font, and controls named by class.
class Template {
public:
    // Writes the DLGTEMPLATE fields in order: style, extended style, the control count (its offset
    // is kept so control() can raise it), x, y, cx, cy, then zero words for no menu and the
    // default class, then the caption. The count sits at bytes 8-9 and cx at bytes 14-15. The font
    // size and face follow only when DS_SETFONT is in the style, because the dialog manager reads
    // them only then.
    Template(const char16_t* caption, short cx, short cy,
             DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE) {
        dword(style);
        dword(0);
        m_countAt = m_bytes.size();
        word(0);
        word(0);
        word(0);
        word(WORD(cx));
        word(WORD(cy));
        word(0);
        word(0);
        text(caption);
        if (style & DS_SETFONT) {
            word(8);
            text(u"Liberation Sans");
        }
    }
    // Every DLGITEMTEMPLATE must start on a DWORD boundary, hence the zero padding. Then come
    // style (always child and visible), extended style, geometry, id, the class as a name rather
    // than an atom, the title, and a zero creation-data size. Last, the count word at m_countAt
    // goes up by one, so two calls leave it at 2.
    Template& control(const char16_t* cls, const char16_t* title, WORD id, short x, short y, short cx,
                      short cy, DWORD style = WS_TABSTOP) {
        while (m_bytes.size() % 4) {
            m_bytes.push_back(0);
        }
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        word(WORD(x));
        word(WORD(y));
        word(WORD(cx));
        word(WORD(cy));
        word(id);
        text(cls);
        text(title);
        word(0);
        WORD count;
        // The count is read and written through memcpy, so no WORD pointer is ever formed into the
        // byte vector.
        std::memcpy(&count, &m_bytes[m_countAt], 2);
        ++count;
        std::memcpy(&m_bytes[m_countAt], &count, 2);
        return *this;
    }
    // The pointer points into m_bytes, and a later control() call can reallocate the vector and
    // leave the pointer dangling. Take it only after the last control has been added, as makePage
    // does.
    LPCDLGTEMPLATEW get() const { return reinterpret_cast<LPCDLGTEMPLATEW>(m_bytes.data()); }
    std::vector<BYTE>& bytes() { return m_bytes; }

private:
    // Stores the low byte first, which is the little-endian order the template format uses.
    void word(WORD w) {
        m_bytes.push_back(BYTE(w & 0xFF));
        m_bytes.push_back(BYTE(w >> 8));
    }
    void dword(DWORD d) {
        word(WORD(d & 0xFFFF));
        word(WORD(d >> 16));
    }
    // Writes the UTF-16 units and then a zero word, so an empty string is a single zero word.
    void text(const char16_t* s) {
        for (; *s; ++s) {
            word(*s);
        }
        word(0);
    }
    std::vector<BYTE> m_bytes;
    size_t m_countAt{0};
};

// What a page heard: WM_INITDIALOG (code 0) or a notification with its lParam.
struct Heard {
    int page;
    UINT code;
    // It defaults to 0, so a WM_INITDIALOG record compares equal to Heard{page, kInit}.
    LPARAM lParam{0};
    bool operator==(const Heard&) const = default;
};
// The PSN_ codes are negative values cast to UINT, so 0 cannot clash with any of them.
constexpr UINT kInit = 0;

// One list is shared by every page and every test, and the fixture clears it on both ends.
inline std::vector<Heard>& heard() {
    static std::vector<Heard> v;
    return v;
}

// How each page answers, by its number; and something to do when it hears a code.
struct Behaviour {
    // Returned for PSN_KILLACTIVE. When it is true, the page refuses to be left.
    bool refuseKill{false};
    LRESULT applyResult{PSNRET_NOERROR};
    bool refuseCancel{false};
    // Runs after the answer is chosen and before it is stored. It may act on the sheet, including
    // destroying this page.
    std::function<void(HWND page, UINT code)> on;
};
inline std::vector<Behaviour>& behaviours() {
    // Eight default answers, one each for pages 0 to 7. pageProc gives any other number a default
    // Behaviour.
    static std::vector<Behaviour> v(8);
    return v;
}

// The page's number is its record's lParam.
inline INT_PTR CALLBACK pageProc(HWND hwnd, UINT msg, WPARAM, LPARAM lp) {
    // For WM_INITDIALOG, lParam is the page's PROPSHEETPAGEW, so its lParam, the page number, goes
    // into GWLP_USERDATA for later messages. A null record gives -1.
    if (msg == WM_INITDIALOG) {
        auto* psp = reinterpret_cast<PROPSHEETPAGEW*>(lp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, psp ? psp->lParam : -1);
        heard().push_back(Heard{int(psp ? psp->lParam : -1), kInit});
        return TRUE;
    }
    int page = int(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg != WM_NOTIFY) {
        return FALSE;
    }
    auto* n = reinterpret_cast<PSHNOTIFY*>(lp);
    heard().push_back(Heard{page, n->hdr.code, n->lParam});
    // Takes a copy, so an `on` callback that changes behaviours() cannot alter the answer already
    // in use.
    Behaviour b = page >= 0 && size_t(page) < behaviours().size() ? behaviours()[size_t(page)] : Behaviour{};
    LRESULT result = 0;
    switch (n->hdr.code) {
    case PSN_KILLACTIVE:
        result = b.refuseKill;
        break;
    case PSN_APPLY:
        result = b.applyResult;
        break;
    case PSN_QUERYCANCEL:
        result = b.refuseCancel;
        break;
    default:
        break;
    }
    if (b.on) {
        b.on(hwnd, n->hdr.code);
    }
    // The callback may have destroyed hwnd, and then there is no window left to hold the result.
    if (IsWindow(hwnd)) {
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    }
    // Returning TRUE makes the dialog manager take DWLP_MSGRESULT as the answer, and codes with no
    // rule get 0.
    return TRUE;
}

class SheetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tvp::resetWindowSystem();
        heard().clear();
        behaviours().assign(8, Behaviour{});
    }
    // Behaviours are reset before the windows go, so no callback runs during teardown. The record
    // is cleared last, which drops whatever teardown made the pages hear.
    void TearDown() override {
        behaviours().assign(8, Behaviour{});
        tvp::resetWindowSystem();
        heard().clear();
    }

    // Page number n from a template with the caption "Page n" and two controls.
    HPROPSHEETPAGE makePage(int n, DWORD flags = PSP_DLGINDIRECT, short cx = 150, short cy = 90) {
        // The fixture owns each template until it is destroyed, so psp.pResource stays valid for
        // as long as the sheet can read it. The caption holds a single character, so only page
        // numbers 0 to 9 read as digits.
        m_templates.push_back(
            std::make_unique<Template>((u"Page " + std::u16string(1, char16_t(u'0' + n))).c_str(), cx, cy));
        m_templates.back()
            ->control(u"Edit", u"", 100, 7, 7, 80, 14)
            .control(u"Button", u"Option", 101, 7, 30, 80, 14, WS_TABSTOP | BS_AUTOCHECKBOX);
        PROPSHEETPAGEW psp{};
        psp.dwSize = sizeof psp;
        // PSP_DLGINDIRECT is always added, because pResource points at memory rather than at a
        // resource.
        psp.dwFlags = flags | PSP_DLGINDIRECT;
        psp.pResource = m_templates.back()->get();
        psp.pfnDlgProc = pageProc;
        psp.lParam = n;
        return CreatePropertySheetPageW(&psp);
    }

    // A modeless sheet of the pages.
    HWND modeless(std::vector<HPROPSHEETPAGE> pages, DWORD flags = 0, UINT start = 0) {
        PROPSHEETHEADERW h{};
        h.dwSize = sizeof h;
        h.dwFlags = PSH_MODELESS | flags;
        h.pszCaption = u"Printer";
        h.nPages = UINT(pages.size());
        h.nStartPage = start;
        h.phpage = pages.data();
        INT_PTR r = PropertySheetW(&h);
        return r == -1 ? nullptr : reinterpret_cast<HWND>(r);
    }

    // Gives the codes one page heard, in the order they arrived.
    static std::vector<UINT> codesOf(int page) {
        std::vector<UINT> v;
        for (const Heard& h : heard()) {
            if (h.page == page) {
                v.push_back(h.code);
            }
        }
        return v;
    }

    static HWND tabOf(HWND sheet) {
        return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    }
    static HWND current(HWND sheet) {
        return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    static HWND pageWindow(HWND sheet, int i) {
        return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_INDEXTOHWND, WPARAM(i), 0));
    }
    static int currentIndex(HWND sheet) {
        return int(SendMessageW(sheet, PSM_HWNDTOINDEX, WPARAM(current(sheet)), 0));
    }
    // Each tab's text is read through a 64-unit buffer.
    static std::vector<std::u16string> tabTexts(HWND sheet) {
        HWND tab = tabOf(sheet);
        std::vector<std::u16string> v;
        int n = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            WCHAR buf[64] = {};
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = buf;
            item.cchTextMax = 64;
            SendMessageW(tab, TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
            v.push_back(buf);
        }
        return v;
    }
    static RECT tabRect(HWND sheet, int i) {
        RECT r{};
        SendMessageW(tabOf(sheet), TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    static bool applyEnabled(HWND sheet) { return IsWindowEnabled(GetDlgItem(sheet, 0x3021)) != FALSE; }

    std::vector<std::unique_ptr<Template>> m_templates;
};

} // namespace sheettest
