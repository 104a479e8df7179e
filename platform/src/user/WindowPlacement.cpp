// Window state and geometry: the non-client model, system metrics, ShowWindow, SetWindowPos and its
// messages, EnableWindow, coordinates and finding windows by point.
#include "WindowSystem.h"

#include "MenuHooks.h"

#include <winerror.h>

#include <algorithm>

namespace tvp::user {

namespace {

// Screen size that SW_SHOWMAXIMIZED fills. The constants after it are frame insets in pixels,
// which frameOf hands out by style.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kCaption = 19;
constexpr int kSmallCaption = 15;
constexpr int kMenu = 19;
constexpr int kScrollBar = 16;
constexpr int kSizeFrame = 4;
constexpr int kFixedFrame = 3;

// Internal flags of WM_WINDOWPOSCHANGED: the client area kept its size or place.
constexpr UINT kNoClientSize = 0x0800;
constexpr UINT kNoClientMove = 0x1000;
// Mask for the caller's flags and the WM_WINDOWPOSCHANGING handler's flags. Neither kNoClientSize
// nor kNoClientMove lies inside it, so only SetWindowPos itself can add them to
// WM_WINDOWPOSCHANGED.
constexpr UINT kPublicFlags = 0x67FF;

} // namespace

// Picks one border width by precedence: a sizing frame beats a dialog frame, which beats a thin
// border. Example: WS_OVERLAPPEDWINDOW with a 19-pixel menu gives border 4, caption 19, menu 19,
// and no edge or scroll bars.
Frame frameOf(DWORD style, DWORD exStyle, int menuHeight) {
    Frame f;
    if (style & WS_THICKFRAME) {
        f.border = kSizeFrame;
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        f.border = kFixedFrame;
    } else if (style & WS_BORDER) {
        f.border = 1;
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        f.edge = 2;
    } else if (exStyle & WS_EX_STATICEDGE) {
        f.edge = 1;
    }
    // WS_CAPTION is WS_BORDER together with WS_DLGFRAME, so both bits must be set. Either bit
    // alone only affects the border chosen above.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        f.caption = (exStyle & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
    }
    // Children never carry a menu line, whatever menuHeight the caller passes.
    f.menu = (style & WS_CHILD) ? 0 : menuHeight;
    f.vscroll = (style & WS_VSCROLL) ? kScrollBar : 0;
    f.hscroll = (style & WS_HSCROLL) ? kScrollBar : 0;
    return f;
}

Frame frameOf(const Window* w) {
    // The desktop and children get no menu line. A top-level window's menu height comes from
    // menuBarHeight.
    int menu = (w->style & WS_CHILD) || w->isDesktop ? 0 : menuBarHeight(w->handle);
    return frameOf(w->style, w->exStyle, menu);
}

// Insets the window rectangle by the frame: border and edge on every side, caption and menu on
// top, scroll bars on the right and bottom. Example: window {0,0,200,100} with border 4, caption
// 19 and menu 19 gives client {4,42,196,96}.
RECT clientFromWindow(const RECT& window, const Frame& f) {
    int inset = f.border + f.edge;
    RECT c{window.left + inset, window.top + f.border + f.caption + f.menu + f.edge, window.right - inset - f.vscroll,
           window.bottom - inset - f.hscroll};
    // A window too small for its frame has an empty client area at the frame's inner corner.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    return c;
}

} // namespace tvp::user

using namespace tvp::user;

