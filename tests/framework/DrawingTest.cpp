// The drawing classes: fonts made from tenths of a point, the one-colour and 3-D rectangles, and the
// window device contexts that report a window they cannot draw on.
#include "FrameworkFixture.h"

#include "framework/CDC.h"
#include "framework/CException.h"
#include "framework/CFont.h"
#include "framework/CGdiObject.h"
#include "framework/CWnd.h"

#include <tvp/testing/gdi.h>

#include <string>

namespace {

using fwtest::FrameworkTest;

// Returns LOGPIXELSY of the screen context, the dots per inch that point sizes convert with.
int screenDpi() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

using DrawingTest = FrameworkTest;

TEST_F(DrawingTest, PointFontsTurnTenthsOfAPointIntoACharacterHeightInPixels) {
    ASSERT_EQ(screenDpi(), 96) << "the heights below are for a 96-dpi screen";
    struct Case {
        int tenths;
        LONG height;
    };
    // pixels = 96 * tenths / 720, rounded; negative: the character height without leading. A
    // negative size is taken as its magnitude.
    for (Case c : {Case{80, -11}, Case{85, -11}, Case{90, -12}, Case{100, -13}, Case{120, -16}, Case{-120, -16},
                   Case{0, 0}}) {
        // For example, 96 * 85 / 720 = 11.33 rounds to 11, and 96 * 100 / 720 = 13.33 rounds to
        // 13.
        SCOPED_TRACE(c.tenths);
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.tenths, u"Liberation Sans"));
        LOGFONTW made{};
        // GetLogFont answers the number of bytes it wrote, the whole record.
        ASSERT_EQ(font.GetLogFont(&made), int(sizeof(LOGFONTW)));
        EXPECT_EQ(made.lfHeight, c.height);
        EXPECT_EQ(std::u16string(made.lfFaceName), u"Liberation Sans");
    }
}

// lfHeight is read as tenths of a point, so 120 becomes -16 at 96 dpi. The other fields are
// copied, and asked must stay unchanged.
TEST_F(DrawingTest, PointFontIndirectKeepsTheOtherFieldsAndLeavesTheCallersRecordAlone) {
    LOGFONTW asked{};
    asked.lfHeight = 120;
    asked.lfWeight = FW_BOLD;
    asked.lfItalic = TRUE;
    asked.lfCharSet = DEFAULT_CHARSET;
    std::u16string face = u"Liberation Serif";
    // copy writes no terminator; the zero-initialised record supplies it.
    face.copy(asked.lfFaceName, face.size());

    CFont font;
    ASSERT_TRUE(font.CreatePointFontIndirect(&asked));
    EXPECT_EQ(asked.lfHeight, 120);
    LOGFONTW made{};
    font.GetLogFont(&made);
    EXPECT_EQ(made.lfHeight, -16);
    EXPECT_EQ(made.lfWeight, FW_BOLD);
    EXPECT_EQ(made.lfItalic, TRUE);
    EXPECT_EQ(std::u16string(made.lfFaceName), face);

    // On a device context the height is in its logical units; moving its origin changes no size.
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    SetWindowOrgEx(memory, 50, 70, nullptr);
    CFont onContext;
    ASSERT_TRUE(onContext.CreatePointFontIndirect(&asked, &memory));
    onContext.GetLogFont(&made);
    EXPECT_EQ(made.lfHeight, -MulDiv(memory.GetDeviceCaps(LOGPIXELSY), 120, 720));

    CFont none;
    EXPECT_FALSE(none.CreatePointFontIndirect(nullptr));
}

// A 40-character name keeps its first LF_FACESIZE - 1 characters, 31, then the terminator.
TEST_F(DrawingTest, AFaceNameTooLongForTheFieldIsCutAndTerminated) {
    std::u16string longName(40, u'x');
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(100, longName.c_str()));
    LOGFONTW made{};
    font.GetLogFont(&made);
    EXPECT_EQ(std::u16string(made.lfFaceName), std::u16string(LF_FACESIZE - 1, u'x'));
}

