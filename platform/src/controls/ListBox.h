// What the list box and the combo box share: the combo box keeps its entries in a list window of
// class "ComboLBox", which is the list box's behaviour with the LBS_COMBOBOX style, and tells it
// apart through the codes below.
#pragma once

#include <windows.h>

#include <string_view>

namespace tvp::controls {

// The identifiers of a combo box's children.
constexpr int kComboListId = 1000;
constexpr int kComboEditId = 1001;

// What a combo box's list tells the combo box with WM_COMMAND beside the LBN_* codes: the user chose
// an entry with the mouse while the list was dropped down, or pressed the mouse outside it.
constexpr WORD kComboListChose = 0x7F01;
constexpr WORD kComboListOutside = 0x7F02;

// The list's creation parameter is the combo box's window; the combo box class name of its list.
constexpr const char16_t* kComboListClass = u"ComboLBox";

// Case-insensitive comparison of list texts, as sorting and finding use it.
int compareListText(std::u16string_view a, std::u16string_view b);
bool listTextStartsWith(std::u16string_view text, std::u16string_view prefix);

} // namespace tvp::controls