namespace {

// Moves w within its parent's child list, which runs topmost first. HWND_TOP, HWND_TOPMOST and
// HWND_NOTOPMOST all put it first; the last two also set or clear WS_EX_TOPMOST. HWND_BOTTOM puts
// it last, and a sibling handle puts it just below that sibling. A window whose parent has no
// record is left untouched.
void reorder(Window* w, HWND after) {
    Window* parent = find(w->parent);
    if (!parent) {
        return;
    }
    auto& list = parent->children;
    // Removing first keeps the list free of duplicates, wherever the window is inserted
    // afterwards.
    list.erase(std::remove(list.begin(), list.end(), w->handle), list.end());
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        if (after == HWND_TOPMOST) {
            w->exStyle |= WS_EX_TOPMOST;
        } else if (after == HWND_NOTOPMOST) {
            w->exStyle &= ~DWORD(WS_EX_TOPMOST);
        }
        list.insert(list.begin(), w->handle);
        return;
    }
    if (after == HWND_BOTTOM) {
        list.push_back(w->handle);
        return;
    }
    auto it = std::find(list.begin(), list.end(), after);
    // An insert-after handle that is not in the list falls back to the top. This includes w
    // itself, which has just been removed.
    if (it == list.end()) {
        list.insert(list.begin(), w->handle);
        return;
    }
    list.insert(std::next(it), w->handle);
}

// Another window to activate when the active one goes: its owner, else the topmost visible and
// enabled top-level window.
HWND nextToActivate(Window* leaving) {
    if (Window* o = find(leaving->owner); o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED) && !o->destroying) {
        return o->handle;
    }
    // The desktop's children are scanned topmost first, so the first candidate is the highest in
    // z-order. Message-only and WS_EX_NOACTIVATE windows never qualify.
    for (HWND h : desktop()->children) {
        Window* c = find(h);
        if (c && c != leaving && !c->destroying && !c->messageOnly && (c->style & WS_VISIBLE) &&
            !(c->style & WS_DISABLED) && !(c->exStyle & WS_EX_NOACTIVATE)) {
            return h;
        }
    }
    return nullptr;
}

