// The "SysHeader32" class: a row of column titles above a list. A header keeps its items (text,
// width, format, item data) in order. Dragging the divider at an item's right edge resizes it: the
// parent is asked with HDN_BEGINTRACKW (TRUE refuses), follows with HDN_TRACKW and
// HDN_ITEMCHANGINGW/HDN_ITEMCHANGEDW as the width changes, and is told the end with HDN_ENDTRACKW.
// With HDS_BUTTONS a click on an item is told with HDN_ITEMCLICKW.
#include "Control.h"
#include "HeaderLook.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tvp::controls {

namespace {

// Keeps the items in a vector in display order, so an item's left edge is the sum of the widths
// before it; hitTest, itemRect and paintOn each recompute that sum. Mouse messages drive two small
// states that share the capture: m_tracking for a divider drag and m_pressed/m_over for a held
// button. A button release or a loss of capture ends either state. Where the code acts on the
// parent's answer to a notification, it checks alive() first, because the parent may destroy the
// header while answering.
constexpr int kDividerReach = 4; // how far from a divider a press still grabs it
// Widths from messages and from drags are clamped to 0..kMaxWidth, so a single item can never be
// negative or unboundedly wide.
constexpr int kMaxWidth = 1 << 20;

struct HeaderItem {
    std::u16string text;
    int width{0};
    // An item inserted without HDI_FORMAT is left-aligned text.
    int format{HDF_LEFT | HDF_STRING};
    LPARAM lParam{0};
    int image{0};
};

class Header : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_ENABLE:
        // Both the enabled state and the client height change what is drawn, so the whole header
        // repaints.
        case WM_SIZE:
            redraw();
            return byDefault(msg, wp, lp);
        case HDM_GETITEMCOUNT:
            return LRESULT(m_items.size());
        case HDM_INSERTITEMW:
            return insert(int(wp), reinterpret_cast<const HDITEMW*>(lp));
        case HDM_DELETEITEM:
            // wp is unsigned, so an index past the end, including one that was negative as an int,
            // is refused.
            if (wp >= m_items.size()) {
                return FALSE;
            }
            m_items.erase(m_items.begin() + ptrdiff_t(wp));
            redraw();
            return TRUE;
        case HDM_GETITEMW:
            return get(wp, reinterpret_cast<HDITEMW*>(lp));
        case HDM_SETITEMW:
            return set(wp, reinterpret_cast<const HDITEMW*>(lp));
        case HDM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lp);
            if (!r || wp >= m_items.size()) {
                return FALSE;
            }
            *r = itemRect(int(wp));
            return TRUE;
        }
        case HDM_LAYOUT:
            return layoutIn(reinterpret_cast<HDLAYOUT*>(lp));
        case HDM_HITTEST: {
            auto* info = reinterpret_cast<HDHITTESTINFO*>(lp);
            if (!info) {
                return -1;
            }
            hitTest(*info);
            // Answers the item hit, or -1 when the point falls on no item.
            return info->iItem;
        }
        case WM_LBUTTONDOWN:
            press(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        case WM_LBUTTONDBLCLK: {
            // On a divider, a double click is reported with HDN_DIVIDERDBLCLICKW instead of
            // starting a drag; anywhere else it acts as another press. CS_DBLCLKS is what turns
            // that second click into this message.
            HDHITTESTINFO info{POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, 0, -1};
            hitTest(info);
            if (info.flags & HHT_ONDIVIDER) {
                NMHEADERW nm{};
                nm.iItem = info.iItem;
                notifyParent(nm.hdr, HDN_DIVIDERDBLCLICKW);
                return 0;
            }
            press(info.pt);
            return 0;
        }
        case WM_MOUSEMOVE:
            // Moves matter only while press holds the capture for a drag or a held button.
            if (GetCapture() == m_hwnd) {
                move(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            }
            return 0;
        case WM_LBUTTONUP:
            release(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        case WM_CAPTURECHANGED:
            // lp is the window taking the capture. Losing it mid-drag still sends HDN_ENDTRACKW,
            // and a held button comes up without HDN_ITEMCLICKW.
            if (reinterpret_cast<HWND>(lp) != m_hwnd && (m_tracking >= 0 || m_pressed >= 0)) {
                endTrack();
                m_pressed = -1;
                redraw();
            }
            return 0;
        default:
            return byDefault(msg, wp, lp);
        }
    }

private:
    LRESULT insert(int index, const HDITEMW* item) {
        if (!item || index < 0) {
            return -1;
        }
        HeaderItem h;
        apply(h, *item);
        // An index past the end appends, and the position actually used is returned: inserting at
        // 10 into three items gives 3.
        size_t at = std::min(size_t(index), m_items.size());
        m_items.insert(m_items.begin() + ptrdiff_t(at), std::move(h));
        redraw();
        return LRESULT(at);
    }

    static void apply(HeaderItem& h, const HDITEMW& item) {
        if (item.mask & HDI_WIDTH) {
            // A negative cxy becomes 0, which makes a hidden column.
            h.width = std::clamp(item.cxy, 0, kMaxWidth);
        }
        // A text callback is not stored; the item keeps its previous text, which is empty for a
        // new item.
        if ((item.mask & HDI_TEXT) && item.pszText && item.pszText != LPSTR_TEXTCALLBACKW) {
            h.text = item.pszText;
        }
        if (item.mask & HDI_FORMAT) {
            h.format = item.fmt;
        }
        if (item.mask & HDI_LPARAM) {
            h.lParam = item.lParam;
        }
        if (item.mask & HDI_IMAGE) {
            h.image = item.iImage;
        }
    }

    LRESULT get(WPARAM index, HDITEMW* item) const {
        if (!item || index >= m_items.size()) {
            return FALSE;
        }
        const HeaderItem& h = m_items[index];
        if (item->mask & HDI_WIDTH) {
            item->cxy = h.width;
        }
        if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0) {
            // Copies at most cchTextMax - 1 characters and always terminates: with cchTextMax 4,
            // "Name" comes back as "Nam".
            size_t n = std::min(h.text.size(), size_t(item->cchTextMax - 1));
            std::copy_n(h.text.data(), n, item->pszText);
            item->pszText[n] = 0;
        }
        if (item->mask & HDI_FORMAT) {
            item->fmt = h.format;
        }
        if (item->mask & HDI_LPARAM) {
            item->lParam = h.lParam;
        }
        if (item->mask & HDI_IMAGE) {
            item->iImage = h.image;
        }
        if (item->mask & HDI_ORDER) {
            // Items are never reordered, so an item's order is its index.
            item->iOrder = int(index);
        }
        return TRUE;
    }

    // A change asked for by a program or by a drag: the parent may refuse it (HDN_ITEMCHANGINGW
    // answered TRUE) and hears of it once made.
    LRESULT set(WPARAM index, const HDITEMW* item) {
        if (!item || index >= m_items.size()) {
            return FALSE;
        }
        // The parent sees a copy, so it cannot alter what is applied, which is always the caller's
        // *item.
        HDITEMW copy = *item;
        NMHEADERW nm{};
        nm.iItem = int(index);
        nm.pitem = &copy;
        // The parent may delete items while answering HDN_ITEMCHANGINGW, so the index is checked
        // again.
        if (notifyParent(nm.hdr, HDN_ITEMCHANGINGW) || !alive() || index >= m_items.size()) {
            return FALSE;
        }
        apply(m_items[index], *item);
        redraw();
        NMHEADERW done{};
        done.iItem = int(index);
        done.pitem = &copy;
        notifyParent(done.hdr, HDN_ITEMCHANGEDW);
        return TRUE;
    }

    LRESULT layoutIn(HDLAYOUT* layout) {
        if (!layout || !layout->prc || !layout->pwpos) {
            return FALSE;
        }
        RECT& r = *layout->prc;
        // HDS_HIDDEN takes no height, so the window below the header gets the whole rectangle.
        int h = (style() & HDS_HIDDEN) ? 0 : height();
        WINDOWPOS& pos = *layout->pwpos;
        pos.hwnd = m_hwnd;
        pos.hwndInsertAfter = nullptr;
        pos.x = r.left;
        pos.y = r.top;
        pos.cx = r.right - r.left;
        pos.cy = h;
        pos.flags = SWP_NOZORDER | SWP_NOACTIVATE;
        // The caller's rectangle shrinks by the header's height, leaving what remains for the list
        // below.
        r.top += h;
        return TRUE;
    }

    int height() const {
        HDC dc = GetDC(m_hwnd);
        int h;
        {
            FontScope f(dc, m_font);
            // The height comes from the look, measured with the header's own font selected.
            h = headerLook(currentLook()).height(dc);
        }
        ReleaseDC(m_hwnd, dc);
        return h;
    }

    // The index must be valid; the caller checks it.
    RECT itemRect(int index) const {
        RECT c;
        GetClientRect(m_hwnd, &c);
        int x = 0;
        for (int i = 0; i < index; ++i) {
            x += m_items[size_t(i)].width;
        }
        return RECT{x, 0, x + m_items[size_t(index)].width, c.bottom};
    }

    void hitTest(HDHITTESTINFO& info) const {
        RECT c;
        GetClientRect(m_hwnd, &c);
        info.flags = 0;
        info.iItem = -1;
        POINT p = info.pt;
        if (p.y < 0) {
            info.flags = HHT_ABOVE;
        } else if (p.y >= c.bottom) {
            info.flags = HHT_BELOW;
        }
        if (p.x < 0) {
            info.flags |= HHT_TOLEFT;
        } else if (p.x >= c.right) {
            info.flags |= HHT_TORIGHT;
        }
        // A point outside the client area gets only direction flags and iItem -1.
        if (info.flags) {
            return;
        }
        // The divider of an item reaches a little to both sides of its right edge; when two dividers
        // meet (a zero-width item), the later one is taken so that a hidden column can be pulled open.
        int x = 0;
        for (size_t i = 0; i < m_items.size(); ++i) {
            int right = x + m_items[i].width;
            // The divider test comes before the body test, so it wins near an edge. With item 0 at
            // width 100, x 96..103 grabs its divider and x 0..95 is its body; x 100..103 lies in
            // item 1 but is taken in the first pass.
            if (p.x >= right - kDividerReach && p.x < right + kDividerReach) {
                info.flags = HHT_ONDIVIDER;
                info.iItem = int(i);
                // With widths 100, 0, 50, a press at x 101 grabs item 1, the zero-width one.
                for (size_t j = i + 1; j < m_items.size() && m_items[j].width == 0; ++j) {
                    info.iItem = int(j);
                }
                return;
            }
            if (p.x >= x && p.x < right) {
                info.flags = HHT_ONHEADER;
                info.iItem = int(i);
                return;
            }
            x = right;
        }
        // The point is right of the last item.
        info.flags = HHT_NOWHERE;
    }

    void press(POINT p) {
        if (!enabled()) {
            return;
        }
        HDHITTESTINFO info{p, 0, -1};
        hitTest(info);
        if (info.flags & HHT_ONDIVIDER) {
            NMHEADERW nm{};
            nm.iItem = info.iItem;
            HDITEMW item{};
            item.mask = HDI_WIDTH;
            item.cxy = m_items[size_t(info.iItem)].width;
            nm.pitem = &item;
            if (notifyParent(nm.hdr, HDN_BEGINTRACKW) || !alive() || size_t(info.iItem) >= m_items.size()) {
                return;
            }
            m_tracking = info.iItem;
            // m_trackGrab keeps the press's offset from the divider during the drag. A press at 98
            // on an edge at 100 gives -2; moving to 150 then asks for width 150 + 2 - 0 = 152.
            m_trackGrab = p.x - itemRect(info.iItem).right;
            SetCapture(m_hwnd);
            return;
        }
        // Without HDS_BUTTONS, a press on an item's body does nothing.
        if ((info.flags & HHT_ONHEADER) && (style() & HDS_BUTTONS)) {
            m_pressed = info.iItem;
            m_over = true;
            SetCapture(m_hwnd);
            redraw();
        }
    }

    void move(POINT p) {
        if (m_tracking >= 0 && size_t(m_tracking) < m_items.size()) {
            RECT r = itemRect(m_tracking);
            int width = std::clamp(int(p.x - m_trackGrab - r.left), 0, kMaxWidth);
            // No notifications are sent while the width stays the same.
            if (width == m_items[size_t(m_tracking)].width) {
                return;
            }
            HDITEMW item{};
            item.mask = HDI_WIDTH;
            item.cxy = width;
            NMHEADERW nm{};
            nm.iItem = m_tracking;
            nm.pitem = &item;
            // A TRUE answer to HDN_TRACKW skips only this step; the drag goes on. Otherwise set
            // applies the width and sends HDN_ITEMCHANGINGW and HDN_ITEMCHANGEDW.
            if (notifyParent(nm.hdr, HDN_TRACKW) || !alive() || m_tracking < 0) {
                return;
            }
            set(WPARAM(m_tracking), &item);
            return;
        }
        if (m_pressed >= 0) {
            HDHITTESTINFO info{p, 0, -1};
            hitTest(info);
            bool over = (info.flags & HHT_ONHEADER) && info.iItem == m_pressed;
            if (over != m_over) {
                m_over = over;
                redraw();
            }
        }
    }

    void endTrack() {
        // m_tracking is cleared before notifying, so the drag ends exactly once even if the
        // parent's answer leads back here.
        int tracked = m_tracking;
        m_tracking = -1;
        if (tracked < 0 || size_t(tracked) >= m_items.size()) {
            return;
        }
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        item.cxy = m_items[size_t(tracked)].width;
        NMHEADERW nm{};
        nm.iItem = tracked;
        nm.pitem = &item;
        notifyParent(nm.hdr, HDN_ENDTRACKW);
    }

    void release(POINT p) {
        int pressed = m_pressed;
        bool over = m_over;
        // m_pressed is cleared before ReleaseCapture. The WM_CAPTURECHANGED that ReleaseCapture
        // sends then ends any drag through endTrack, leaving the check below to catch only a drag
        // still open. The saved pressed and over values decide the click.
        m_pressed = -1;
        if (GetCapture() == m_hwnd) {
            ReleaseCapture();
        }
        if (!alive()) {
            return;
        }
        if (m_tracking >= 0) {
            endTrack();
            return;
        }
        if (pressed < 0) {
            return;
        }
        redraw();
        // A click is reported only when the button comes up over the item that was pressed.
        if (over && size_t(pressed) < m_items.size()) {
            NMHEADERW nm{};
            nm.iItem = pressed;
            nm.iButton = 0;
            notifyParent(nm.hdr, HDN_ITEMCLICKW);
        }
    }

    void paintOn(HDC dc) override {
        HeaderView v;
        GetClientRect(m_hwnd, &v.client);
        v.enabled = enabled();
        v.buttons = (style() & HDS_BUTTONS) != 0;
        int x = 0;
        for (size_t i = 0; i < m_items.size(); ++i) {
            const HeaderItem& h = m_items[i];
            HeaderView::Item item;
            item.rect = RECT{x, 0, x + h.width, v.client.bottom};
            item.text = h.text;
            item.format = h.format;
            // The item looks pressed only while the mouse is still over it.
            item.pressed = int(i) == m_pressed && m_over;
            x += h.width;
            // Items wholly right of the control are not drawn.
            if (item.rect.left < v.client.right) {
                v.items.push_back(item);
            }
        }
        // Used to draw the empty area right of the last item.
        v.end = x;
        FontScope f(dc, m_font);
        headerLook(currentLook()).paint(dc, v);
    }

    std::vector<HeaderItem> m_items;
    int m_tracking{-1}; // the item whose divider is dragged
    // The press's horizontal offset from the divider, fixed when a drag starts.
    int m_trackGrab{0};
    int m_pressed{-1};  // the item held down
    // Whether the mouse is over m_pressed; moves update it.
    bool m_over{false};
};

} // namespace

const ControlClass& headerClass() {
    // CS_DBLCLKS delivers the divider double click, and the redraw styles repaint the whole header
    // on any resize.
    static const ControlClass c{WC_HEADERW, &controlProc<Header>, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr};
    return c;
}

} // namespace tvp::controls
