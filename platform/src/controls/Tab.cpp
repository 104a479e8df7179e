// The "SysTabControl32" class: one row of tabs, each with a text, above a display area that the parent
// fills (a property sheet puts its pages there). Selecting a tab with the mouse or the arrow keys asks
// the parent first (TCN_SELCHANGING through WM_NOTIFY; TRUE keeps the old tab) and tells it after
// (TCN_SELCHANGE); TCM_SETCURSEL selects without asking. The tabs are laid out again whenever items,
// the font, the padding or the item size change, and TCM_GETITEMRECT, TCM_HITTEST and TCM_ADJUSTRECT
// answer from that layout.
#include "Control.h"
#include "TabLook.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace tvp::controls {

namespace {

class Tab : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_NCDESTROY:
            return byDefault(msg, wp, lp);
        case WM_CREATE:
            layout();
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_ENABLE:
            redraw();
            return 0;
        case WM_SIZE:
            layout();
            redraw();
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            redraw();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            return clicked(POINT{short(LOWORD(lp)), short(HIWORD(lp))});
        case WM_KEYDOWN:
            return key(wp) ? 0 : byDefault(msg, wp, lp);
        case TCM_GETITEMCOUNT:
            return LRESULT(m_items.size());
        case TCM_INSERTITEMW:
            return insert(int(wp), reinterpret_cast<const TCITEMW*>(lp));
        case TCM_SETITEMW:
            return setItem(int(wp), reinterpret_cast<const TCITEMW*>(lp));
        case TCM_GETITEMW:
            return getItem(int(wp), reinterpret_cast<TCITEMW*>(lp));
        case TCM_DELETEITEM:
            return remove(int(wp));
        case TCM_DELETEALLITEMS:
            m_items.clear();
            m_selected = m_focus = -1;
            changed();
            return TRUE;
        case TCM_GETITEMRECT: {
            auto* out = reinterpret_cast<RECT*>(lp);
            if (!valid(int(wp)) || !out) {
                return FALSE;
            }
            *out = m_items[size_t(wp)].rect;
            return TRUE;
        }
        case TCM_GETCURSEL:
            return m_selected;
        case TCM_SETCURSEL: {
            int old = m_selected;
            if (!valid(int(wp))) {
                return -1;
            }
            m_selected = m_focus = int(wp);
            redraw();
            return old;
        }
        case TCM_GETCURFOCUS:
            return m_focus;
        case TCM_SETCURFOCUS:
            setFocusItem(int(wp));
            return 0;
        case TCM_HITTEST: {
            auto* info = reinterpret_cast<TCHITTESTINFO*>(lp);
            if (!info) {
                return -1;
            }
            int i = itemAt(info->pt);
            info->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
            return i;
        }
        case TCM_ADJUSTRECT:
            adjust(wp != 0, reinterpret_cast<RECT*>(lp));
            return 0;
        case TCM_SETITEMSIZE: {
            LRESULT old = MAKELRESULT(WORD(m_width), WORD(m_height));
            m_fixedWidth = short(LOWORD(lp));
            m_fixedHeight = short(HIWORD(lp));
            changed();
            return old;
        }
        case TCM_SETPADDING:
            m_padding = SIZE{std::max(0, int(short(LOWORD(lp)))), std::max(0, int(short(HIWORD(lp))))};
            changed();
            return 0;
        case TCM_SETMINTABWIDTH: {
            int old = m_minWidth;
            m_minWidth = int(lp) < 0 ? kDefaultMinWidth : int(lp);
            changed();
            return old;
        }
        case TCM_GETROWCOUNT:
            return m_items.empty() ? 0 : 1;
        case TCM_SETITEMEXTRA:
            // Items carry an LPARAM of their own; larger per-item data is not kept.
            return lp == LPARAM(sizeof(LPARAM)) && m_items.empty();
        case TCM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(m_images);
        case TCM_SETIMAGELIST: {
            HIMAGELIST old = m_images;
            m_images = reinterpret_cast<HIMAGELIST>(lp);
            return reinterpret_cast<LRESULT>(old);
        }
        default:
            return byDefault(msg, wp, lp);
        }
    }

