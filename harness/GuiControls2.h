// Reading the state of list boxes and combo boxes for tests, and acting on them as a user would:
// every convenience goes through real input (SendInput by way of the GUI driver), so that the parent
// hears the notifications a person's actions cause.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

// One entry of a list box or a combo box: its text (empty for an owner-drawn list without strings),
// its item data, and whether it is selected.
struct ListEntry {
    std::u16string text;
    ULONG_PTR data{0};
    bool selected{false};
    bool operator==(const ListEntry&) const = default;
};

struct ListState {
    std::vector<ListEntry> entries;
    int current{-1}; // LB_GETCURSEL: the selection, or the focus entry of a multiple-selection list
    int caret{0};
    int top{0};
};
ListState listState(HWND list);

struct ComboState {
    std::vector<ListEntry> entries;
    int selection{-1};
    bool dropped{false};
    std::u16string text; // the field's text
    HWND list{nullptr};  // the "ComboLBox" window
    HWND edit{nullptr};  // the edit field, if the combo box has one
};
ComboState comboState(HWND combo);

// Clicks entry `index` of a list box, scrolling it into view first through its scroll bar's arrows.
// Modifiers are held around the click (Shift and Ctrl for extended selection).
void clickListEntry(HWND list, int index, unsigned modifiers = 0);
void doubleClickListEntry(HWND list, int index);
// Opens a drop-down combo box with a click on its button.
void openCombo(HWND combo);
// Opens the combo box's list if it is closed and clicks entry `index` in it.
void chooseComboEntry(HWND combo, int index);
// Clicks into a combo box's edit field at the end of its text and types text there.
void typeIntoCombo(HWND combo, std::u16string_view text);

} // namespace harness
