// The "msctls_trackbar32" class. A track bar keeps a range, a position inside it, line and page sizes,
// tick marks and a selection range. Unlike a scroll bar it moves its own thumb: keys, clicks on the
// channel and drags change the position first and then tell the parent with WM_HSCROLL or WM_VSCROLL
// and a TB_* code (TB_THUMBTRACK while dragging), each action closed by TB_ENDTRACK.
#include "Control.h"
#include "TrackbarLook.h"

#include <commctrl.h>

#include <algorithm>

namespace tvp::controls {

namespace {

// The one timer, used only to repeat paging while the button is held on the channel.
constexpr UINT_PTR kRepeatTimer = 1;
// Milliseconds before the first repeat and between the later ones.
constexpr UINT kFirstRepeat = 400;
constexpr UINT kNextRepeat = 100;
// Being odd, it gives the thumb a centre pixel with 5 pixels on each side.
constexpr int kThumbWidth = 11;   // along the bar
constexpr int kTickSpace = 6;     // gap and tick length on a side that has ticks
constexpr int kChannelThickness = 6;
// Automatic ticks are never kept more densely than this many: beyond it they could not be told apart
// on any screen, and a huge range with frequency 1 would otherwise take unbounded memory.
constexpr long long kMaxAutoTicks = 4096;

class Trackbar : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_CREATE:
            // Fills the automatic ticks for the default range 0 to 100 with frequency 1, when
            // TBS_AUTOTICKS is set.
            regenerateTicks();
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_ENABLE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_SIZE:
            redraw();
            return byDefault(msg, wp, lp);
        case TBM_GETPOS:
            return m_pos;
        case TBM_SETPOS:
            // A position set by message is clamped into the range and sends no notification; wp
            // only says whether to repaint.
            m_pos = clampPos(LONG(lp));
            redrawIf(wp);
            return 0;
        case TBM_GETRANGEMIN:
            return m_min;
        case TBM_GETRANGEMAX:
            return m_max;
        case TBM_SETRANGE:
            // Both ends arrive packed as signed 16-bit words, so this form reaches only -32768 to
            // 32767; the MIN and MAX messages take a full LONG.
            setRange(SHORT(LOWORD(lp)), SHORT(HIWORD(lp)), wp);
            return 0;
        case TBM_SETRANGEMIN:
            // A minimum above the maximum lifts the maximum with it rather than inverting the
            // range.
            setRange(LONG(lp), std::max(m_max, LONG(lp)), wp);
            return 0;
        case TBM_SETRANGEMAX:
            setRange(m_min, std::max(LONG(lp), m_min), wp);
            return 0;
        case TBM_SETTICFREQ:
            // Under TBS_AUTOTICKS regenerating also discards ticks added by TBM_SETTIC; a
            // frequency of zero or less leaves none.
            m_frequency = LONG(wp);
            regenerateTicks();
            redraw();
            return 0;
        case TBM_SETTIC: {
            LONG at = LONG(lp);
            if (at < m_min || at > m_max) {
                return FALSE;
            }
            // Kept sorted by signed value and free of duplicates. End ticks are accepted but never
            // reported or drawn as interior ones.
            auto it = std::lower_bound(m_ticks.begin(), m_ticks.end(), DWORD(at), byValue);
            if (it == m_ticks.end() || LONG(*it) != at) {
                m_ticks.insert(it, DWORD(at));
            }
            redraw();
            return TRUE;
        }
        case TBM_CLEARTICS:
            m_ticks.clear();
            redrawIf(wp);
            return 0;
        case TBM_GETNUMTICS:
            if (style() & TBS_NOTICKS) {
                return 0;
            }
            // Counts the two end ticks, which are always drawn, so a bar without interior ticks
            // answers 2.
            return LRESULT(interiorTicks().size() + 2);
        case TBM_GETTIC: {
            auto ticks = interiorTicks();
            return wp < ticks.size() ? LRESULT(LONG(ticks[wp])) : -1;
        }
        case TBM_GETPTICS:
            // The answer points into a member, so it stays valid until the next TBM_GETPTICS; it
            // is 0 when there are no interior ticks.
            m_shownTicks = interiorTicks();
            return m_shownTicks.empty() ? 0 : reinterpret_cast<LRESULT>(m_shownTicks.data());
        case TBM_GETTICPOS: {
            auto ticks = interiorTicks();
            return wp < ticks.size() ? pixelOf(LONG(ticks[wp]), layout()) : -1;
        }
        case TBM_SETPAGESIZE: {
            LONG old = m_page;
            // An explicit page size stops setRange from recomputing it.
            m_page = LONG(lp);
            m_pageSet = true;
            return old;
        }
        case TBM_GETPAGESIZE:
            return m_page;
        case TBM_SETLINESIZE: {
            LONG old = m_line;
            m_line = LONG(lp);
            return old;
        }
        case TBM_GETLINESIZE:
            return m_line;
        case TBM_SETSEL:
            // Packed as two signed 16-bit words; the selection is shown only when the start is at
            // least 0 and the end not below it.
            m_selStart = SHORT(LOWORD(lp));
            m_selEnd = SHORT(HIWORD(lp));
            redrawIf(wp);
            return 0;
        case TBM_SETSELSTART:
            m_selStart = LONG(lp);
            redrawIf(wp);
            return 0;
        case TBM_SETSELEND:
            m_selEnd = LONG(lp);
            redrawIf(wp);
            return 0;
        case TBM_GETSELSTART:
            return m_selStart;
        case TBM_GETSELEND:
            return m_selEnd;
        case TBM_CLEARSEL:
            m_selStart = m_selEnd = -1;
            redrawIf(wp);
            return 0;
        case TBM_GETTHUMBRECT:
            if (lp) {
                *reinterpret_cast<RECT*>(lp) = layout().thumb;
            }
            return 0;
        case TBM_GETCHANNELRECT:
            if (lp) {
                *reinterpret_cast<RECT*>(lp) = layout().channel;
            }
            return 0;
        case TBM_SETTHUMBLENGTH:
            if (style() & TBS_FIXEDLENGTH) {
                // Ignored without TBS_FIXEDLENGTH; lengths below 4 become 4.
                m_thumbLength = std::max(int(wp), 4);
                redraw();
            }
            return 0;
        case TBM_GETTHUMBLENGTH: {
            TrackbarView v = layout();
            // The length is the thumb's extent across the bar: its width when vertical, its height
            // when horizontal.
            return v.vertical ? v.thumb.right - v.thumb.left : v.thumb.bottom - v.thumb.top;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            press(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        case WM_MOUSEMOVE:
            if (m_dragging && GetCapture() == m_hwnd) {
                drag(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            } else if (m_paging) {
                // While paging, the point is kept current so that repeats page towards wherever
                // the pointer now is.
                m_repeatPoint = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            }
            return 0;
        case WM_LBUTTONUP:
            release();
            return 0;
        case WM_CAPTURECHANGED:
            // Losing capture to another window ends a drag or paging without TB_THUMBPOSITION or
            // TB_ENDTRACK.
            if ((m_dragging || m_paging) && reinterpret_cast<HWND>(lp) != m_hwnd) {
                KillTimer(m_hwnd, kRepeatTimer);
                m_dragging = m_paging = false;
                redraw();
            }
            return 0;
        case WM_TIMER:
            if (wp == kRepeatTimer) {
                repeat();
                return 0;
            }
            return byDefault(msg, wp, lp);
        case WM_KEYDOWN:
            return key(UINT(wp)) ? 0 : byDefault(msg, wp, lp);
        case WM_KEYUP:
            // Auto-repeated presses each move and notify; the one release closes them with a
            // single TB_ENDTRACK.
            if (m_keyAction) {
                m_keyAction = false;
                scroll(TB_ENDTRACK, 0);
                return 0;
            }
            return byDefault(msg, wp, lp);
        default:
            return byDefault(msg, wp, lp);
        }
    }

private:
    // Ticks are stored as DWORD but ordered as LONG, so negative values sort before positive ones.
    static bool byValue(DWORD a, DWORD b) { return LONG(a) < LONG(b); }

    bool vertical() const { return (style() & TBS_VERT) != 0; }
    LONG clampPos(LONG p) const { return std::clamp(p, m_min, m_max); }
    void redrawIf(WPARAM flag) {
        if (flag) {
            redraw();
        }
    }

    // A range whose maximum lies below its minimum is kept as an empty range at the minimum, so that the
    // position always has a place.
    void setRange(LONG lo, LONG hi, WPARAM redrawFlag) {
        m_min = lo;
        // With lo 10 and hi 5 the range becomes 10 to 10 and the position is pulled to 10.
        m_max = std::max(hi, lo);
        m_pos = clampPos(m_pos);
        if (!m_pageSet) {
            // A fifth of the span but at least 1: 0 to 100 gives 20, 0 to 3 gives 1. The span is
            // taken in long long so extreme LONG ends do not overflow.
            m_page = std::max<LONG>(LONG(((long long)m_max - m_min) / 5), 1);
        }
        regenerateTicks();
        redrawIf(redrawFlag);
    }

    // With TBS_AUTOTICKS, ticks at every multiple of the frequency from the minimum.
    void regenerateTicks() {
        if (!(style() & TBS_AUTOTICKS)) {
            return;
        }
        m_ticks.clear();
        if (m_frequency <= 0) {
            return;
        }
        long long span = (long long)m_max - m_min;
        // The step is the frequency, or the span divided by kMaxAutoTicks rounded up if that is
        // larger: 0 to 1,000,000 with frequency 1 steps by 245, keeping about 4,080 ticks. The
        // ends get no stored tick.
        long long step = std::max<long long>(m_frequency, (span + kMaxAutoTicks - 1) / kMaxAutoTicks);
        for (long long at = (long long)m_min + step; at < m_max; at += step) {
            m_ticks.push_back(DWORD(LONG(at)));
        }
    }

    // The ticks between the ends (which always have one), inside the current range.
    std::vector<DWORD> interiorTicks() const {
        std::vector<DWORD> v;
        for (DWORD t : m_ticks) {
            // Ticks left outside a range that has since shrunk are kept but skipped.
            if (LONG(t) > m_min && LONG(t) < m_max) {
                v.push_back(t);
            }
        }
        return v;
    }

    // Maps a value linearly onto the channel, inset 3 pixels at the start and 4 at the end so the
    // thumb stays inside. A channel from 4 to 104 maps 0 to 100 onto 7 to 100, so 50 lands at 7 +
    // 93 * 50 / 100 = 53. An empty range or too short a channel puts every value at the start.
    int pixelOf(LONG value, const TrackbarView& v) const {
        int from = v.vertical ? v.channel.top : v.channel.left;
        int to = v.vertical ? v.channel.bottom : v.channel.right;
        from += kThumbWidth / 2 - 2;
        to -= kThumbWidth / 2 - 2 + 1;
        long long span = (long long)m_max - m_min;
        if (span <= 0 || to <= from) {
            return from;
        }
        return from + int((long long)(to - from) * ((long long)value - m_min) / span);
    }

    // The inverse of pixelOf, clamped to the channel and rounded to the nearest value by adding
    // half the length: on the channel above, pixel 54 gives (47 * 100 + 46) / 93 = 51.
    LONG valueAt(int pixel, const TrackbarView& v) const {
        int from = (v.vertical ? v.channel.top : v.channel.left) + kThumbWidth / 2 - 2;
        int to = (v.vertical ? v.channel.bottom : v.channel.right) - (kThumbWidth / 2 - 2 + 1);
        long long span = (long long)m_max - m_min;
        if (span <= 0 || to <= from) {
            return m_min;
        }
        pixel = std::clamp(pixel, from, to);
        long long length = to - from;
        return LONG(m_min + ((long long)(pixel - from) * span + length / 2) / length);
    }

    // Built afresh from the client size and style on every call, so it follows resizes and style
    // changes without being told.
    TrackbarView layout() const {
        TrackbarView v;
        DWORD s = style();
        v.vertical = (s & TBS_VERT) != 0;
        v.enabled = enabled();
        v.focused = focused();
        v.pressed = m_dragging;
        v.hasThumb = !(s & TBS_NOTHUMB);
        bool ticks = !(s & TBS_NOTICKS);
        v.ticksBefore = ticks && ((s & TBS_BOTH) || (s & TBS_TOP));
        v.ticksAfter = ticks && ((s & TBS_BOTH) || !(s & TBS_TOP));
        GetClientRect(m_hwnd, &v.client);
        int length = v.vertical ? v.client.bottom : v.client.right;
        int thickness = v.vertical ? v.client.right : v.client.bottom;
        int before = v.ticksBefore ? kTickSpace : 0, after = v.ticksAfter ? kTickSpace : 0;
        // The thumb fills the thickness left after the tick space and 4 pixels, kept between 4 and
        // 20, unless a length was fixed. A horizontal bar 30 high with ticks below only gets 30 -
        // 0 - 6 - 4 = 20, starts the thumb 2 pixels down and centres the 6-pixel channel on it at
        // 9 to 15.
        int thumbLength = m_thumbLength ? m_thumbLength : std::clamp(thickness - before - after - 4, 4, 20);
        int across = std::max((thickness - before - after - thumbLength) / 2, 0) + before;
        int margin = 4;
        int channelFrom = margin, channelTo = std::max(length - margin, margin);
        int channelAcross = across + (thumbLength - kChannelThickness) / 2;
        auto rect = [&](int a0, int a1, int c0, int c1) {
            return v.vertical ? RECT{c0, a0, c1, a1} : RECT{a0, c0, a1, c1};
        };
        v.channel = rect(channelFrom, channelTo, channelAcross, channelAcross + kChannelThickness);
        LONG shown = m_dragging ? m_trackPos : m_pos;
        int centre = pixelOf(shown, v);
        v.thumb = rect(centre - kThumbWidth / 2, centre + kThumbWidth / 2 + 1, across, across + thumbLength);
        if (ticks) {
            v.ticks.push_back(pixelOf(m_min, v));
            for (DWORD t : interiorTicks()) {
                v.ticks.push_back(pixelOf(LONG(t), v));
            }
            v.ticks.push_back(pixelOf(m_max, v));
        }
        // The end pixel is made exclusive by adding 1, so the selection covers the pixel of its
        // last value.
        if ((s & TBS_ENABLESELRANGE) && m_selStart >= 0 && m_selEnd >= m_selStart) {
            v.hasSelection = true;
            v.selectionFrom = pixelOf(clampPos(m_selStart), v);
            v.selectionTo = pixelOf(clampPos(m_selEnd), v) + 1;
        }
        return v;
    }

    // WM_HSCROLL or WM_VSCROLL to the parent. Answers whether the track bar lived through it.
    bool scroll(WORD code, LONG pos) {
        HWND parent = GetParent(m_hwnd);
        if (parent) {
            // The position travels in the high word of wParam, so only 16 bits of it arrive;
            // lParam names this track bar to the parent.
            SendMessageW(parent, vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, WORD(pos)),
                         reinterpret_cast<LPARAM>(m_hwnd));
        }
        // The parent's handler may destroy the control; callers stop when this is false.
        return alive();
    }