private:
    struct Item {
        std::u16string text;
        DWORD state{0};
        int image{-1};
        LPARAM param{0};
        RECT rect{};
    };

    static constexpr int kDefaultMinWidth = 42;
    static constexpr int kRowTop = 2; // the room above the row for the selected tab to stand out

    bool valid(int i) const { return i >= 0 && size_t(i) < m_items.size(); }
    bool buttons() const { return (style() & TCS_BUTTONS) != 0; }

    void fontChanged() override { layout(); }

    void changed() {
        layout();
        redraw();
    }

    // Places the tabs in one row from the left, each as wide as its text with the padding (or the
    // fixed width), all as high as the font with the padding (or the fixed height).
    void layout() {
        HDC dc = GetDC(m_hwnd);
        int textHeight = 0;
        std::vector<int> widths;
        {
            FontScope scope(dc, m_font);
            TEXTMETRICW tm{};
            GetTextMetricsW(dc, &tm);
            textHeight = tm.tmHeight;
            for (const Item& it : m_items) {
                SIZE s{0, 0};
                if (!it.text.empty()) {
                    GetTextExtentPoint32W(dc, it.text.c_str(), int(std::min<size_t>(it.text.size(), INT_MAX)),
                                          &s);
                }
                widths.push_back(s.cx);
            }
        }
        ReleaseDC(m_hwnd, dc);
        m_height = m_fixedHeight > 0 ? m_fixedHeight : textHeight + 2 * m_padding.cy + 1;
        bool fixed = (style() & (TCS_FIXEDWIDTH | TCS_OWNERDRAWFIXED)) && m_fixedWidth > 0;
        SIZE grow = tabLook(currentLook()).selectedGrowth();
        int x = grow.cx;
        m_width = 0;
        for (size_t i = 0; i < m_items.size(); ++i) {
            int w = fixed ? m_fixedWidth : std::max(m_minWidth, widths[i] + 2 * m_padding.cx);
            m_width = std::max(m_width, w);
            m_items[i].rect = RECT{x, kRowTop, x + w, kRowTop + m_height};
            x += w + (buttons() ? 3 : 0);
        }
        if (m_items.empty()) {
            m_width = 0;
        }
    }

    int rowBottom() const { return kRowTop + m_height; }

    int itemAt(POINT p) const {
        for (size_t i = 0; i < m_items.size(); ++i) {
            RECT r = m_items[i].rect;
            if (int(i) == m_selected && !buttons()) {
                SIZE g = tabLook(currentLook()).selectedGrowth();
                InflateRect(&r, g.cx, 0);
                r.top -= g.cy;
            }
            if (PtInRect(&r, p)) {
                return int(i);
            }
        }
        return -1;
    }

    // The display area within a window rectangle (larger = FALSE), or the window rectangle around a
    // display area (larger = TRUE).
    void adjust(bool larger, RECT* r) const {
        if (!r) {
            return;
        }
        int frame = buttons() ? 0 : tabLook(currentLook()).frameWidth() + 2;
        int top = rowBottom() + frame;
        if (larger) {
            *r = RECT{r->left - frame, r->top - top, r->right + frame, r->bottom + frame};
        } else {
            *r = RECT{r->left + frame, r->top + top, r->right - frame, r->bottom - frame};
        }
    }

    LRESULT insert(int at, const TCITEMW* item) {
        if (!item || at < 0) {
            return -1;
        }
        size_t pos = std::min(size_t(at), m_items.size());
        Item it;
        apply(it, *item);
        m_items.insert(m_items.begin() + std::ptrdiff_t(pos), std::move(it));
        if (m_selected < 0) {
            // The first tab of an empty control is selected.
            m_selected = m_focus = 0;
        } else {
            if (int(pos) <= m_selected) {
                ++m_selected;
            }
            if (m_focus >= 0 && int(pos) <= m_focus) {
                ++m_focus;
            }
        }
        changed();
        return LRESULT(pos);
    }

    static void apply(Item& it, const TCITEMW& in) {
        if ((in.mask & TCIF_TEXT) && in.pszText && in.pszText != LPSTR_TEXTCALLBACKW) {
            it.text = in.pszText;
        }
        if (in.mask & TCIF_IMAGE) {
            it.image = in.iImage;
        }
        if (in.mask & TCIF_PARAM) {
            it.param = in.lParam;
        }
        if (in.mask & TCIF_STATE) {
            it.state = (it.state & ~in.dwStateMask) | (in.dwState & in.dwStateMask);
        }
    }

    LRESULT setItem(int i, const TCITEMW* item) {
        if (!valid(i) || !item) {
            return FALSE;
        }
        apply(m_items[size_t(i)], *item);
        changed();
        return TRUE;
    }

    LRESULT getItem(int i, TCITEMW* out) const {
        if (!valid(i) || !out) {
            return FALSE;
        }
        const Item& it = m_items[size_t(i)];
        if ((out->mask & TCIF_TEXT) && out->pszText && out->cchTextMax > 0) {
            size_t n = std::min(it.text.size(), size_t(out->cchTextMax) - 1);
            std::copy_n(it.text.data(), n, out->pszText);
            out->pszText[n] = 0;
        }
        if (out->mask & TCIF_IMAGE) {
            out->iImage = it.image;
        }
        if (out->mask & TCIF_PARAM) {
            out->lParam = it.param;
        }
        if (out->mask & TCIF_STATE) {
            out->dwState = it.state & out->dwStateMask;
        }
        return TRUE;
    }

    LRESULT remove(int i) {
        if (!valid(i)) {
            return FALSE;
        }
        m_items.erase(m_items.begin() + i);
        // The tabs after the removed one move down one place; the removed selection leaves none.
        auto shift = [i](int& index) {
            if (index == i) {
                index = -1;
            } else if (index > i) {
                --index;
            }
        };
        shift(m_selected);
        shift(m_focus);
        changed();
        return TRUE;
    }

    // Sends a notification to the parent through WM_NOTIFY and answers its result; *alive tells
    // whether this control survived the handler.
    LRESULT notifyParent(UINT code, bool* survived) {
        NMHDR hdr{m_hwnd, UINT_PTR(GetDlgCtrlID(m_hwnd)), code};
        LRESULT r = 0;
        if (HWND parent = GetParent(m_hwnd)) {
            r = SendMessageW(parent, WM_NOTIFY, WPARAM(hdr.idFrom), reinterpret_cast<LPARAM>(&hdr));
        }
        *survived = alive();
        return r;
    }

    // Selects tab i as the user does: asks, changes, tells. False when the parent refused or the
    // control went away.
    bool select(int i) {
        if (!valid(i) || i == m_selected) {
            return false;
        }
        bool survived = true;
        if (notifyParent(TCN_SELCHANGING, &survived) || !survived) {
            return false;
        }
        if (!valid(i)) {
            return false; // the handler removed tabs
        }
        m_selected = m_focus = i;
        redraw();
        notifyParent(TCN_SELCHANGE, &survived);
        return survived;
    }

    void setFocusItem(int i) {
        if (!valid(i)) {
            return;
        }
        if (buttons()) {
            m_focus = i;
            redraw();
            return;
        }
        // Without TCS_BUTTONS the focused tab is the selected one.
        select(i);
    }

    LRESULT clicked(POINT p) {
        if (!(style() & TCS_FOCUSNEVER) && GetFocus() != m_hwnd) {
            SetFocus(m_hwnd);
            if (!alive()) {
                return 0;
            }
        }
        int i = itemAt(p);
        if (i >= 0) {
            select(i);
        }
        return 0;
    }

    bool key(WPARAM vk) {
        if (m_items.empty()) {
            return false;
        }
        int from = m_focus >= 0 ? m_focus : m_selected;
        int to;
        switch (vk) {
        case VK_LEFT:
            to = std::max(0, from - 1);
            break;
        case VK_RIGHT:
            to = std::min(int(m_items.size()) - 1, from + 1);
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = int(m_items.size()) - 1;
            break;
        default:
            return false;
        }
        setFocusItem(to);
        return true;
    }

    void paintOn(HDC dc) override {
        RECT client;
        GetClientRect(m_hwnd, &client);
        TabView v;
        v.rowBottom = rowBottom();
        v.focusIndex = m_focus;
        v.focused = focused();
        v.enabled = enabled();
        v.buttons = buttons();
        v.font = m_font;
        for (size_t i = 0; i < m_items.size(); ++i) {
            v.items.push_back(TabView::Item{m_items[i].text, m_items[i].rect, int(i) == m_selected,
                                            (m_items[i].state & TCIS_HIGHLIGHTED) != 0});
        }
        tabLook(currentLook()).paint(dc, client, v);
    }

    std::vector<Item> m_items;
    int m_selected{-1};
    int m_focus{-1};
    SIZE m_padding{6, 3};
    int m_minWidth{kDefaultMinWidth};
    int m_fixedWidth{0};
    int m_fixedHeight{0};
    int m_width{0};
    int m_height{0};
    HIMAGELIST m_images{nullptr};
};

} // namespace

const ControlClass& tabClass() {
    static const ControlClass c{WC_TABCONTROLW, &controlProc<Tab>, CS_DBLCLKS, nullptr};
    return c;
}

} // namespace tvp::controls
