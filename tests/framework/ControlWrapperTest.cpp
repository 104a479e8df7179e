// The control classes over the platform's controls: made by their objects, and their helpers giving
// the controls' own answers.
#include "FrameworkFixture.h"

#include "framework/CComboBox.h"
#include "framework/CListBox.h"

#include <commctrl.h>

namespace {

using fwtest::FrameworkTest;

using ControlWrapperTest = FrameworkTest;

// A parent bound by Attach holds a list box with identifier 30 and a drop-down list with 31, each
// made through its object's Create.
TEST_F(ControlWrapperTest, ListAndComboBoxesKeepTheirItemsThroughTheHelpers) {
    InitCommonControls();
    CWnd parent;
    ASSERT_TRUE(parent.Attach(makeWindow()));
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 100, 80), &parent, 30));
    EXPECT_EQ(CWnd::FromHandlePermanent(list.m_hWnd), &list);
    // Without LBS_SORT, strings are appended at indexes 0 and 1. Inserting at 0 shifts them,
    // giving A3, A4, Letter.
    EXPECT_EQ(list.AddString(u"A4"), 0);
    EXPECT_EQ(list.AddString(u"Letter"), 1);
    EXPECT_EQ(list.InsertString(0, u"A3"), 0);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetText(2), u"Letter");
    EXPECT_EQ(list.GetText(7), u"") << "an index the list does not have";
    // A start of -1 searches from the first item, finding A4 at 1.
    EXPECT_EQ(list.FindStringExact(-1, u"A4"), 1);
    EXPECT_NE(list.SetItemData(1, 44), LB_ERR);
    EXPECT_EQ(list.GetItemData(1), DWORD_PTR(44));
    list.SetCurSel(2);
    EXPECT_EQ(list.GetCurSel(), 2);

    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 90, 100, 200), &parent, 31));
    combo.AddString(u"Portrait");
    combo.AddString(u"Landscape");
    EXPECT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetLBText(1), u"Landscape");
    combo.SetCurSel(1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    // Gives the parent window back before the object ends.
    parent.Detach();
}

} // namespace
