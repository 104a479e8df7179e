// What a button shows, and the looks that draw it.
#pragma once

#include "Look.h"

namespace tvp::controls {

struct ButtonView {
    enum class Kind { Push, CheckBox, Radio, GroupBox };
    Kind kind{Kind::Push};
    bool isDefault{false};
    bool pushLike{false}; // a check box or radio button drawn as a push button
    bool flat{false};
    bool leftText{false};
    bool multiline{false};
    UINT check{BST_UNCHECKED};
    bool pushed{false};
    bool focused{false};
    bool enabled{true};
    DWORD style{0}; // for the alignment bits
    std::u16string_view text;
    HFONT font{nullptr};
    HBITMAP bitmap{nullptr}; // BS_BITMAP
    HICON icon{nullptr};     // BS_ICON
    HBRUSH background{nullptr};
};

class ButtonLook {
public:
    virtual ~ButtonLook() = default;
    virtual void paint(HDC dc, const RECT& client, const ButtonView& view) const = 0;
};

const ButtonLook& buttonLook(LookKind kind);

} // namespace tvp::controls
