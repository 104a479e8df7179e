// Menus without windows: building, finding items by identifier and position, states, item records,
// destruction, and menus read from templates.
#include <gtest/gtest.h>

#include <windows.h>

#include <tvp/testing/dialogs.h>

#include <string>
#include <vector>

namespace {

// Builds the string from the count GetMenuStringW returns, so an item that is not found comes back
// empty; text of 64 units or more is cut by the call.
std::u16string menuString(HMENU menu, UINT item, UINT flags) {
    char16_t buffer[64] = {};
    int n = GetMenuStringW(menu, item, buffer, 64, flags);
    return std::u16string(buffer, size_t(n));
}

// File (Open 101, Save 102, separator, Recent (One 201, Two 202)), Help 301.
struct SampleMenu {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    HMENU recent = CreatePopupMenu();
    SampleMenu() {
        AppendMenuW(recent, MF_STRING, 201, u"One");
        AppendMenuW(recent, MF_STRING, 202, u"Two");
        AppendMenuW(file, MF_STRING, 101, u"&Open");
        AppendMenuW(file, MF_STRING | MF_GRAYED, 102, u"&Save\tCtrl+S");
        AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), u"&Recent");
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
        AppendMenuW(bar, MF_STRING, 301, u"&Help");
    }
    // Only bar is destroyed here; the pop-ups attached under it go with it, as the destroying test
    // below expects.
    ~SampleMenu() { DestroyMenu(bar); }
};

TEST(Menu, ItemsAreFoundByPositionAndByIdentifierThroughSubMenus) {
    SampleMenu m;
    // Counts cover direct items only: bar holds File and Help, and file holds Open, Save, the
    // separator and Recent, but not Recent's two items.
    EXPECT_EQ(GetMenuItemCount(m.bar), 2);
    EXPECT_EQ(GetMenuItemCount(m.file), 4);
    EXPECT_EQ(GetSubMenu(m.bar, 0), m.file);
    // Help is a plain item and position 2 is past the end; neither gives a sub-menu.
    EXPECT_EQ(GetSubMenu(m.bar, 1), nullptr);
    EXPECT_EQ(GetSubMenu(m.bar, 2), nullptr);
    EXPECT_EQ(GetMenuItemID(m.bar, 0), UINT(-1)); // a pop-up has no identifier
    EXPECT_EQ(GetMenuItemID(m.bar, 1), 301u);
    EXPECT_EQ(GetMenuItemID(m.file, 2), 0u); // the separator
    // A position of -1, converted to the largest UINT, is out of range and gives UINT(-1), as a
    // pop-up does.
    EXPECT_EQ(GetMenuItemID(m.bar, -1), UINT(-1));
    // By command, the search goes down into the pop-ups.
    EXPECT_EQ(menuString(m.bar, 202, MF_BYCOMMAND), u"Two");
    // Item 102 sits one level below bar in File; its tab and accelerator text come back unchanged.
    EXPECT_EQ(menuString(m.bar, 102, MF_BYCOMMAND), u"&Save\tCtrl+S");
    EXPECT_EQ(menuString(m.bar, 0, MF_BYPOSITION), u"&File");
    EXPECT_EQ(menuString(m.bar, 999, MF_BYCOMMAND), u"");
    // The length without a buffer; a short buffer cuts the text and terminates it.
    EXPECT_EQ(GetMenuStringW(m.bar, 102, nullptr, 0, MF_BYCOMMAND), 12);
    // Twelve is the length of "&Save\tCtrl+S", the tab counting as one. With room for four units
    // the call copies three and terminates in the fourth, overwriting the x filler, so the string
    // reads "&Sa".
    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(GetMenuStringW(m.bar, 102, small, 4, MF_BYCOMMAND), 3);
    EXPECT_EQ(std::u16string(small), u"&Sa");
}

