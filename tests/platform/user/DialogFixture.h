// Dialog templates written in memory, and test controls that answer the dialog manager as buttons,
// edits and statics do, for the dialog tests.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dialogtest {

// Writes a DLGTEMPLATE (or DLGTEMPLATEEX) and its items into a buffer aligned to 4 bytes.
class TemplateWriter {
public:
    TemplateWriter(DWORD style, short cx, short cy, const std::u16string& title, bool extended = false)
        : m_extended(extended) {
        if (extended) {
            word(1);
            word(0xFFFF);
            dword(0); // help identifier
            dword(0); // extended style
            dword(style);
        } else {
            dword(style);
            dword(0);
        }
        m_countAt = m_bytes.size();
        word(0);
        for (short v : {short(0), short(0), cx, cy}) {
            word(WORD(v));
        }
        word(0); // no menu
        word(0); // the dialog class
        text(title);
        if (style & DS_SETFONT) {
            word(8);
            if (extended) {
                word(FW_NORMAL);
                m_bytes.push_back(0);
                m_bytes.push_back(0);
            }
            text(u"MS Shell Dlg");
        }
    }

    // A control whose class is a name.
    TemplateWriter& item(const std::u16string& cls, const std::u16string& title, DWORD id, DWORD style, short x,
                         short y, short cx, short cy) {
        begin(id, style, x, y, cx, cy);
        text(cls);
        text(title);
        word(0);
        return *this;
    }
    // A control whose class is one of the standard ordinals (0x0080 Button ... 0x0085 ComboBox).
    TemplateWriter& ordinalItem(WORD cls, const std::u16string& title, DWORD id, DWORD style, short x, short y,
                                short cx, short cy) {
        begin(id, style, x, y, cx, cy);
        word(0xFFFF);
        word(cls);
        text(title);
        word(0);
        return *this;
    }

    // The template, in storage aligned to 4 bytes.
    const DLGTEMPLATE* get() {
        m_aligned.assign((m_bytes.size() + 3) / 4, 0);
        std::memcpy(m_aligned.data(), m_bytes.data(), m_bytes.size());
        return reinterpret_cast<const DLGTEMPLATE*>(m_aligned.data());
    }
    size_t size() const { return m_bytes.size(); }

private:
    void word(WORD w) {
        m_bytes.push_back(BYTE(w & 0xFF));
        m_bytes.push_back(BYTE(w >> 8));
    }
    void dword(DWORD d) {
        word(WORD(d & 0xFFFF));
        word(WORD(d >> 16));
    }
    void text(const std::u16string& s) {
        for (char16_t c : s) {
            word(c);
        }
        word(0);
    }
    void begin(DWORD id, DWORD style, short x, short y, short cx, short cy) {
        while (m_bytes.size() % 4) {
            m_bytes.push_back(0);
        }
        if (m_extended) {
            dword(0);
            dword(0);
            dword(style);
        } else {
            dword(style);
            dword(0);
        }
        for (short v : {x, y, cx, cy}) {
            word(WORD(v));
        }
        if (m_extended) {
            dword(id);
        } else {
            word(WORD(id));
        }
        WORD count = WORD(m_bytes[m_countAt] | m_bytes[m_countAt + 1] << 8) + 1;
        m_bytes[m_countAt] = BYTE(count & 0xFF);
        m_bytes[m_countAt + 1] = BYTE(count >> 8);
    }

    bool m_extended;
    size_t m_countAt{0};
    std::vector<BYTE> m_bytes;
    std::vector<uint32_t> m_aligned;
};

// One message that a test control or dialog procedure saw.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Seen>& log();

// Registers the test classes once: "TestButton" (answers WM_GETDLGCODE by its BS_ type, keeps its
// check for BM_GETCHECK/BM_SETCHECK, takes BM_SETSTYLE, and sends BN_CLICKED for BM_CLICK), "TestEdit"
// (wants characters and arrows) and "TestLabel" (a static). Every message they see is logged.
void registerTestClasses();

// Takes the queue's messages through IsDialogMessageW for dlg until the queue is empty.
void pump(HWND dialog);
// Presses and releases a key, with Shift or Alt held when asked.
void pressKey(WORD vk, bool shift = false, bool alt = false);

} // namespace dialogtest
