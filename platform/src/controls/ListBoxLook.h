// What a list box and a combo box show, and the looks that draw them.
#pragma once

#include "Look.h"

namespace tvp::controls {

// One row of a list: its text in the row's rectangle, selected or not, with the focus or not.
struct ListItemView {
    std::u16string_view text;
    RECT rect{};
    bool selected{false};
    bool focused{false};
    bool enabled{true};
    bool expandTabs{false};
    int scrollX{0};        // how far the rows are scrolled to the left
    COLORREF textColor{0}; // the colour the parent chose through WM_CTLCOLORLISTBOX
};

// The closed part of a combo box: its selection field (or the edit child's place) and the arrow button.
struct ComboView {
    bool hasButton{true};  // drop-down styles; a simple combo box has none
    bool hasEdit{false};   // the field is an edit child, which draws itself
    bool ownerDrawn{false};
    bool focused{false};   // the field shows the focus (no edit, list closed)
    bool buttonPushed{false};
    bool enabled{true};
    RECT frame{};          // the sunken frame around field and button
    RECT field{};
    RECT button{};
    std::u16string_view text;
    HFONT font{nullptr};
    HBRUSH background{nullptr};
    COLORREF textColor{0};
};

class ListBoxLook {
public:
    virtual ~ListBoxLook() = default;
    // A row of a list drawn by the control (not owner-drawn).
    virtual void paintItem(HDC dc, const ListItemView& item) const = 0;
    // The focus frame of an empty list, in the first row's place.
    virtual void paintEmptyFocus(HDC dc, const RECT& row) const = 0;
};

class ComboBoxLook {
public:
    virtual ~ComboBoxLook() = default;
    // The frame, the button and, unless an edit child or the owner draws it, the field. The client
    // area is filled with the background first.
    virtual void paint(HDC dc, const RECT& client, const ComboView& view) const = 0;
};

const ListBoxLook& listBoxLook(LookKind kind);
const ComboBoxLook& comboBoxLook(LookKind kind);

} // namespace tvp::controls
