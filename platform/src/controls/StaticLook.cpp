// The classic look of statics: text, images, solid rectangles and frames in the 3-D colours, etched
// lines and frames.
#include "StaticLook.h"

namespace tvp::controls {

namespace {

// Keeps no state and reads everything from the StaticView, so one shared instance can serve every
// static.
class ClassicStaticLook : public StaticLook {
public:
    // The low style bits pick one kind of drawing. The solid, frame and etched kinds draw over the
    // client area without clearing it first. The image and text kinds fill the whole area with the
    // view's background brush before drawing.
    void paint(HDC dc, const RECT& client, const StaticView& v) const override {
        RECT r = client;
        DWORD type = v.style & SS_TYPEMASK;
        switch (type) {
        case SS_BLACKRECT:
            FillRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
            break;
        case SS_GRAYRECT:
            FillRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW));
            break;
        case SS_WHITERECT:
            FillRect(dc, &r, GetSysColorBrush(COLOR_3DHILIGHT));
            break;
        case SS_BLACKFRAME:
            FrameRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
            break;
        case SS_GRAYFRAME:
            FrameRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW));
            break;
        case SS_WHITEFRAME:
            FrameRect(dc, &r, GetSysColorBrush(COLOR_3DHILIGHT));
            break;
        case SS_ETCHEDHORZ:
            DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP);
            break;
        case SS_ETCHEDVERT:
            DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT);
            break;
        case SS_ETCHEDFRAME:
            DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
            break;
        case SS_ICON:
        case SS_BITMAP:
            FillRect(dc, &r, v.background);
            paintImage(dc, r, v, type);
            break;
        // Every type not named above is drawn as text, including SS_LEFT, SS_CENTER, SS_RIGHT,
        // SS_SIMPLE and SS_LEFTNOWORDWRAP.
        default:
            FillRect(dc, &r, v.background);
            paintText(dc, r, v, type);
            break;
        }
    }

private:
    // The size comes from the bitmap itself, or from the system icon metrics for an icon. If the
    // handle for the chosen type is null, only the background already filled remains.
    static void paintImage(HDC dc, const RECT& r, const StaticView& v, DWORD type) {
        int w = 0, h = 0;
        if (type == SS_BITMAP && v.bitmap) {
            BITMAP bm{};
            GetObjectW(v.bitmap, sizeof bm, &bm);
            w = bm.bmWidth;
            h = bm.bmHeight;
        } else if (type == SS_ICON && v.icon) {
            w = GetSystemMetrics(SM_CXICON);
            h = GetSystemMetrics(SM_CYICON);
        } else {
            return;
        }
        int x = r.left, y = r.top;
        // Without SS_CENTERIMAGE the image sits at the top-left corner. With it, a 32-pixel icon
        // in an area from 0 to 100 starts at (0 + 100 - 32) / 2 = 34, and an image larger than the
        // area starts before its edge.
        if (v.style & SS_CENTERIMAGE) {
            x = (r.left + r.right - w) / 2;
            y = (r.top + r.bottom - h) / 2;
        }
        UINT how = type == SS_BITMAP ? DST_BITMAP : DST_ICON;
        LPARAM data = type == SS_BITMAP ? reinterpret_cast<LPARAM>(v.bitmap) : reinterpret_cast<LPARAM>(v.icon);
        DrawStateW(dc, nullptr, nullptr, data, 0, x, y, w, h, how | (v.enabled ? DSS_NORMAL : DSS_DISABLED));
    }

    // The format is built in stages, each able to override the last: the type picks alignment and
    // wrapping, then SS_CENTERIMAGE and any ellipsis style force a single line.
    static void paintText(HDC dc, const RECT& r, const StaticView& v, DWORD type) {
        UINT format = 0;
        switch (type) {
        case SS_CENTER:
            format = DT_CENTER | DT_WORDBREAK;
            break;
        case SS_RIGHT:
            format = DT_RIGHT | DT_WORDBREAK;
            break;
        case SS_SIMPLE:
            format = DT_LEFT | DT_SINGLELINE;
            break;
        case SS_LEFTNOWORDWRAP:
            format = DT_LEFT | DT_EXPANDTABS;
            break;
        default:
            format = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
            break;
        }
        if (v.style & SS_NOPREFIX) {
            format |= DT_NOPREFIX;
        }
        if (v.style & SS_CENTERIMAGE) {
            // With text, SS_CENTERIMAGE centres one line vertically.
            format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
        }
        switch (v.style & SS_ELLIPSISMASK) {
        case SS_ENDELLIPSIS:
            format |= DT_END_ELLIPSIS;
            break;
        case SS_PATHELLIPSIS:
            format |= DT_PATH_ELLIPSIS;
            break;
        case SS_WORDELLIPSIS:
            format |= DT_WORD_ELLIPSIS;
            break;
        default:
            break;
        }
        // Any of the three ellipsis styles drops word wrapping, so a long text is cut on one line
        // instead of wrapping.
        if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
            format = (format & ~DT_WORDBREAK) | DT_SINGLELINE;
        }
        FontScope font(dc, v.font);
        drawText(dc, v.text, r, format, v.enabled);
    }
};

} // namespace

// The kind is ignored: every kind gets the same classic look, built once on the first call.
const StaticLook& staticLook(LookKind) {
    static const ClassicStaticLook classic;
    return classic;
}

} // namespace tvp::controls
