/*
 * Checks that an exception escaping a window procedure is written to the captured debug output and
 * that the message then returns 0. The procedure may be reached by SendMessageW, by
 * DispatchMessageW of a posted message, or through CallWindowProcW from a subclass. Each test
 * clears the debug output first, so line counts start from zero. A last test checks how many lines
 * the debug output keeps, from both narrow and wide calls.
 */
#include "WindowFixture.h"

#include <tvp/testing/debug.h>

#include <stdexcept>
#include <string>

using namespace windowtest;

namespace {

using ProcedureExceptions = WindowFixture;

// A substring check, so the report's other wording does not matter.
bool mentions(const std::u16string& line, std::u16string_view part) {
    return line.find(part) != std::u16string::npos;
}

// However a procedure is reached (sent, dispatched from the queue, or called as the previous procedure
// of a subclass), an exception it lets go is reported and the message answers 0; the caller goes on.
TEST_F(ProcedureExceptions, AreReportedAndTheMessageAnswersZero) {
    // On WM_APP the handler runs thrower, and reported holds the text the report must contain:
    // what() for a std::exception, or a fixed phrase for any other thrown value.
    struct Case {
        const char* name;
        std::function<void()> thrower;
        std::u16string_view reported;
    } cases[] = {
        {"standard", [] { throw std::runtime_error("handler broke"); }, u"handler broke"},
        {"other", [] { throw 17; }, u"not a standard exception"},
    };
    for (const Case& c : cases) {
        tvp::clearDebugOutput();
        // Capturing c by reference works because each window is destroyed before its loop pass
        // ends.
        HWND w = popup(RECT{0, 0, 50, 50}, [&c](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
            if (msg == WM_APP) {
                c.thrower();
            }
            if (msg == WM_APP + 1) {
                r = 5;
                return true;
            }
            return false;
        });
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(SendMessageW(w, WM_APP, 0, 0), 0) << c.name;
        // Exactly one line per escaped exception; a second line here would mean it was reported
        // twice.
        ASSERT_EQ(tvp::debugOutput().size(), 1u) << c.name;
        EXPECT_TRUE(mentions(tvp::debugOutput()[0], c.reported)) << c.name;
        EXPECT_TRUE(mentions(tvp::debugOutput()[0], u"0x8000")) << c.name;

        PostMessageW(w, WM_APP, 0, 0);
        MSG msg;
        ASSERT_TRUE(PeekMessageW(&msg, w, WM_APP, WM_APP, PM_REMOVE));
        EXPECT_EQ(DispatchMessageW(&msg), 0) << c.name;
        // The dispatched path adds its own report, which brings the count to 2.
        EXPECT_EQ(tvp::debugOutput().size(), 2u) << c.name;

        // The window still works afterwards.
        EXPECT_EQ(SendMessageW(w, WM_APP + 1, 0, 0), 5) << c.name;
        DestroyWindow(w);
    }
}

// Looks up the original procedure in the "previous" property on every message, so that property
// must be set before this procedure is installed.
LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, u"previous"));
    if (msg == WM_APP) {
        // The previous procedure throws; this one hears 0 and answers for itself.
        LRESULT inner = CallWindowProcW(previous, hwnd, msg, wp, lp);
        // The test expects 99, which shows the inner exception stopped at CallWindowProcW and this
        // procedure carried on.
        return inner == 0 ? 99 : inner;
    }
    return CallWindowProcW(previous, hwnd, msg, wp, lp);
}

TEST_F(ProcedureExceptions, StopAtTheProcedureThatLetThemGo) {
    tvp::clearDebugOutput();
    HWND w = popup(RECT{0, 0, 50, 50}, [](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) -> bool {
        if (msg == WM_APP) {
            throw std::logic_error("inner");
        }
        return false;
    });
    // Saves the old procedure before replacing it, since subclassProc forwards everything through
    // the saved value.
    SetPropW(w, u"previous", reinterpret_cast<HANDLE>(GetWindowLongPtrW(w, GWLP_WNDPROC)));
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc));
    EXPECT_EQ(SendMessageW(w, WM_APP, 0, 0), 99);
    ASSERT_EQ(tvp::debugOutput().size(), 1u);
    EXPECT_TRUE(mentions(tvp::debugOutput()[0], u"inner"));
    DestroyWindow(w);
}

// 300 narrow lines, then "wide", then a null pointer give 302 lines; only 256 are kept, so "0" to
// "45" are dropped and the first kept line is "46". The null pointer is recorded as an empty line.
TEST(DebugOutput, KeepsTheMostRecentLinesInBothForms) {
    tvp::clearDebugOutput();
    for (int i = 0; i < 300; ++i) {
        OutputDebugStringA(std::to_string(i).c_str());
    }
    OutputDebugStringW(u"wide");
    OutputDebugStringW(nullptr);
    auto lines = tvp::debugOutput();
    ASSERT_EQ(lines.size(), 256u);
    EXPECT_EQ(lines.front(), u"46");
    EXPECT_EQ(lines[lines.size() - 2], u"wide");
    EXPECT_EQ(lines.back(), u"");
}

} // namespace
