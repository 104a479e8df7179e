/*
 * Checks Win32 kernel functions and macros against fixed answers. MulDiv must round halves away
 * from zero and answer -1 on division by zero or overflow. The last error must be kept per thread.
 * The HRESULT, word-packing, colour and language macros must give their documented values.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <thread>

namespace {

TEST(Kernel, MulDivRoundsHalfAwayFromZeroAndAnswersMinusOneWhenItCannot) {
    struct Case {
        // Each case holds number times numerator divided by denominator, and the expected result.
        int number, numerator, denominator, result;
    } cases[] = {
        {10, 1, 3, 3},
        {20, 1, 3, 7},
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {5, 1, -2, -3},
        {-5, -1, -2, -3},
        {7, 3, 1, 21},
        {0, 5, 7, 0},
        {1, 1, -1, -1},           // a genuine -1
        {INT_MAX, 2, 2, INT_MAX}, // the product only fits 64 bits
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, 1, 1, INT_MIN},
        {96, 72, 96, 72},
        {7, 3, 0, -1},        // division by zero
        {INT_MAX, 2, 1, -1},  // overflow
        {INT_MIN, -1, 1, -1}, // overflow by one
        {INT_MIN, 2, 1, -1},
    };
    // The failure message names the operands, because the expected value alone cannot tell the
    // cases apart.
    for (const auto& c : cases) {
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
    }
}

TEST(Kernel, LastErrorBelongsToTheThread) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    DWORD seen = 1;
    // The new thread starts with its own last error of zero, even though the main thread has just
    // set ERROR_FILE_NOT_FOUND. Its own SetLastError must not leak back to the main thread.
    std::thread other([&] {
        seen = GetLastError();
        SetLastError(ERROR_ACCESS_DENIED);
    });
    other.join();
    EXPECT_EQ(seen, DWORD(ERROR_SUCCESS));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(Kernel, StatusCodeMacros) {
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), E_ACCESSDENIED);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_SUCCESS), S_OK);
    EXPECT_EQ(HRESULT_CODE(E_INVALIDARG), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(HRESULT_FACILITY(E_OUTOFMEMORY), FACILITY_WIN32);
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    // FACILITY_DISPATCH with code 3 builds the automation "member not found" code.
    EXPECT_EQ(MAKE_HRESULT(SEVERITY_ERROR, FACILITY_DISPATCH, 3), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(LOWORD(0x12345678), 0x5678);
    EXPECT_EQ(HIWORD(0x12345678), 0x1234);
    // GET_X_LPARAM takes the low word as signed, so -5 survives the packing. LOWORD would give
    // 0xFFFB.
    EXPECT_EQ(GET_X_LPARAM(MAKELPARAM(-5, 7)), -5);
    EXPECT_EQ(GET_Y_LPARAM(MAKELPARAM(-5, 7)), 7);
    // RGB places red in the lowest byte, so 1, 2 and 3 give 0x030201.
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
    EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
    // The primary language takes the low 10 bits and the sublanguage the bits above. 0x0807 is a
    // German sublanguage, so its primary language is German.
    EXPECT_EQ(MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT), 0x0407);
    EXPECT_EQ(PRIMARYLANGID(0x0807), LANG_GERMAN);
}

} // namespace