TEST(Menu, InsertingByPositionAndBeforeAnIdentifier) {
    SampleMenu m;
    // Position 0 puts New first, so Open moves to position 1 and file holds five items.
    EXPECT_TRUE(InsertMenuW(m.file, 0, MF_BYPOSITION | MF_STRING, 100, u"New"));
    // By command, the new item goes into whichever menu holds 202, here recent, ahead of Two:
    // recent becomes One, 250, Two.
    EXPECT_TRUE(InsertMenuW(m.bar, 202, MF_BYCOMMAND | MF_STRING, 250, u"One and a half"));
    EXPECT_TRUE(InsertMenuW(m.file, 99, MF_BYPOSITION | MF_STRING, 103, u"Exit")); // past the end: appended
    // UINT(-1) is also past the end: after Exit lands at 5 (four items plus New), Last lands at 6.
    EXPECT_TRUE(InsertMenuW(m.file, UINT(-1), MF_BYPOSITION | MF_STRING, 104, u"Last"));
    EXPECT_EQ(GetMenuItemID(m.file, 0), 100u);
    EXPECT_EQ(GetMenuItemID(m.recent, 1), 250u); // inserted into the pop-up that holds 202
    EXPECT_EQ(GetMenuItemID(m.recent, 2), 202u);
    EXPECT_EQ(GetMenuItemID(m.file, 5), 103u);
    EXPECT_EQ(GetMenuItemID(m.file, 6), 104u);
    // Cleared so that the check below sees the error set by this failed insert, not one left from
    // earlier calls.
    SetLastError(0);
    EXPECT_FALSE(InsertMenuW(m.file, 4242, MF_BYCOMMAND | MF_STRING, 1, u"x"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MENU_ITEM_NOT_FOUND));
}

