// What the framework tests share: a dialog template writer, a window class whose procedure records
// every message it sees (the "original" procedure that subclassing puts something in front of), and
// a fixture that starts and ends each test with no windows and no modal-loop or message-box policy.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <tvp/testing/MessageBoxPolicy.h>
#include <tvp/testing/dialogs.h>
#include <tvp/testing/windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fwtest {

// Writes a DLGTEMPLATE and its items into storage aligned to 4 bytes.
class TemplateWriter {
public:
    TemplateWriter(DWORD style, short cx, short cy, const std::u16string& title) {
        dword(style | DS_SETFONT);
        dword(0);
        m_countAt = m_bytes.size();
        word(0);
        for (short v : {short(0), short(0), cx, cy}) {
            word(WORD(v));
        }
        word(0); // no menu
        word(0); // the dialog class
        text(title);
        word(8);
        text(u"Liberation Sans");
    }

    TemplateWriter& item(const std::u16string& cls, const std::u16string& title, WORD id, DWORD style, short x,
                         short y, short cx, short cy) {
        while (m_bytes.size() % 4) {
            m_bytes.push_back(0);
        }
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        for (short v : {x, y, cx, cy}) {
            word(WORD(v));
        }
        word(id);
        text(cls);
        text(title);
        word(0);
        WORD count = WORD(m_bytes[m_countAt] | m_bytes[m_countAt + 1] << 8) + 1;
        m_bytes[m_countAt] = BYTE(count & 0xFF);
        m_bytes[m_countAt + 1] = BYTE(count >> 8);
        return *this;
    }

    const DLGTEMPLATE* get() {
        m_aligned.assign((m_bytes.size() + 3) / 4, 0);
        std::memcpy(m_aligned.data(), m_bytes.data(), m_bytes.size());
        return reinterpret_cast<const DLGTEMPLATE*>(m_aligned.data());
    }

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

    size_t m_countAt{0};
    std::vector<BYTE> m_bytes;
    std::vector<uint32_t> m_aligned;
};

// A message that the recording class's procedure saw.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Seen>& seen() {
    static std::vector<Seen> log;
    return log;
}

// The messages of one number that a window's original procedure saw.
inline std::vector<Seen> seenOf(HWND hwnd, UINT message) {
    std::vector<Seen> found;
    for (const Seen& s : seen()) {
        if (s.hwnd == hwnd && s.message == message) {
            found.push_back(s);
        }
    }
    return found;
}

inline LRESULT CALLBACK recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    seen().push_back({hwnd, message, wParam, lParam});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Answers 77 to one private message, to tell the original procedure's answers apart.
constexpr UINT kAnsweredByOriginal = WM_USER + 77;

inline LRESULT CALLBACK answeringProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kAnsweredByOriginal) {
        seen().push_back({hwnd, message, wParam, lParam});
        return 77;
    }
    return recordingProc(hwnd, message, wParam, lParam);
}

constexpr const char16_t* kRecording = u"FrameworkRecording";

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        tvp::resetWindowSystem();
        tvp::MessageBoxPolicy::reset();
        seen().clear();
        WNDCLASSW wc{};
        if (!GetClassInfoW(nullptr, kRecording, &wc)) {
            wc.lpfnWndProc = answeringProc;
            wc.lpszClassName = kRecording;
            ASSERT_TRUE(RegisterClassW(&wc));
        }
    }
    void TearDown() override {
        tvp::setModalIdleHandler(nullptr);
        tvp::resetWindowSystem();
        tvp::MessageBoxPolicy::reset();
        seen().clear();
    }

    static HWND makeWindow(HWND parent = nullptr, int id = 0) {
        DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
        return CreateWindowExW(0, kRecording, u"", style, 0, 0, 100, 40, parent,
                               reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
    }
};

} // namespace fwtest
