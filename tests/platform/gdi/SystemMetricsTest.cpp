// System metrics: the fixed sizes of the headless screen and the classic look.
#include <windows.h>

#include <gtest/gtest.h>

TEST(SystemMetrics, FixedSizesOfTheHeadlessScreen) {
    struct Case {
        int index;
        int value;
    };
    const Case cases[] = {
        {SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768}, {SM_CXVSCROLL, 16}, {SM_CYHSCROLL, 16}, {SM_CXEDGE, 2},
        {SM_CYEDGE, 2},      {SM_CXBORDER, 1},   {SM_CYCAPTION, 19}, {SM_CYMENU, 19},    {SM_CXICON, 32},
        {SM_CXSMICON, 16},   {SM_CXDLGFRAME, 3}, {SM_CXFRAME, 4},    {SM_CXDOUBLECLK, 4}, {SM_CXMENUCHECK, 13},
        {9999, 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(GetSystemMetrics(k.index), k.value) << k.index;
    }
}