    // Moves the position by an action of the user and tells the parent.
    bool moveBy(WORD code) {
        // Taken in long long so that adding a large line or page to a position near the LONG
        // limits cannot overflow before clamping.
        long long to = m_pos;
        switch (code) {
        case TB_LINEUP:
            to -= m_line;
            break;
        case TB_LINEDOWN:
            to += m_line;
            break;
        case TB_PAGEUP:
            to -= m_page;
            break;
        case TB_PAGEDOWN:
            to += m_page;
            break;
        case TB_TOP:
            to = m_min;
            break;
        case TB_BOTTOM:
            to = m_max;
            break;
        default:
            break;
        }
        LONG next = LONG(std::clamp<long long>(to, m_min, m_max));
        if (next != m_pos) {
            m_pos = next;
            redraw();
        }
        // The parent is told even when the position did not move, as for a line up at the minimum;
        // the code carries 0 as its position.
        return scroll(code, 0);
    }

    void press(POINT p) {
        if (!enabled()) {
            return;
        }
        // Setting the focus can destroy the control through other handlers, hence the check before
        // any state is touched.
        SetFocus(m_hwnd);
        if (!alive()) {
            return;
        }
        TrackbarView v = layout();
        // Capture is taken for a drag and for paging alike, so that the release arrives even
        // outside the control.
        SetCapture(m_hwnd);
        if (v.hasThumb && PtInRect(&v.thumb, p)) {
            m_dragging = true;
            m_trackPos = m_pos;
            int centre = v.vertical ? (v.thumb.top + v.thumb.bottom) / 2 : (v.thumb.left + v.thumb.right) / 2;
            // The press's offset from the thumb centre is kept so that the thumb does not jump to
            // centre under the pointer.
            m_grab = (v.vertical ? p.y : p.x) - centre;
            redraw();
            return;
        }
        m_paging = true;
        m_repeatPoint = p;
        // The first page happens at once; the timer, started only while still paging, repeats it.
        pageTowards(v);
        if (alive() && m_paging) {
            SetTimer(m_hwnd, kRepeatTimer, kFirstRepeat, nullptr);
        }
    }

