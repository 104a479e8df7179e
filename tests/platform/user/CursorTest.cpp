// Cursors: system cursors as fixed handles, the current cursor and the history tests read.
#include <gtest/gtest.h>

#include <windows.h>

#include <tvp/testing/dialogs.h>

#include <vector>

namespace {

TEST(Cursor, SystemCursorsAreFixedDistinctHandles) {
    const LPCWSTR names[] = {IDC_ARROW, IDC_WAIT, IDC_NO, IDC_HAND, IDC_IBEAM};
    std::vector<HCURSOR> seen;
    for (LPCWSTR name : names) {
        HCURSOR cursor = LoadCursorW(nullptr, name);
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(LoadCursorW(nullptr, name), cursor); // the same handle every time
        for (HCURSOR other : seen) {
            EXPECT_NE(other, cursor);
        }
        seen.push_back(cursor);
        // A shared cursor survives DestroyCursor.
        EXPECT_TRUE(DestroyCursor(cursor));
        EXPECT_EQ(LoadCursorW(nullptr, name), cursor);
    }
}

TEST(Cursor, UnknownSystemCursorsAndMissingResourcesFail) {
    SetLastError(0);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadCursorW(nullptr, u"arrow"), nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, nullptr), nullptr);
    // The C library is a module without cursor resources.
    HMODULE module = GetModuleHandleW(nullptr);
    EXPECT_EQ(LoadCursorW(module, MAKEINTRESOURCEW(1002)), nullptr);
}

TEST(Cursor, SetCursorAnswersThePreviousAndIsRecorded) {
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    SetCursor(arrow);
    tvp::clearCursorHistory();
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(SetCursor(nullptr), wait); // hides the cursor
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SetCursor(arrow), arrow); // setting the same cursor again is still a call
    EXPECT_EQ(tvp::cursorHistory(), (std::vector<HCURSOR>{wait, nullptr, arrow, arrow}));
    tvp::clearCursorHistory();
    EXPECT_TRUE(tvp::cursorHistory().empty());
}

} // namespace
