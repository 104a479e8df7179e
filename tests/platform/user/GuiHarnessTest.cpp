// The harness's window drivers: the tree snapshot, rendering to PNG, and the system colour broadcast
// that tests use to restyle windows.
#include "WindowFixture.h"

#include "harness/GuiDriver.h"
#include "harness/GuiMessageLog.h"
#include "harness/TempDir.h"

#include <fstream>
#include <iterator>

using namespace windowtest;

namespace {

using GuiHarness = WindowFixture;

// Checks three harness drivers on live windows. windowTree prints one indented line per window,
// with its class, text, id, style, rectangle and state, either under a given root or for every
// top-level window. renderToPng writes a window's pixels to a PNG whose header carries the
// window's size. SetSysColors makes the top-level window receive WM_SYSCOLORCHANGE and then
// repaints it and its child. Results are read back from the returned string, the written file, or
// GuiMessageLog.
TEST_F(GuiHarness, TheWindowTreeSnapshotListsClassTextIdStyleRectangleAndState) {
    HWND top = create(WS_POPUP | WS_BORDER | WS_VISIBLE, RECT{10, 20, 110, 80}, nullptr, 0, nullptr, kClass, 0,
                      u"Main");
    HWND a = create(WS_CHILD | WS_VISIBLE, RECT{1, 2, 31, 22}, top, 7, nullptr, kClass, 0, u"First");
    HWND b = create(WS_CHILD | WS_DISABLED, RECT{40, 2, 60, 22}, top, 8);
    SetFocus(a);
    (void)b;
    EXPECT_EQ(harness::windowTree(top),
              "WindowTestClass \"Main\" style=0x90800000 rect=(10,20,110,80) visible enabled\n"
              "  WindowTestClass \"First\" id=7 style=0x50000000 rect=(1,2,31,22) visible enabled focus\n"
              "  WindowTestClass \"\" id=8 style=0x48000000 rect=(40,2,60,22) hidden disabled\n");
    // Without a root: every top-level window, topmost first.
    HWND second = popup(RECT{0, 0, 5, 5});
    std::string all = harness::windowTree();
    // A find result of 0 means the newest popup, which holds focus, is the very first line of the
    // unrooted snapshot.
    EXPECT_EQ(all.find("WindowTestClass \"\" style=0x90000000 rect=(0,0,5,5) visible enabled focus\n"), 0u);
    EXPECT_NE(all.find("\"Main\""), std::string::npos);
    (void)second;
}

TEST_F(GuiHarness, AWindowRendersToAPngFile) {
    HWND top = popup(RECT{0, 0, 30, 20}, painter(RGB(10, 20, 30)));
    harness::TempDir dir;
    std::string path = dir.file("window.png");
    ASSERT_TRUE(harness::renderToPng(top, path));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // At least 25 bytes are needed before byte 23 can be indexed. PNG keeps width and height as
    // big-endian 4-byte numbers at offsets 16 and 20, so bytes 19 and 23 are their low bytes: 30
    // and 20 here.
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // The header's width and height.
    EXPECT_EQ(uint8_t(bytes[19]), 30);
    EXPECT_EQ(uint8_t(bytes[23]), 20);
    // A handle that names no window makes renderToPng return false.
    EXPECT_FALSE(harness::renderToPng(reinterpret_cast<HWND>(0x7777), path));
}

TEST_F(GuiHarness, ChangingSystemColoursTellsTopLevelWindowsAndRepaintsThem) {
    HWND top = popup(RECT{0, 0, 40, 40});
    HWND c = child(top, RECT{0, 0, 10, 10});
    // Pumping first keeps the creation paints out of the log, so only the repaints caused by the
    // colour change are recorded.
    harness::pumpUntilIdle();
    harness::GuiMessageLog log;
    log.name(top, "top");
    log.name(c, "c");
    log.only({WM_SYSCOLORCHANGE, WM_PAINT});
    INT index = COLOR_WINDOW;
    COLORREF old = GetSysColor(COLOR_WINDOW);
    COLORREF colour = RGB(1, 2, 3);
    ASSERT_TRUE(SetSysColors(1, &index, &colour));
    harness::pumpUntilIdle();
    EXPECT_EQ(log.entries(), (std::vector<std::string>{"top WM_SYSCOLORCHANGE", "top WM_PAINT", "c WM_PAINT"}));
    EXPECT_EQ(pixel(top, 20, 20), colour);
    // Restores the old colour so later tests see the usual window colour.
    SetSysColors(1, &index, &old);
}

} // namespace