    // A page towards the point held down, until the thumb is under it.
    void pageTowards(const TrackbarView& v) {
        int at = v.vertical ? m_repeatPoint.y : m_repeatPoint.x;
        int from = v.vertical ? v.thumb.top : v.thumb.left;
        int to = v.vertical ? v.thumb.bottom : v.thumb.right;
        // A point level with the thumb pages neither way, which is how paging stops once the thumb
        // arrives under it.
        if (at < from) {
            moveBy(TB_PAGEUP);
        } else if (at >= to) {
            moveBy(TB_PAGEDOWN);
        }
    }

    void repeat() {
        // Re-arming the timer on each repeat turns the first 400 ms delay into the 100 ms rhythm,
        // and a handler that ended paging leaves it off.
        KillTimer(m_hwnd, kRepeatTimer);
        if (!m_paging) {
            return;
        }
        pageTowards(layout());
        if (alive() && m_paging) {
            SetTimer(m_hwnd, kRepeatTimer, kNextRepeat, nullptr);
        }
    }

    void drag(POINT p) {
        TrackbarView v = layout();
        // Taking off the grab offset turns the pointer back into the thumb centre before it is
        // mapped to a value.
        LONG track = valueAt((v.vertical ? p.y : p.x) - m_grab, v);
        if (track == m_trackPos) {
            return;
        }
        m_trackPos = track;
        // The position follows the drag at once, so TBM_GETPOS reads the tracked value during
        // TB_THUMBTRACK.
        m_pos = track;
        redraw();
        scroll(TB_THUMBTRACK, track);
    }