TEST_F(DrawingTest, SolidAnd3dRectanglesPaintTheirPixelsAndLeaveTheContextAsItWas) {
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    HDC screen = GetDC(nullptr);
    bitmap.Attach(CreateCompatibleBitmap(screen, 8, 6));
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = memory.SelectObject(&bitmap);

    const COLORREF white = RGB(255, 255, 255);
    const COLORREF light = RGB(250, 250, 0);
    const COLORREF dark = RGB(0, 0, 128);
    // A marker background colour that must still be set after both drawing calls.
    memory.SetBkColor(RGB(1, 2, 3));
    memory.FillSolidRect(0, 0, 8, 6, white);
    // The top and left edges take the light colour and the bottom and right edges the dark one.
    // The top-right corner, column 6 of row 1, is dark.
    memory.Draw3dRect(1, 1, 6, 4, light, dark);
    EXPECT_EQ(memory.GetBkColor(), RGB(1, 2, 3));

    std::map<COLORREF, char> legend{{white, '.'}, {light, 'L'}, {dark, 'D'}};
    EXPECT_EQ(tvp::pixelPicture(memory, RECT{0, 0, 8, 6}, legend), "........\n"
                                                                   ".LLLLLD.\n"
                                                                   ".L....D.\n"
                                                                   ".L....D.\n"
                                                                   ".DDDDDD.\n"
                                                                   "........\n");

    // Normalised to x 2 to 6 and y 2 to 5, this darkens columns 2 to 5 of rows 2 to 4; column 6
    // was already dark.
    memory.FillSolidRect(6, 5, -4, -3, dark); // a rectangle given backwards is the same rectangle
    EXPECT_EQ(tvp::pixelPicture(memory, RECT{0, 2, 8, 5}, legend), ".LDDDDD.\n"
                                                                   ".LDDDDD.\n"
                                                                   ".DDDDDD.\n");
    // Puts the original bitmap back before the bitmap object ends.
    memory.SelectObject(old);
}

// A live window gives a context. After DestroyWindow, each of the three context kinds must throw a
// CException pointer with a message, which the catch releases with Delete.
TEST_F(DrawingTest, WindowContextsOfAWindowThatIsGoneThrowTheFrameworksException) {
    HWND window = makeWindow();
    CWnd object;
    ASSERT_TRUE(object.Attach(window));
    {
        CClientDC client(&object);
        EXPECT_NE(client.GetSafeHdc(), nullptr);
    }
    DestroyWindow(window);
    // The object still names the handle: it was only attached, so it never saw the window end.
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        try {
            if (kind == 0) {
                CClientDC dc(&object);
            } else if (kind == 1) {
                CWindowDC dc(&object);
            } else {
                CPaintDC dc(&object);
            }
            ADD_FAILURE() << "no context for a destroyed window";
        } catch (CException* e) {
            EXPECT_FALSE(e->message().empty());
            e->Delete();
        }
    }
    object.Detach();
}

// CreateSysColorBrush yields the system's own brush, and its object's end leaves the brush alive.
// An owned pen is deleted when its object ends, so GetObjectW then answers 0.
TEST_F(DrawingTest, SharedObjectsAreLetGoAndOwnedOnesDeleted) {
    HBRUSH system = GetSysColorBrush(COLOR_BTNFACE);
    {
        CBrush brush;
        ASSERT_TRUE(brush.CreateSysColorBrush(COLOR_BTNFACE));
        EXPECT_EQ(HBRUSH(brush), system);
    }
    LOGBRUSH info{};
    EXPECT_EQ(GetObjectW(system, sizeof(info), &info), int(sizeof(info))) << "the system's brush is still there";

    HGDIOBJ made = nullptr;
    {
        CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
        made = pen.GetSafeHandle();
        // The pen already holds a handle, so Attach refuses another.
        EXPECT_FALSE(pen.Attach(GetStockObject(BLACK_PEN))) << "one handle per object";
    }
    LOGPEN penInfo{};
    EXPECT_EQ(GetObjectW(made, sizeof(penInfo), &penInfo), 0) << "an owned pen is deleted with its object";
}

} // namespace
