// The classic look of up-down controls: two raised arrow buttons from DrawFrameControl, the one held
// down drawn pushed.
#include "UpDownLook.h"

namespace tvp::controls {

namespace {

class ClassicUpDownLook : public UpDownLook {
public:
    void paint(HDC dc, const UpDownView& v) const override {
        UINT inactive = v.enabled ? 0 : DFCS_INACTIVE;
        RECT up = v.increase, down = v.decrease;
        DrawFrameControl(dc, &up, DFC_SCROLL,
                         (v.horizontal ? DFCS_SCROLLRIGHT : DFCS_SCROLLUP) | inactive |
                             (v.pressed == UpDownView::Increase ? DFCS_PUSHED : 0));
        DrawFrameControl(dc, &down, DFC_SCROLL,
                         (v.horizontal ? DFCS_SCROLLLEFT : DFCS_SCROLLDOWN) | inactive |
                             (v.pressed == UpDownView::Decrease ? DFCS_PUSHED : 0));
        if (v.focused) {
            RECT all;
            UnionRect(&all, &v.increase, &v.decrease);
            InflateRect(&all, -2, -2);
            drawFocus(dc, all);
        }
    }
};

} // namespace

const UpDownLook& upDownLook(LookKind) {
    static const ClassicUpDownLook classic;
    return classic;
}

} // namespace tvp::controls