    void release() {
        KillTimer(m_hwnd, kRepeatTimer);
        // The flags are read and cleared before ReleaseCapture, so the WM_CAPTURECHANGED it causes
        // finds nothing to cancel.
        bool dragged = m_dragging, paged = m_paging;
        m_dragging = m_paging = false;
        if (GetCapture() == m_hwnd) {
            ReleaseCapture();
        }
        if (!alive() || (!dragged && !paged)) {
            return;
        }
        redraw();
        // A drag ends with TB_THUMBPOSITION and then TB_ENDTRACK; paging ends with TB_ENDTRACK
        // alone.
        if (dragged && !scroll(TB_THUMBPOSITION, m_pos)) {
            return;
        }
        scroll(TB_ENDTRACK, 0);
    }

    bool key(UINT vk) {
        WORD code;
        switch (vk) {
        case VK_UP:
        case VK_LEFT:
            code = TB_LINEUP;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            code = TB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = TB_PAGEUP;
            break;
        case VK_NEXT:
            code = TB_PAGEDOWN;
            break;
        case VK_HOME:
            code = TB_TOP;
            break;
        case VK_END:
            code = TB_BOTTOM;
            break;
        default:
            return false;
        }
        // On a disabled control the keys are still swallowed but move nothing.
        if (!enabled()) {
            return true;
        }
        m_keyAction = true;
        moveBy(code);
        return true;
    }

