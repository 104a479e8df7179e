/*
 * Checks the static control: only SS_NOTIFY statics react to the mouse, and bitmaps are swapped
 * with STM_SETIMAGE, which hands back the old image. Owner-drawn statics ask the parent through
 * WM_DRAWITEM, the parent colours text and background through WM_CTLCOLORSTATIC, and text, etched
 * lines and frames paint in system colours that change when the control is disabled. The parent's
 * answers are injected through the fixture's `parentHook`, set before the control whose messages
 * it must catch is created.
 */
#include "ControlsFixture.h"

#include "harness/GuiControls1.h"
#include "harness/GuiDriver.h"
#include "harness/TempDir.h"

using namespace controlstest;

namespace {

using Statics = ControlsFixture;

TEST_F(Statics, OnlyANotifyingStaticHearsTheMouse) {
    HWND plain = control(WC_STATICW, SS_LEFT, RECT{10, 10, 110, 30}, 1, u"Plain");
    HWND notifying = control(WC_STATICW, SS_LEFT | SS_NOTIFY, RECT{10, 40, 110, 60}, 2, u"Notify");
    harness::clickControl(plain);
    EXPECT_TRUE(commands().empty());
    POINT p{20, 20};
    ClientToScreen(parent, &p);
    // The point (20,20) lies inside the plain static's rectangle, yet the hit lands on the parent,
    // so the static is transparent to the mouse.
    EXPECT_EQ(WindowFromPoint(p), parent); // the click went through to the parent
    harness::clickControl(notifying);
    harness::doubleClick(notifying, POINT{5, 5});
    // The first click of the double click also counts as a click, hence two STN_CLICKED before the
    // single STN_DBLCLK.
    EXPECT_EQ(commands(), (std::vector<WORD>{STN_CLICKED, STN_CLICKED, STN_DBLCLK}));
    EXPECT_EQ(notes()[0].from, notifying);
    EXPECT_EQ(SendMessageW(plain, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(Statics, ImagesAreSwappedAndOwnerDrawnStaticsAskTheParent) {
    HWND s = control(WC_STATICW, SS_BITMAP, RECT{10, 10, 60, 60}, 1);
    HBITMAP a = CreateBitmap(8, 8, 1, 32, nullptr);
    HBITMAP b = CreateBitmap(8, 8, 1, 32, nullptr);
    EXPECT_EQ(SendMessageW(s, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(a)), 0);
    // STM_SETIMAGE answers the image it replaced: 0 for the first set, then bitmap `a` when `b`
    // takes its place.
    EXPECT_EQ(SendMessageW(s, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(b)), reinterpret_cast<LRESULT>(a));
    EXPECT_EQ(SendMessageW(s, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(b));
    EXPECT_EQ(SendMessageW(s, STM_SETIMAGE, 7, 0), 0); // no such image type
    harness::pumpUntilIdle();
    // The control is destroyed before the bitmaps it still refers to are deleted.
    DestroyWindow(s);
    DeleteObject(a);
    DeleteObject(b);

    std::vector<DRAWITEMSTRUCT> draws;
    parentHook() = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
        if (msg == WM_DRAWITEM) {
            // The structure is copied because the pointer in lParam is only read while the message
            // is being handled; TRUE is answered for the drawing.
            draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
            r = TRUE;
            return true;
        }
        return false;
    };
    HWND owner = control(WC_STATICW, SS_OWNERDRAW, RECT{10, 10, 60, 30}, 3);
    harness::pumpUntilIdle();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].CtlType, UINT(ODT_STATIC));
    EXPECT_EQ(draws[0].hwndItem, owner);
}

TEST_F(Statics, TheParentColoursTheText) {
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    parentHook() = [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT& r) {
        if (msg == WM_CTLCOLORSTATIC) {
            SetTextColor(reinterpret_cast<HDC>(wp), RGB(255, 0, 0));
            // The returned brush paints the background while the text colour was set on the
            // control's device context.
            r = reinterpret_cast<LRESULT>(yellow);
            return true;
        }
        return false;
    };
    HWND s = control(WC_STATICW, SS_LEFT, RECT{10, 10, 110, 30}, 1, u"Warm");
    harness::pumpUntilIdle();
    {
        Picture p(s);
        // x = 90 lies past the end of "Warm" in a left-aligned label, so only the brush shows
        // there.
        EXPECT_EQ(p.at(90, 15), RGB(255, 255, 0));
        EXPECT_TRUE(p.has(RECT{0, 0, 40, 20}, RGB(255, 0, 0)));
    }
    DestroyWindow(s);
    DeleteObject(yellow);
}

TEST_F(Statics, LooksShowTextFramesAndTheDisabledState) {
    HWND label = control(WC_STATICW, SS_CENTER, RECT{10, 10, 110, 30}, 1, u"&Name");
    HWND etched = control(WC_STATICW, SS_ETCHEDHORZ, RECT{10, 40, 110, 42}, 2);
    HWND black = control(WC_STATICW, SS_BLACKFRAME, RECT{10, 50, 60, 80}, 3);
    harness::pumpUntilIdle();
    harness::TempDir dir;
    {
        Picture l(label);
        // Centred text falls between x = 20 and 80 of the 100-wide label, while x = 2 is plain
        // face colour.
        EXPECT_TRUE(l.has(RECT{20, 0, 80, 16}, GetSysColor(COLOR_WINDOWTEXT)));
        EXPECT_EQ(l.at(2, 10), GetSysColor(COLOR_3DFACE));
        Picture e(etched);
        // The etched line is two rows high: shadow on top, highlight below.
        EXPECT_EQ(e.at(50, 0), GetSysColor(COLOR_3DSHADOW));
        EXPECT_EQ(e.at(50, 1), GetSysColor(COLOR_3DHILIGHT));
        Picture b(black);
        // A black frame only draws its edge; its inside at (10,10) keeps the face colour.
        EXPECT_EQ(b.at(0, 10), GetSysColor(COLOR_3DDKSHADOW));
        EXPECT_EQ(b.at(10, 10), GetSysColor(COLOR_3DFACE));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("static-normal.png")));
    }
    EnableWindow(label, FALSE);
    harness::pumpUntilIdle();
    {
        Picture l(label);
        EXPECT_TRUE(l.has(RECT{20, 0, 80, 16}, GetSysColor(COLOR_GRAYTEXT)));
        EXPECT_FALSE(l.has(RECT{20, 0, 80, 16}, GetSysColor(COLOR_WINDOWTEXT)));
        EXPECT_TRUE(harness::renderToPng(parent, dir.file("static-disabled.png")));
    }
}

} // namespace
