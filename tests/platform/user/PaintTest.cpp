// Painting: update regions and WM_PAINT, erasing with the class brush, children on their top-level
// window's surface clipped to their parents and siblings, the frame, and rendering into any context.
#include "WindowFixture.h"

#include "harness/GuiDriver.h"
#include "harness/GuiMessageLog.h"

#include <tvp/testing/gdi.h>

using namespace windowtest;
using harness::GuiMessageLog;

namespace {

using Painting = WindowFixture;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

TEST_F(Painting, UpdateRegionsComeBackAsOneWmPaintWhenTheQueueIsEmpty) {
    int paints = 0;
    RECT painted{};
    BOOL erase = -1;
    HWND w = popup(RECT{0, 0, 100, 80}, [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m == WM_PAINT) {
            ++paints;
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            painted = ps.rcPaint;
            erase = ps.fErase;
            EndPaint(h, &ps);
            r = 0;
            return true;
        }
        if (m == WM_ERASEBKGND) {
            r = 0; // not erased: BeginPaint reports it
            return true;
        }
        return false;
    });
    harness::pumpUntilIdle();
    paints = 0;
    ValidateRect(w, nullptr);
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, TRUE);
    RECT u;
    EXPECT_TRUE(GetUpdateRect(w, &u, FALSE));
    EXPECT_EQ(u.left, 10);
    EXPECT_EQ(u.top, 5);
    EXPECT_EQ(u.right, 40);
    EXPECT_EQ(u.bottom, 20);
    // A posted message comes first; WM_PAINT comes when nothing else is there, and stays until validated.
    PostMessageW(w, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    DispatchMessageW(&msg);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(painted.left, 10);
    EXPECT_EQ(painted.right, 40);
    EXPECT_TRUE(erase);
    EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    // UpdateWindow paints at once; without an update region it sends nothing.
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(paints, 2);
    UpdateWindow(w);
    EXPECT_EQ(paints, 2);
    // A hidden window has nothing to paint.
    ShowWindow(w, SW_HIDE);
    InvalidateRect(w, nullptr, TRUE);
    EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(Painting, ParentsPaintBeforeChildrenAndChildrenStayInsideTheirParent) {
    HWND top = popup(RECT{0, 0, 100, 100}, painter(kRed));
    HWND c = child(top, RECT{10, 10, 40, 40}, 1, painter(kBlue));
    // Half outside its parent's client area.
    HWND g = child(c, RECT{20, 20, 60, 60}, 2, painter(kGreen));
    GuiMessageLog log;
    log.name(top, "top");
    log.name(c, "c");
    log.name(g, "g");
    log.only({WM_PAINT});
    harness::pumpUntilIdle();
    EXPECT_EQ(log.entries(), (std::vector<std::string>{"top WM_PAINT", "c WM_PAINT", "g WM_PAINT"}));
    EXPECT_EQ(pixel(top, 5, 5), kRed);
    EXPECT_EQ(pixel(top, 15, 15), kBlue);
    EXPECT_EQ(pixel(top, 35, 35), kGreen);
    EXPECT_EQ(pixel(top, 45, 45), kRed); // g's part outside c was never drawn
    EXPECT_EQ(pixel(g, 5, 5), kGreen);
    // The child's context reads what lies under it on the surface.
    EXPECT_EQ(pixel(c, 25, 25), kGreen);
}

TEST_F(Painting, ClipChildrenKeepsAParentOffItsChildren) {
    struct Case {
        DWORD parentStyle;
        COLORREF underChildAfterParentRepaint;
    };
    // Without WS_CLIPCHILDREN the parent paints over the child and the child paints again afterwards.
    for (const Case& k : {Case{0, kBlue}, Case{WS_CLIPCHILDREN, kBlue}}) {
        HWND top = popup(RECT{0, 0, 100, 100}, painter(kRed), k.parentStyle);
        int childPaints = 0;
        Handler blue = painter(kBlue);
        HWND c = child(top, RECT{10, 10, 40, 40}, 1, [&](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& r) {
            childPaints += m == WM_PAINT;
            return blue(h, m, w, l, r);
        });
        harness::pumpUntilIdle();
        childPaints = 0;
        // The parent draws all over its client area outside WM_PAINT.
        HDC dc = GetDC(top);
        RECT all{0, 0, 100, 100};
        HBRUSH red = CreateSolidBrush(kRed);
        FillRect(dc, &all, red);
        DeleteObject(red);
        ReleaseDC(top, dc);
        // Read through the child's context: a clipping parent's own context cannot see under its children.
        EXPECT_EQ(pixel(c, 10, 10), k.parentStyle ? kBlue : kRed);
        InvalidateRect(top, nullptr, TRUE);
        harness::pumpUntilIdle();
        EXPECT_EQ(pixel(c, 10, 10), k.underChildAfterParentRepaint);
        // Invalidating a parent without WS_CLIPCHILDREN invalidates the children it covers.
        EXPECT_EQ(childPaints, k.parentStyle ? 0 : 1);
        DestroyWindow(top);
    }
}

TEST_F(Painting, ClipSiblingsKeepsASiblingOffTheOnesAboveIt) {
    HWND top = popup(RECT{0, 0, 100, 100}, painter(kRed), WS_CLIPCHILDREN);
    HWND upper = child(top, RECT{10, 10, 50, 50}, 1, painter(kBlue), WS_CLIPSIBLINGS);
    HWND lower = child(top, RECT{30, 30, 70, 70}, 2, painter(kGreen), WS_CLIPSIBLINGS);
    harness::pumpUntilIdle();
    EXPECT_EQ(pixel(upper, 30, 30), kBlue); // the first child is above the second
    EXPECT_EQ(pixel(lower, 30, 30), kGreen);
    // Without WS_CLIPSIBLINGS the lower one paints over the upper one.
    SetWindowLongW(lower, GWL_STYLE, GetWindowLongW(lower, GWL_STYLE) & ~WS_CLIPSIBLINGS);
    InvalidateRect(lower, nullptr, TRUE);
    UpdateWindow(lower);
    EXPECT_EQ(pixel(upper, 30, 30), kGreen);
}

TEST_F(Painting, EraseUsesTheClassBrushAndControlColoursDefaultToTheFace) {
    HWND w = popup(RECT{0, 0, 30, 30});
    harness::pumpUntilIdle();
    EXPECT_EQ(pixel(w, 3, 3), GetSysColor(COLOR_WINDOW));
    HDC dc = GetDC(w);
    HBRUSH dlg = reinterpret_cast<HBRUSH>(SendMessageW(w, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), 0));
    EXPECT_EQ(dlg, GetSysColorBrush(COLOR_3DFACE));
    EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_3DFACE));
    HBRUSH edit = reinterpret_cast<HBRUSH>(SendMessageW(w, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), 0));
    EXPECT_EQ(edit, GetSysColorBrush(COLOR_WINDOW));
    ReleaseDC(w, dc);
    // The brush is the class's: every window of the class erases with the new one.
    ULONG_PTR old = SetClassLongPtrW(w, GCLP_HBRBACKGROUND, COLOR_3DFACE + 1);
    InvalidateRect(w, nullptr, TRUE);
    harness::pumpUntilIdle();
    EXPECT_EQ(pixel(w, 3, 3), GetSysColor(COLOR_3DFACE));
    SetClassLongPtrW(w, GCLP_HBRBACKGROUND, LONG_PTR(old));
}