    // One NM_CUSTOMDRAW stage; answers the parent's CDRF_* flags.
    LRESULT customDraw(HDC dc, DWORD stage, DWORD_PTR item, const RECT& r, UINT state) {
        // Only stage, device context, rectangle, item and state are set; the rest of the structure
        // stays zero.
        NMCUSTOMDRAW cd{};
        cd.dwDrawStage = stage;
        cd.hdc = dc;
        cd.rc = r;
        cd.dwItemSpec = item;
        cd.uItemState = state;
        return notifyParent(cd.hdr, NM_CUSTOMDRAW);
    }

    void paintOn(HDC dc) override {
        TrackbarView v = layout();
        const TrackbarLook& look = trackbarLook(currentLook());
        HBRUSH brush = controlBrush(m_hwnd, dc, WM_CTLCOLORSTATIC);
        if (!alive()) {
            return;
        }
        UINT state = (v.focused ? CDIS_FOCUS : 0) | (v.enabled ? 0 : CDIS_DISABLED) | (v.pressed ? CDIS_SELECTED : 0);
        LRESULT whole = customDraw(dc, CDDS_PREPAINT, 0, v.client, state);
        // CDRF_SKIPDEFAULT at prepaint leaves the whole control, background and focus included, to
        // the parent.
        if (!alive() || (whole & CDRF_SKIPDEFAULT)) {
            return;
        }
        look.paintBackground(dc, v, brush);
        struct Part {
            DWORD_PTR item;
            RECT rect;
            void (TrackbarLook::*paint)(HDC, const TrackbarView&) const;
        } parts[] = {
            {TBCD_TICS, v.client, &TrackbarLook::paintTicks},
            {TBCD_CHANNEL, v.channel, &TrackbarLook::paintChannel},
            {TBCD_THUMB, v.thumb, &TrackbarLook::paintThumb},
        };
        // The order puts the thumb over the channel and the channel over the ticks. Per-part
        // notifications go out only if the prepaint answer asked for them.
        for (const Part& part : parts) {
            LRESULT answer = CDRF_DODEFAULT;
            if (whole & CDRF_NOTIFYITEMDRAW) {
                answer = customDraw(dc, CDDS_ITEMPREPAINT, part.item, part.rect, state);
                if (!alive()) {
                    return;
                }
            }
            if (!(answer & CDRF_SKIPDEFAULT)) {
                (look.*part.paint)(dc, v);
            }
            if (answer & CDRF_NOTIFYPOSTPAINT) {
                customDraw(dc, CDDS_ITEMPOSTPAINT, part.item, part.rect, state);
                if (!alive()) {
                    return;
                }
            }
        }
        look.paintFocus(dc, v);
        if (whole & CDRF_NOTIFYPOSTPAINT) {
            customDraw(dc, CDDS_POSTPAINT, 0, v.client, state);
        }
    }

    LONG m_min{0};
    LONG m_max{100};
    LONG m_pos{0};
    LONG m_line{1};
    LONG m_page{20};
    bool m_pageSet{false};
    LONG m_frequency{1};
    std::vector<DWORD> m_ticks;      // interior ticks, sorted
    std::vector<DWORD> m_shownTicks; // what TBM_GETPTICS answered last
    LONG m_selStart{-1};
    LONG m_selEnd{-1};
    int m_thumbLength{0}; // 0: from the control's size
    bool m_dragging{false};
    bool m_paging{false};
    bool m_keyAction{false};
    LONG m_trackPos{0};
    int m_grab{0};
    POINT m_repeatPoint{};
};

} // namespace

const ControlClass& trackbarClass() {
    // The layout depends on the full client size, so CS_HREDRAW and CS_VREDRAW repaint all of it
    // on every resize.
    static const ControlClass c{TRACKBAR_CLASSW, &controlProc<Trackbar>, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr};
    return c;
}

} // namespace tvp::controls