TEST(Menu, EnableCheckAndStateAnswerThePreviousState) {
    SampleMenu m;
    struct Case {
        UINT item;
        UINT flags;
        UINT expectedState;
    };
    // MF_GRAYED | MF_CHECKED is the 0x9 that a menu item's style "MF_GRAYED,MF_CHECKED" gives.
    AppendMenuW(m.file, MF_STRING | MF_GRAYED | MF_CHECKED, 105, u"Both");
    // Position 2 is read in file, where it is the separator. Both is appended at position 4, after
    // Recent.
    const Case cases[] = {
        {101, MF_BYCOMMAND, MF_ENABLED},
        {102, MF_BYCOMMAND, MF_GRAYED},
        {105, MF_BYCOMMAND, MF_GRAYED | MF_CHECKED},
        {2, MF_BYPOSITION, MF_SEPARATOR},
        {301, MF_BYCOMMAND, MF_ENABLED},
    };
    for (const Case& c : cases) {
        // By-position cases read file, since bar has only two positions; by-command cases search
        // down from bar.
        HMENU menu = (c.flags & MF_BYPOSITION) ? m.file : m.bar;
        EXPECT_EQ(GetMenuState(menu, c.item, c.flags), c.expectedState) << c.item;
    }
    // A pop-up: its item count in the high byte, MF_POPUP in the low one.
    EXPECT_EQ(GetMenuState(m.bar, 0, MF_BYPOSITION), (5u << 8) | MF_POPUP);
    // File now holds Open, Save, the separator, Recent and Both, hence the 5 in the high byte
    // above; an unknown command gives UINT(-1).
    EXPECT_EQ(GetMenuState(m.bar, 999, MF_BYCOMMAND), UINT(-1));

    // The answer is the state before the change: 102 was created grayed.
    EXPECT_EQ(EnableMenuItem(m.bar, 102, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    // It was just enabled, so the answer is MF_ENABLED (zero), and afterwards both bits asked for
    // are set.
    EXPECT_EQ(EnableMenuItem(m.bar, 102, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(m.bar, 102, MF_BYCOMMAND), UINT(MF_DISABLED | MF_GRAYED));
    // Position 0 of file is Open (101), so the change shows when 101 is looked up by command from
    // bar.
    EXPECT_EQ(EnableMenuItem(m.file, 0, MF_BYPOSITION | MF_DISABLED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(m.bar, 101, MF_BYCOMMAND), UINT(MF_DISABLED));
    EXPECT_EQ(EnableMenuItem(m.bar, 999, MF_BYCOMMAND | MF_GRAYED), -1);

    // One (201) starts unchecked, so checking answers MF_UNCHECKED and the undo answers
    // MF_CHECKED.
    EXPECT_EQ(CheckMenuItem(m.bar, 201, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(m.bar, 201, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(m.bar, 999, MF_BYCOMMAND | MF_CHECKED), DWORD(-1));
}

TEST(Menu, RadioItemsCheckOneOfARun) {
    HMENU menu = CreatePopupMenu();
    // Every item from 10 to 14 starts checked, so the result shows which ones the radio call
    // clears.
    for (UINT id = 10; id < 15; ++id) {
        AppendMenuW(menu, MF_STRING | MF_CHECKED, id, u"choice");
    }
    // The run is 11 to 13: 12 is checked, 11 and 13 are cleared, and 10 and 14 keep their checks.
    EXPECT_TRUE(CheckMenuRadioItem(menu, 11, 13, 12, MF_BYCOMMAND));
    std::vector<bool> checked;
    for (int i = 0; i < 5; ++i) {
        checked.push_back((GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_CHECKED) != 0);
    }
    // Outside the run nothing changes.
    EXPECT_EQ(checked, (std::vector<bool>{true, false, true, false, true}));
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoW(menu, 12, FALSE, &info));
    EXPECT_EQ(info.fType & MFT_RADIOCHECK, UINT(MFT_RADIOCHECK));
    EXPECT_FALSE(CheckMenuRadioItem(menu, 0, 2, 3, MF_BYPOSITION)); // the checked item outside the run
    // 99 names no item, so the run has no end and nothing is changed.
    EXPECT_FALSE(CheckMenuRadioItem(menu, 11, 99, 12, MF_BYCOMMAND));
    DestroyMenu(menu);
}

TEST(Menu, ItemRecordsAreWrittenAndReadByMask) {
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    std::u16string text = u"&Properties";
    MENUITEMINFOW in{};
    in.cbSize = sizeof(in);
    // The mask decides which fields are read: the identifier 7, the state and the item data are
    // all taken for the first item.
    in.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_DATA;
    in.dwTypeData = text.data();
    in.wID = 7;
    in.fState = MFS_DEFAULT | MFS_CHECKED;
    in.dwItemData = 0xC0FFEE;
    ASSERT_TRUE(InsertMenuItemW(menu, 0, TRUE, &in));
    // Only the sub-menu and the string are in the mask now, so the wID, state and data still left
    // in in are ignored for More.
    in.fMask = MIIM_SUBMENU | MIIM_STRING;
    std::u16string more = u"More";
    in.dwTypeData = more.data();
    in.hSubMenu = sub;
    // FALSE means by identifier: More goes in front of Properties, which moves to position 1.
    ASSERT_TRUE(InsertMenuItemW(menu, 7, FALSE, &in)); // before the item with identifier 7

    MENUITEMINFOW out{};
    out.cbSize = sizeof(out);
    out.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_DATA | MIIM_SUBMENU;
    // dwTypeData is left null, so the string field reports the length in cch instead of copying;
    // "&Properties" has 11 units.
    ASSERT_TRUE(GetMenuItemInfoW(menu, 1, TRUE, &out));
    EXPECT_EQ(out.cch, 11u); // no buffer: the length
    EXPECT_EQ(out.wID, 7u);
    EXPECT_EQ(out.fState, UINT(MFS_DEFAULT | MFS_CHECKED));
    EXPECT_EQ(out.dwItemData, ULONG_PTR(0xC0FFEE));
    EXPECT_EQ(out.hSubMenu, nullptr);
    char16_t buffer[6];
    out.dwTypeData = buffer;
    // Six units hold five characters and the terminator; on return cch holds the five copied.
    out.cch = 6;
    ASSERT_TRUE(GetMenuItemInfoW(menu, 7, FALSE, &out));
    EXPECT_EQ(std::u16string(buffer), u"&Prop");
    EXPECT_EQ(out.cch, 5u);
    // With only MIIM_SUBMENU set, the buffer is not used; position 0 is More, whose sub-menu is
    // sub.
    out.fMask = MIIM_SUBMENU;
    ASSERT_TRUE(GetMenuItemInfoW(menu, 0, TRUE, &out));
    EXPECT_EQ(out.hSubMenu, sub);

    MENUITEMINFOW change{};
    change.cbSize = sizeof(change);
    change.fMask = MIIM_STATE;
    change.fState = MFS_GRAYED;
    // Only the state is written; the text stays, as the string check below expects.
    ASSERT_TRUE(SetMenuItemInfoW(menu, 7, FALSE, &change));
    // MFS_GRAYED replaces the earlier MFS_DEFAULT | MFS_CHECKED instead of adding to it.
    EXPECT_EQ(GetMenuState(menu, 7, MF_BYCOMMAND), UINT(MFS_GRAYED));
    EXPECT_EQ(menuString(menu, 7, MF_BYCOMMAND), u"&Properties"); // what the mask leaves out stays

    // A wrong size, and MIIM_TYPE mixed with its replacements, are refused.
    MENUITEMINFOW bad = in;
    bad.cbSize = 12;
    EXPECT_FALSE(InsertMenuItemW(menu, 0, TRUE, &bad));
    bad.cbSize = sizeof(bad);
    // bad still carries the valid fields of in, so only the mask makes this insert fail.
    bad.fMask = MIIM_TYPE | MIIM_STRING;
    EXPECT_FALSE(InsertMenuItemW(menu, 0, TRUE, &bad));
    EXPECT_FALSE(InsertMenuItemW(menu, 0, TRUE, nullptr));
    // None of the three refused inserts added an item; More and Properties remain.
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    // sub is attached to menu, so this call releases both.
    DestroyMenu(menu);
}

TEST(Menu, DeleteDestroysTheSubMenuRemoveLeavesIt) {
    SampleMenu m;
    // Position 3 of file is Recent; removing it detaches the pop-up but leaves recent a live menu.
    EXPECT_TRUE(RemoveMenu(m.file, 3, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(m.recent));
    EXPECT_EQ(GetMenuItemCount(m.file), 3);
    // Because recent survived, it can be attached again, back at position 3.
    EXPECT_TRUE(AppendMenuW(m.file, MF_POPUP, reinterpret_cast<UINT_PTR>(m.recent), u"Recent"));
    // Deleting the same item destroys recent with it.
    EXPECT_TRUE(DeleteMenu(m.file, 3, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(m.recent));
    // 101 is found in file through bar, so file drops to Save and the separator.
    EXPECT_TRUE(DeleteMenu(m.bar, 101, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(m.file), 2);
    EXPECT_FALSE(DeleteMenu(m.bar, 101, MF_BYCOMMAND));
    // bar holds two items, so position 7 is out of range.
    EXPECT_FALSE(RemoveMenu(m.bar, 7, MF_BYPOSITION));
}

TEST(Menu, DestroyingIsRecursiveAndStaleHandlesAreRefused) {
    HMENU bar;
    HMENU file;
    HMENU recent;
    {
        // The inner scope ends m, whose destructor calls DestroyMenu on bar alone.
        SampleMenu m;
        bar = m.bar;
        file = m.file;
        recent = m.recent;
    }
    // file and recent are checked too, because destroying bar took its pop-ups with it.
    for (HMENU gone : {bar, file, recent}) {
        EXPECT_FALSE(IsMenu(gone));
        SetLastError(0);
        // A stale handle gives -1 rather than 0, with ERROR_INVALID_MENU_HANDLE.
        EXPECT_EQ(GetMenuItemCount(gone), -1);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MENU_HANDLE));
        EXPECT_FALSE(AppendMenuW(gone, MF_STRING, 1, u"x"));
        EXPECT_FALSE(DestroyMenu(gone));
    }
    // A handle is never given twice.
    HMENU fresh = CreateMenu();
    EXPECT_NE(fresh, bar);
    EXPECT_NE(fresh, file);
    EXPECT_NE(fresh, recent);
    DestroyMenu(fresh);
}

TEST(Menu, AMenuCannotHoldItselfOrAnAncestor) {
    SampleMenu m;
    EXPECT_FALSE(AppendMenuW(m.recent, MF_POPUP, reinterpret_cast<UINT_PTR>(m.recent), u"self"));
    // bar is recent's grandparent through File, so holding it would also close a loop.
    EXPECT_FALSE(AppendMenuW(m.recent, MF_POPUP, reinterpret_cast<UINT_PTR>(m.bar), u"loop"));
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_SUBMENU;
    info.hSubMenu = m.file;
    // The same rule holds when SetMenuItemInfoW gives position 0 (One) the sub-menu file, which is
    // recent's parent.
    EXPECT_FALSE(SetMenuItemInfoW(m.recent, 0, TRUE, &info));
    EXPECT_FALSE(AppendMenuW(m.recent, MF_POPUP, 0x1234, u"not a menu"));
    // All four refusals leave recent with only One and Two.
    EXPECT_EQ(GetMenuItemCount(m.recent), 2);
}

// Template writer for the tests: items of (depth, options, id, text).
struct TemplateItem {
    int depth;
    // options is the item's first word; MF_POPUP drops the id word that would follow, and MF_END
    // marks the last item of a list.
    WORD options;
    WORD id;
    std::u16string text;
};

// Writes a version-0 template as 16-bit words: a header of two zero words, then each item as its
// options, its id unless it is a pop-up, and its text with a zero terminator. Nesting comes only
// from MF_POPUP, whose items follow directly, and MF_END, which closes the current list. For
// example, {1, MF_STRING, 7, u"ab"} adds 0, 7, 'a', 'b', 0.
std::vector<WORD> standardTemplate(const std::vector<TemplateItem>& items) {
    std::vector<WORD> words{0, 0};
    for (const TemplateItem& item : items) {
        words.push_back(item.options);
        if (!(item.options & MF_POPUP)) {
            words.push_back(item.id);
        }
        words.insert(words.end(), item.text.begin(), item.text.end());
        words.push_back(0);
    }
    return words;
}

TEST(MenuTemplate, StandardTemplateBuildsTheTree) {
    // A bar with pop-up "File" holding two items, then item "Help": the second item of File and Help
    // carry the end mark.
    std::vector<WORD> t = standardTemplate({
        {1, MF_POPUP, 0, u"&File"},
        {2, MF_STRING, 60000, u"&Open"},
        {2, 0, 0, u""}, // a separator
        {2, MF_END | MF_GRAYED | MF_CHECKED, 60001, u"&Save\tCtrl+S"},
        {1, MF_END, 60002, u"&Help"},
    });
    // LoadMenuIndirectW takes no size, so it reads until MF_END closes the top-level list.
    HMENU menu = LoadMenuIndirectW(t.data());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    // Options 0 with empty text reads back as a separator.
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), UINT(MF_SEPARATOR));
    // The grayed and checked bits sit in the same options word as MF_END.
    EXPECT_EQ(GetMenuState(menu, 60001, MF_BYCOMMAND), UINT(MF_GRAYED | MF_CHECKED));
    EXPECT_EQ(menuString(menu, 60001, MF_BYCOMMAND), u"&Save\tCtrl+S");
    EXPECT_EQ(GetMenuItemID(menu, 1), 60002u);
    DestroyMenu(menu);
    // The same through the sized reader, which also takes the exact size.
    menu = tvp::loadMenuTemplate(t.data(), t.size() * 2);
    // The size is in bytes, two per WORD.
    ASSERT_NE(menu, nullptr);
    DestroyMenu(menu);
}

TEST(MenuTemplate, EveryCutShortTemplateIsRefused) {
    std::vector<WORD> t = standardTemplate({
        {1, MF_POPUP, 0, u"&File"},
        {2, MF_POPUP, 0, u"&Recent"},
        {3, MF_END, 1, u"One"},
        {2, MF_END, 2, u"Exit"},
        {1, MF_END, 3, u"&Help"},
    });
    // Every size from zero up to one byte short of the whole, odd sizes included, cuts the
    // template somewhere. Each of these sizes must give null and ERROR_INVALID_DATA.
    for (size_t size = 0; size < t.size() * 2; ++size) {
        SetLastError(0);
        EXPECT_EQ(tvp::loadMenuTemplate(t.data(), size), nullptr) << size;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    }
    HMENU whole = tvp::loadMenuTemplate(t.data(), t.size() * 2);
    EXPECT_NE(whole, nullptr);
    DestroyMenu(whole);
}

TEST(MenuTemplate, MissingEndMarksAndUnknownVersionsAreRefused) {
    // A pop-up that ends its parent's list, written without the parent's end mark: the top level
    // never ends inside the template.
    std::vector<WORD> missing = standardTemplate({
        {1, MF_POPUP, 0, u"&File"},
        {2, MF_POPUP, 0, u"&Recent"},
        {3, MF_END, 1, u"One"},
        {1, MF_END, 3, u"&Help"},
    });
    // One ends Recent, and Help's MF_END then ends File, since Recent carried none. No MF_END is
    // left for the top level, so the reader runs off the data.
    EXPECT_EQ(tvp::loadMenuTemplate(missing.data(), missing.size() * 2), nullptr);
    // Laid out like a valid one-item template except for the first header word, 2, which is not an
    // accepted version.
    std::vector<WORD> version2 = {2, 0, MF_END, 1, u'x', 0};
    EXPECT_EQ(tvp::loadMenuTemplate(version2.data(), version2.size() * 2), nullptr);
    // The second header word, 200, reaches past the 12 bytes given, so no item can start there.
    std::vector<WORD> offsetPastEnd = {0, 200, MF_END, 1, u'x', 0};
    EXPECT_EQ(tvp::loadMenuTemplate(offsetPastEnd.data(), offsetPastEnd.size() * 2), nullptr);
    EXPECT_EQ(tvp::loadMenuTemplate(nullptr, 100), nullptr);
    // Pop-ups nested without end deeper than any real menu are refused, not followed.
    std::vector<WORD> deep{0, 0};
    // Each pass adds three words (MF_POPUP, 'p', terminator) with no MF_END, opening a list inside
    // the previous one, 200 deep.
    for (int i = 0; i < 200; ++i) {
        deep.insert(deep.end(), {MF_POPUP, u'p', 0});
    }
    EXPECT_EQ(tvp::loadMenuTemplate(deep.data(), deep.size() * 2), nullptr);
}

TEST(MenuTemplate, ExtendedTemplate) {
    // Header: version 1, offset 4, help identifier; items aligned to 4 bytes.
    std::vector<WORD> t = {1, 4, 0, 0};
    // Appends one extended item: type, state and identifier as full 32-bit values, low word first,
    // then the info word and the terminated text. An odd word count gets a zero pad so that the
    // next item starts on a 4-byte boundary. For &Edit, 4 header words plus 6 + 1 + 5 + 1 makes
    // 17, padded to 18.
    auto item = [&t](DWORD type, DWORD state, DWORD id, WORD info, const std::u16string& text) {
        for (DWORD d : {type, state, id}) {
            t.push_back(WORD(d & 0xFFFF));
            t.push_back(WORD(d >> 16));
        }
        t.push_back(info);
        t.insert(t.end(), text.begin(), text.end());
        t.push_back(0);
        if (t.size() % 2) {
            t.push_back(0);
        }
    };
    // Info 0x01 makes &Edit a pop-up, so its help identifier must follow before its first item.
    item(MFT_STRING, 0, 0, 0x01, u"&Edit");
    t.push_back(0); // help identifier of the pop-up
    t.push_back(0);
    item(MFT_STRING, MFS_CHECKED, 70000, 0, u"&Wrap");
    // 0x80 marks the separator as the last item of Edit's list, so About returns to the top level.
    item(MFT_SEPARATOR, 0, 0, 0x80, u"");
    // About carries 0x80 as well and closes the top level, which holds Edit and About.
    item(MFT_STRING, MFS_GRAYED, 70001, 0x80, u"&About");
    HMENU menu = tvp::loadMenuTemplate(t.data(), t.size() * 2);
    ASSERT_NE(menu, nullptr);
    HMENU edit = GetSubMenu(menu, 0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetMenuItemCount(edit), 2);
    EXPECT_EQ(GetMenuItemID(edit, 0), 70000u); // identifiers above 65535 survive the extended form
    EXPECT_EQ(GetMenuState(menu, 70000, MF_BYCOMMAND), UINT(MF_CHECKED));
    EXPECT_EQ(GetMenuState(edit, 1, MF_BYPOSITION), UINT(MF_SEPARATOR));
    EXPECT_EQ(GetMenuState(menu, 70001, MF_BYCOMMAND), UINT(MFS_GRAYED));
    DestroyMenu(menu);
    // As with the standard form, every size short of the whole is refused, including cuts inside
    // the padding.
    for (size_t size = 0; size < t.size() * 2; ++size) {
        EXPECT_EQ(tvp::loadMenuTemplate(t.data(), size), nullptr) << size;
    }
}

} // namespace
