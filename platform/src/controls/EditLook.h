// What an edit control shows, and the looks that draw it.
#pragma once

#include "Look.h"

#include <vector>

namespace tvp::controls {

struct EditView {
    struct Line {
        std::u16string_view text; // as shown: a password shows its mask characters
        int x{0};                 // where the line starts, in client coordinates
        int y{0};
        size_t start{0};          // the line's first character in the whole text
    };
    std::vector<Line> lines;
    int lineHeight{0};
    size_t selStart{0}, selEnd{0}; // in the whole text
    int caretX{0}, caretY{0};
    bool showSelection{false};
    bool showCaret{false};
    bool enabled{true};
    HFONT font{nullptr};
    HBRUSH background{nullptr};
};

class EditLook {
public:
    virtual ~EditLook() = default;
    virtual void paint(HDC dc, const RECT& client, const EditView& view) const = 0;
};

const EditLook& editLook(LookKind kind);

} // namespace tvp::controls