TEST_F(Painting, TheFrameIsDrawnByStyleAndActivation) {
    HWND a = create(WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{0, 0, 120, 80});
    harness::pumpUntilIdle();
    HDC dc = GetWindowDC(a);
    EXPECT_EQ(GetPixel(dc, 60, 10), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(GetPixel(dc, 0, 40), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(GetPixel(dc, 119, 40), GetSysColor(COLOR_3DDKSHADOW));
    ReleaseDC(a, dc);
    // Another window takes the activation: the caption goes inactive.
    popup(RECT{200, 200, 210, 210});
    dc = GetWindowDC(a);
    EXPECT_EQ(GetPixel(dc, 60, 10), GetSysColor(COLOR_INACTIVECAPTION));
    ReleaseDC(a, dc);
    HWND bordered = create(WS_POPUP | WS_BORDER | WS_VISIBLE, RECT{0, 0, 20, 20});
    harness::pumpUntilIdle();
    dc = GetWindowDC(bordered);
    EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetPixel(dc, 1, 1), GetSysColor(COLOR_WINDOW));
    ReleaseDC(bordered, dc);
}

TEST_F(Painting, PrintWindowRendersAWindowWithItsChildrenIntoAnyContext) {
    HWND top = create(WS_POPUP | WS_BORDER, RECT{0, 0, 60, 50}, nullptr, 0, painter(kRed)); // hidden
    child(top, RECT{10, 10, 30, 30}, 1, painter(kBlue));
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 60, 50);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    ASSERT_TRUE(PrintWindow(top, mem, 0));
    EXPECT_EQ(GetPixel(mem, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetPixel(mem, 5, 5), kRed);
    EXPECT_EQ(GetPixel(mem, 1 + 15, 1 + 15), kBlue);
    ASSERT_TRUE(PrintWindow(top, mem, PW_CLIENTONLY));
    EXPECT_EQ(GetPixel(mem, 0, 0), kRed);
    EXPECT_EQ(GetPixel(mem, 15, 15), kBlue);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}

TEST_F(Painting, WmPrintAsksEachVisibleChildForItsClientPicture) {
    std::vector<HWND> asked;
    auto printer = [&](COLORREF colour) {
        return [&, colour](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
            if (m != WM_PRINTCLIENT) {
                return false;
            }
            asked.push_back(h);
            RECT c;
            GetClientRect(h, &c);
            HBRUSH b = CreateSolidBrush(colour);
            FillRect(reinterpret_cast<HDC>(wp), &c, b);
            DeleteObject(b);
            r = 0;
            return true;
        };
    };
    HWND top = popup(RECT{0, 0, 40, 40}, printer(kRed));
    HWND shown = child(top, RECT{5, 5, 15, 15}, 1, printer(kBlue));
    HWND hidden = create(WS_CHILD, RECT{20, 20, 30, 30}, top, 2, printer(kGreen));
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    SendMessageW(top, WM_PRINT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_CHILDREN | PRF_NONCLIENT);
    EXPECT_EQ(asked, (std::vector<HWND>{top, shown}));
    EXPECT_EQ(GetPixel(mem, 2, 2), kRed);
    EXPECT_EQ(GetPixel(mem, 6, 6), kBlue);
    EXPECT_EQ(GetPixel(mem, 25, 25), kRed);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    (void)hidden;
}

TEST_F(Painting, WindowContextsFollowTheirWindow) {
    HWND top = popup(RECT{0, 0, 50, 50});
    HWND c = child(top, RECT{10, 10, 20, 20});
    HDC dc = GetDC(c);
    EXPECT_EQ(WindowFromDC(dc), c);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 10);
    EXPECT_EQ(ReleaseDC(c, dc), 1);
    EXPECT_EQ(ReleaseDC(c, dc), 0);
    // The screen context still comes from GetDC(NULL).
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1024);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    // A context left open when its top-level window goes is closed with it.
    HDC open = GetDC(c);
    DestroyWindow(top);
    EXPECT_EQ(GetPixel(open, 0, 0), CLR_INVALID);
}

} // namespace