// Half-open test: the right and bottom edges lie outside, so {0,0,10,10} holds x from 0 to 9.
bool containsPoint(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

namespace tvp::user {

// Three steps whose order matters. First, a child's focus moves to its parent. Then activation
// passes on if w was the active top-level window. Last, any focus still inside w is dropped.
// focusWindow is read again because activate can move the focus.
void focusLeaving(Window* w) {
    HWND hwnd = w->handle;
    HWND focus = focusWindow();
    if (focus && (focus == hwnd || isAncestor(hwnd, focus)) && !isTopLevel(w)) {
        // A child that goes away with the focus hands it to its parent.
        Window* p = parentOf(w);
        // A parent already being destroyed cannot take the focus, so the focus is cleared instead.
        SetFocus(p && !p->destroying ? p->handle : nullptr);
    }
    if (isTopLevel(w) && activeWindow() == hwnd) {
        if (HWND next = nextToActivate(w)) {
            activate(next, WA_ACTIVE);
        } else {
            activate(nullptr, WA_INACTIVE);
        }
    }
    focus = focusWindow();
    if (focus && (focus == hwnd || isAncestor(hwnd, focus))) {
        SetFocus(nullptr);
    }
}

} // namespace tvp::user

extern "C" {

// Inverse of clientFromWindow: grows a client rectangle by the frame of the given styles, with the
// fixed height kMenu when bMenu is set. Example: client {0,0,100,50} with WS_OVERLAPPEDWINDOW and
// a menu becomes {-4,-42,104,54}.
BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
    if (!lpRect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Frame f = frameOf(dwStyle, dwExStyle, bMenu ? kMenu : 0);
    int inset = f.border + f.edge;
    lpRect->left -= inset;
    lpRect->right += inset + f.vscroll;
    lpRect->top -= f.border + f.caption + f.menu + f.edge;
    lpRect->bottom += inset + f.hscroll;
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) {
    return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}

// Needs the window and every ancestor up to its top-level window to carry WS_VISIBLE.
BOOL WINAPI IsWindowVisible(HWND hWnd) {
    Window* w = find(hWnd);
    return w && reallyVisible(w);
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    Window* w = find(hWnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL WINAPI IsIconic(HWND hWnd) {
    Window* w = find(hWnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL WINAPI IsZoomed(HWND hWnd) {
    Window* w = find(hWnd);
    return w && (w->style & WS_MAXIMIZE);
}

// Fills and clamps a WINDOWPOS and sends WM_WINDOWPOSCHANGING. Then it applies the rectangle and
// the client area via WM_NCCALCSIZE, reorders, shows or hides, invalidates, passes on focus or
// activation, erases and reports WM_WINDOWPOSCHANGED. The WindowRef keeps the record alive, so a
// dead check after each send can tell when a handler destroyed the window.
BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    WindowRef w = findRef(hWnd);
    if (!w || w->isDesktop || w->dead) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Caller bits outside kPublicFlags are dropped, including the two internal client flags.
    UINT flags = uFlags & kPublicFlags;
    // Inserting a window after itself leaves the z-order as it is.
    if (!(flags & SWP_NOZORDER) && hWndInsertAfter == hWnd) {
        flags |= SWP_NOZORDER;
    }
    WINDOWPOS wp{hWnd, hWndInsertAfter, X, Y, cx, cy, flags};
    // Values the caller says to ignore are filled from the current rectangle, so
    // WM_WINDOWPOSCHANGING sees the real position and size.
    if (flags & SWP_NOMOVE) {
        wp.x = w->rect.left;
        wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->rect.right - w->rect.left;
        wp.cy = w->rect.bottom - w->rect.top;
    }
    // Sizes are kept within 0..0x7FFF and positions within ±0x7FFF. A negative width becomes 0.
    wp.cx = std::clamp(wp.cx, 0, 0x7FFF);
    wp.cy = std::clamp(wp.cy, 0, 0x7FFF);
    wp.x = std::clamp(wp.x, -0x7FFF, 0x7FFF);
    wp.y = std::clamp(wp.y, -0x7FFF, 0x7FFF);
    if (!(flags & SWP_NOSENDCHANGING)) {
        send(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (w->dead) {
            return FALSE;
        }
        // The handler may rewrite the flags and fields. The flags are masked again, and its sizes
        // are clamped again before use.
        flags = wp.flags & kPublicFlags;
        wp.cx = std::clamp(wp.cx, 0, 0x7FFF);
        wp.cy = std::clamp(wp.cy, 0, 0x7FFF);
    }
    RECT oldRect = w->rect;
    RECT oldClient = w->client;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    RECT newRect = oldRect;
    if (!(flags & SWP_NOMOVE)) {
        OffsetRect(&newRect, wp.x - oldRect.left, wp.y - oldRect.top);
    }
    if (!(flags & SWP_NOSIZE)) {
        newRect.right = newRect.left + wp.cx;
        newRect.bottom = newRect.top + wp.cy;
    }
    // Both tests compare the new rectangle with the old one, so a call that repeats the current
    // values counts as neither sized nor moved.
    bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
                 (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
    bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    w->rect = newRect;
    // WM_NCCALCSIZE gets the new window rectangle, the old one and the old client rectangle.
    // Whatever the handler leaves in rgrc[0] becomes the client area. Without a size or frame
    // change, the client area just shifts with the window and keeps its size.
    if (sized || (flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS p{{newRect, oldRect, oldClient}, &wp};
        send(hWnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
        if (w->dead) {
            return FALSE;
        }
        w->client = p.rgrc[0];
    } else {
        OffsetRect(&w->client, newRect.left - oldRect.left, newRect.top - oldRect.top);
    }
    if (!(flags & SWP_NOZORDER)) {
        reorder(w.get(), hWndInsertAfter);
    }
    if (flags & SWP_SHOWWINDOW) {
        w->style |= WS_VISIBLE;
    } else if (flags & SWP_HIDEWINDOW) {
        w->style &= ~DWORD(WS_VISIBLE);
    }
    bool nowVisible = (w->style & WS_VISIBLE) != 0;
    bool shown = nowVisible && !wasVisible, hidden = wasVisible && !nowVisible;
    bool clientSized = (w->client.right - w->client.left) != (oldClient.right - oldClient.left) ||
                       (w->client.bottom - w->client.top) != (oldClient.bottom - oldClient.top);
    bool clientMoved = w->client.left != oldClient.left || w->client.top != oldClient.top;

    // Only a top-level window's surface is resized here, and it follows the window's new size.
    if (isTopLevel(w.get()) && sized) {
        resizeSurface(w.get());
    }
    if (!(flags & SWP_NOREDRAW)) {
        // Any visible change, including a z-order move, repaints the whole window with its frame
        // and children.
        if (nowVisible && (shown || sized || moved || (flags & (SWP_FRAMECHANGED)) || !(flags & SWP_NOZORDER))) {
            invalidate(w.get(), nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        }
        Window* parent = parentOf(w.get());
        // oldRect and newRect are both in the parent's client coordinates, which is what
        // invalidate takes. Example: a 100-wide window moved 30 pixels right leaves a 30-wide
        // strip of its old place for the parent.
        if (parent && wasVisible && (hidden || sized || moved)) {
            // What the window covered shows its parent and the siblings below it again.
            Region exposed(oldRect);
            if (!hidden) {
                exposed = Region::combine(exposed, Region(newRect), Region::Op::Diff);
            }
            invalidate(parent, &exposed, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
    }
    // A hidden window hands off focus and activation before the activation step below runs.
    if (hidden) {
        focusLeaving(w.get());
        if (w->dead) {
            return TRUE;
        }
    }
    // Only visible, enabled top-level windows that allow activation are activated. Without
    // SWP_NOACTIVATE, even a pure move activates them.
    if (isTopLevel(w.get()) && nowVisible && !(flags & SWP_NOACTIVATE) && !(w->exStyle & WS_EX_NOACTIVATE) &&
        !(w->style & WS_DISABLED)) {
        activate(hWnd, WA_ACTIVE);
        if (w->dead) {
            return TRUE;
        }
    }
    // Showing or a frame change erases at once rather than waiting for a paint message.
    if (nowVisible && (shown || (flags & SWP_FRAMECHANGED)) && !(flags & SWP_NOREDRAW)) {
        eraseNow(w.get());
        if (w->dead) {
            return TRUE;
        }
    }
    // WM_WINDOWPOSCHANGED carries the final rectangle and flags recomputed from what happened.
    // SWP_NOMOVE and SWP_NOSIZE appear whenever nothing moved or resized, and the internal flags
    // mark an unchanged client area. Example: a move from (10,10) to (30,10) reports SWP_NOSIZE
    // and kNoClientSize, but not SWP_NOMOVE or kNoClientMove.
    wp.x = w->rect.left;
    wp.y = w->rect.top;
    wp.cx = w->rect.right - w->rect.left;
    wp.cy = w->rect.bottom - w->rect.top;
    wp.flags = flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE) | (clientSized ? 0 : kNoClientSize) |
               (clientMoved ? 0 : kNoClientMove);
    send(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return TRUE;
}

// Keeps the z-order and activation. A false bRepaint suppresses all invalidation and the immediate
// erase.
BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

// Moves the window to the top of its siblings. Without SWP_NOACTIVATE, a visible top-level window
// is also activated.
BOOL WINAPI BringWindowToTop(HWND hWnd) {
    return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Turns the command into a show flag, a minimised or maximised state, and SetWindowPos flags, then
// leaves the geometry to SetWindowPos. The result is whether the window was visible before, not
// success.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    WindowRef w = findRef(hWnd);
    if (!w || w->isDesktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    // By default position, size and z-order stay. Only SW_SHOWMAXIMIZED on a top-level window
    // lifts the size and move flags.
    UINT swp = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
    bool show = true;
    DWORD state = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
    RECT target = w->rect;
    switch (nCmdShow) {
    case SW_HIDE:
        show = false;
        swp |= SWP_NOACTIVATE;
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        swp |= SWP_NOACTIVATE;
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        // Minimising only sets WS_MINIMIZE; the rectangle is left as it is.
        state = WS_MINIMIZE;
        swp |= SWP_NOACTIVATE;
        break;
    case SW_SHOWMAXIMIZED:
        state = WS_MAXIMIZE;
        if (isTopLevel(w.get())) {
            // A maximised window fills the screen with its frame just outside it.
            Frame f = frameOf(w.get());
            // Example: with a 4-pixel sizing border the target is {-4,-4,1028,772}. A child keeps
            // its rectangle and only gains WS_MAXIMIZE.
            target = RECT{-f.border, -f.border, kScreenWidth + f.border, kScreenHeight + f.border};
            swp &= ~UINT(SWP_NOSIZE | SWP_NOMOVE);
        }
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        state = 0;
        break;
    // SW_SHOW keeps the current minimised or maximised state.
    case SW_SHOW:
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool stateChanged = state != (w->style & (WS_MINIMIZE | WS_MAXIMIZE));
    // Nothing changes here. The only work left is activating a shown top-level window that is not
    // yet active, so SW_SHOW can bring an already visible window forward.
    if (show == wasVisible && !stateChanged && (swp & SWP_NOSIZE)) {
        if (show && !(swp & SWP_NOACTIVATE) && isTopLevel(w.get()) && activeWindow() != hWnd &&
            !(w->style & WS_DISABLED)) {
            activate(hWnd, WA_ACTIVE);
        }
        return wasVisible;
    }
    // The new state bits are stored before WM_SHOWWINDOW, so its handler already sees them.
    w->style = (w->style & ~DWORD(WS_MINIMIZE | WS_MAXIMIZE)) | state;
    if (show != wasVisible) {
        send(hWnd, WM_SHOWWINDOW, show, 0);
        if (w->dead) {
            return wasVisible;
        }
    }
    if (show != wasVisible) {
        swp |= show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    }
    // SetWindowPos does the showing, hiding, invalidation and activation. Its result is not passed
    // on.
    SetWindowPos(hWnd, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top, swp);
    return wasVisible;
}

// Returns the previous disabled state, not success. Disabling sends WM_CANCELMODE, sets
// WS_DISABLED, drops focus and capture held within the window, then sends WM_ENABLE. Enabling only
// clears the bit and sends WM_ENABLE. Asking for the current state sends nothing.
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    WindowRef w = findRef(hWnd);
    if (!w || w->isDesktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (!bEnable && !wasDisabled) {
        send(hWnd, WM_CANCELMODE, 0, 0);
        if (w->dead) {
            return FALSE;
        }
        // The bit is set before SetFocus and ReleaseCapture run, so their handlers already see the
        // window disabled.
        w->style |= WS_DISABLED;
        HWND focus = focusWindow();
        if (focus && (focus == hWnd || isAncestor(hWnd, focus))) {
            // A disabled window keeps no focus: it goes nowhere, as on Windows.
            SetFocus(nullptr);
        }
        HWND capture = captureWindow();
        if (capture && (capture == hWnd || isAncestor(hWnd, capture))) {
            ReleaseCapture();
        }
        if (w->dead) {
            return FALSE;
        }
        send(hWnd, WM_ENABLE, FALSE, 0);
    } else if (bEnable && wasDisabled) {
        w->style &= ~DWORD(WS_DISABLED);
        send(hWnd, WM_ENABLE, TRUE, 0);
    }
    return wasDisabled;
}

// Screen coordinates, found by adding up the client origins of the parents.
BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    Window* w = findOrFail(hWnd);
    if (!w || !lpRect) {
        return FALSE;
    }
    *lpRect = windowRectOnScreen(w);
    return TRUE;
}

// The origin is always 0,0; only the client size is reported.
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    Window* w = findOrFail(hWnd);
    if (!w || !lpRect) {
        return FALSE;
    }
    *lpRect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    Window* w = findOrFail(hWnd);
    if (!w || !lpPoint) {
        return FALSE;
    }
    POINT o = clientOriginOnScreen(w);
    lpPoint->x += o.x;
    lpPoint->y += o.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    Window* w = findOrFail(hWnd);
    if (!w || !lpPoint) {
        return FALSE;
    }
    POINT o = clientOriginOnScreen(w);
    lpPoint->x -= o.x;
    lpPoint->y -= o.y;
    return TRUE;
}

// A null or desktop handle means screen coordinates. Each point shifts by the difference of the
// two client origins. That offset is returned with dx in the low word and dy in the high word,
// each as signed 16 bits. Example: from client origin (100,50) to (20,10), each point gains
// (80,40).
int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    POINT from{0, 0}, to{0, 0};
    if (hWndFrom && hWndFrom != desktopHandle()) {
        Window* w = findOrFail(hWndFrom);
        if (!w) {
            return 0;
        }
        from = clientOriginOnScreen(w);
    }
    if (hWndTo && hWndTo != desktopHandle()) {
        Window* w = findOrFail(hWndTo);
        if (!w) {
            return 0;
        }
        to = clientOriginOnScreen(w);
    }
    int dx = from.x - to.x, dy = from.y - to.y;
    for (UINT i = 0; lpPoints && i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    // Cleared so that a caller can tell a zero offset from failure.
    SetLastError(ERROR_SUCCESS);
    return MAKELONG(WORD(short(dx)), WORD(short(dy)));
}

// pt is in hwnd's client coordinates, the same space as its children's rectangles. Only direct
// children are tried, topmost first. The first one that holds the point and that no flag excludes
// wins; otherwise hwnd itself. A point outside the client area gives null, except for the desktop.
HWND WINAPI ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags) {
    Window* w = findOrFail(hwnd);
    if (!w) {
        return nullptr;
    }
    RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    if (!w->isDesktop && !containsPoint(client, pt)) {
        return nullptr;
    }
    for (HWND h : w->children) {
        Window* c = find(h);
        if (!c || c->messageOnly) {
            continue;
        }
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) {
            continue;
        }
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) {
            continue;
        }
        if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) {
            continue;
        }
        if (containsPoint(c->rect, pt)) {
            return h;
        }
    }
    return hwnd;
}

HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point) {
    return ChildWindowFromPointEx(hWndParent, Point, CWP_ALL);
}

HWND WINAPI WindowFromPoint(POINT Point) {
    // The deepest visible, enabled window under the point whose WM_NCHITTEST does not answer
    // HTTRANSPARENT; a disabled child leaves the point to its parent.
    std::vector<HWND> level = desktop()->children;
    HWND found = nullptr;
    for (;;) {
        HWND next = nullptr;
        // At each level the first match in z-order wins. The search descends into it only when the
        // point lies in its client area, so a point on the frame stops there.
        for (HWND h : level) {
            Window* c = find(h);
            if (!c || c->messageOnly || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) {
                continue;
            }
            if (!containsPoint(windowRectOnScreen(c), Point)) {
                continue;
            }
            // A window answering HTTRANSPARENT passes the point on to the siblings below it.
            if (send(h, WM_NCHITTEST, 0, MAKELPARAM(Point.x, Point.y)) == HTTRANSPARENT) {
                continue;
            }
            next = h;
            break;
        }
        if (!next) {
            return found;
        }
        found = next;
        Window* n = find(next);
        // The hit-test message may have destroyed the window.
        if (!n) {
            return nullptr;
        }
        POINT co = clientOriginOnScreen(n);
        RECT cr{co.x, co.y, co.x + (n->client.right - n->client.left), co.y + (n->client.bottom - n->client.top)};
        if (!containsPoint(cr, Point)) {
            return found;
        }
        level = n->children;
    }
}

} // extern "C"
