// Reading the state of buttons, statics, edits and scroll bars for tests, and acting on them as a user
// would: every convenience goes through real input (SendInput by way of the GUI driver), so that the
// parent hears the notifications a person's actions cause.
#pragma once

#include <windows.h>

#include <string>

namespace harness {

// The window's class name and text.
std::u16string controlClass(HWND control);
std::u16string controlText(HWND control);

struct ButtonState {
    UINT check{BST_UNCHECKED}; // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE
    bool pushed{false};
    bool focused{false};
};
ButtonState buttonState(HWND button);

struct EditState {
    std::u16string text;
    DWORD selStart{0};
    DWORD selEnd{0};
    bool canUndo{false};
    bool modified{false};
    size_t limit{0};
};
EditState editState(HWND edit);

// The scroll bar control's range, page, position and tracking position.
SCROLLINFO scrollState(HWND bar);

// Clicks the middle of a control.
void clickControl(HWND control);
// Clicks an edit at the end of its text (after its last character) and types text there.
void typeInto(HWND edit, std::u16string_view text);
// Clicks a part of a scroll bar: SB_LINEUP, SB_LINEDOWN, SB_PAGEUP or SB_PAGEDOWN (the page areas
// beside the thumb).
void clickScrollBar(HWND bar, int code);
// Drags the thumb of a scroll bar from its middle to where the position pos would put it.
void dragScrollThumb(HWND bar, int pos);

} // namespace harness
