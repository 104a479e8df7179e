// Reading the state of track bars, up-down controls and list views for tests, and acting on them as
// a user would: every convenience goes through real input (SendInput by way of the GUI driver), so
// that the parent hears the notifications a person's actions cause.
#pragma once

#include "GuiDriver.h"

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace harness {

struct TrackbarState {
    LONG min{0}, max{0}, pos{0};
    LONG page{0}, line{0};
    LONG selStart{0}, selEnd{0};
    int ticks{0}; // TBM_GETNUMTICS: the interior ticks and the two ends
};
TrackbarState trackbarState(HWND trackbar);

struct UpDownState {
    int min{0}, max{0}, pos{0};
    bool posError{false}; // the buddy's text is no number of the range
    HWND buddy{nullptr};
};
UpDownState upDownState(HWND upDown);

struct ListViewColumn {
    std::u16string text;
    int width{0};
    int format{LVCFMT_LEFT};
};
std::vector<ListViewColumn> listViewColumns(HWND listView);

struct ListViewRow {
    std::vector<std::u16string> texts; // one per column
    UINT state{0};                     // LVIS_* with the state image
    LPARAM data{0};
    int image{-1};
    bool selected() const { return (state & LVIS_SELECTED) != 0; }
    bool focused() const { return (state & LVIS_FOCUSED) != 0; }
    bool checked() const { return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2); }
};
std::vector<ListViewRow> listViewRows(HWND listView);
// The indexes of the selected rows, in order.
std::vector<int> listViewSelection(HWND listView);

// Drags a track bar's thumb from its middle to where the position pos lies.
void dragTrackbarThumb(HWND trackbar, LONG pos);
// Clicks the channel of a track bar beside the thumb: before it (page up) or after it (page down).
void clickTrackbarChannel(HWND trackbar, bool after);
// Presses an up-down arrow (the up or right one for up) and holds it for holdMs of the virtual clock,
// letting its repeat timer run, then releases it.
void pressUpDownArrow(HWND upDown, bool up, unsigned holdMs = 0);
// Clicks a row of a list view on its first column's label (column > 0: on that column's cell), with
// modifier keys held. A row out of view is scrolled into view first, as a user would.
void clickListViewRow(HWND listView, int row, unsigned modifiers = None, int column = 0);
void doubleClickListViewRow(HWND listView, int row);
void clickListViewCheckBox(HWND listView, int row);
// Drags the divider right of a list view column by dx pixels.
void dragHeaderDivider(HWND listView, int column, int dx);

} // namespace harness
