// What a list view in report view shows, row by row, and the looks that draw it and size its rows.
#pragma once

#include "Look.h"

#include <commctrl.h>

#include <vector>

namespace tvp::controls {

struct ListViewRow {
    enum class Selection { None, Active, Inactive }; // Inactive: kept visible without the focus
    struct Cell {
        RECT rect{};
        std::u16string_view text;
        int format{LVCFMT_LEFT};
    };
    RECT bounds{};
    std::vector<Cell> cells;
    RECT highlight{}; // the area drawn as selected
    Selection selection{Selection::None};
    bool focusRect{false}; // the row has the focus and the control too
    bool enabled{true};
    int check{0};          // 0 without check boxes, 1 unchecked, 2 checked
    RECT checkBox{};
    HIMAGELIST images{nullptr};
    int image{-1};
    RECT icon{};
    COLORREF text{CLR_DEFAULT};       // colours a custom-drawing parent chose
    COLORREF background{CLR_DEFAULT};
};

class ListViewLook {
public:
    virtual ~ListViewLook() = default;
    virtual void paintBackground(HDC dc, const RECT& area, bool enabled) const = 0;
    virtual void paintRow(HDC dc, const ListViewRow& row) const = 0;
    // Grid lines below each row and right of each column, over the rows drawn.
    virtual void paintGrid(HDC dc, const std::vector<int>& columnEdges, const std::vector<int>& rowEdges,
                           const RECT& area) const = 0;
    // The height of a row whose text uses the font selected into dc, with an image of imageHeight.
    virtual int rowHeight(HDC dc, int imageHeight) const = 0;
    // The room a cell needs beside its text's width.
    virtual int cellPadding() const = 0;
    virtual int checkBoxWidth() const = 0;
};

const ListViewLook& listViewLook(LookKind kind);

} // namespace tvp::controls
