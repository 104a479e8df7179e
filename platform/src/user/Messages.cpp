// Sending messages, calling window procedures, and the default window procedure.
#include "WindowSystem.h"

#include "MenuHooks.h"

#include <winerror.h>
#include <wingdi.h>

#include <tvp/text.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

namespace tvp::user {

namespace {

// Window procedures that send messages to each other without end would run the stack out; past this
// nesting a send is refused (0, ERROR_STACK_OVERFLOW) and the chain unwinds normally.
constexpr int kMaxNesting = 200;
// Counts the procedure calls now running through callProc. send and callProc refuse a new call
// once it reaches kMaxNesting.
int g_nesting = 0;

// Raises the count for the life of one procedure call. The destructor lowers it on a normal return
// and on an exception alike, so a procedure that throws does not leave the count raised. Copying
// is deleted so that each guard stands for exactly one increment.
struct NestingGuard {
    NestingGuard() { ++g_nesting; }
    ~NestingGuard() { --g_nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

// Builds one line: the handle, then the message as at least four hex digits (0x000F for WM_PAINT),
// then the exception's text or the fallback text. The prefix goes into 160 bytes, and snprintf
// cuts it short rather than overrunning.
void reportEscapedException(HWND hwnd, UINT msg, const char* what) {
    char line[160];
    std::snprintf(line, sizeof line, "window procedure of %p let an exception go at message 0x%04X: ",
                  static_cast<void*>(hwnd), msg);
    std::u16string text = tvp::fromUtf8(line) + (what ? tvp::fromUtf8(what) : u"(not a standard exception)");
    OutputDebugStringW(text.c_str());
}

} // namespace

// This is the single point where procedures are called: send, CallWindowProcW and DispatchMessageW
// all come here. The nesting check is repeated here so that the two direct callers are bounded
// too. A null procedure answers 0 and sets no error.
LRESULT callProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool posted) {
    if (!proc) {
        return 0;
    }
    if (g_nesting >= kMaxNesting) {
        SetLastError(ERROR_STACK_OVERFLOW);
        return 0;
    }
    NestingGuard guard;
    // An exception must not unwind through the window system and the code that sent the message: a
    // procedure that lets one go has it reported to the debugger output, and the message answers 0.
    try {
        return proc(hwnd, msg, wp, lp);
    } catch (const abi::__forced_unwind&) {
        throw; // a thread being cancelled unwinds all the way
    } catch (const std::exception& e) {
        reportEscapedException(hwnd, msg, e.what());
    } catch (...) {
        reportEscapedException(hwnd, msg, nullptr);
    }
    return 0;
}

// This is the checked path for SendMessageW and for every send made inside the window system. The
// handle is checked before the depth, so a dead window reports ERROR_INVALID_WINDOW_HANDLE even at
// the nesting limit. A refused send reaches neither the spy nor the procedure.
LRESULT send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The reference keeps the record alive while its procedure runs, even if the window is destroyed
    // inside: code after the call sees it marked dead instead of freed memory.
    WindowRef w = findRef(hwnd);
    if (!w || w->dead) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (g_nesting >= kMaxNesting) {
        SetLastError(ERROR_STACK_OVERFLOW);
        return 0;
    }
    // The spy gets the depth before callProc's guard raises it, so a send made from outside any
    // procedure is recorded at depth 0.
    spy(hwnd, msg, wp, lp, false, g_nesting);
    return callProc(w->proc, hwnd, msg, wp, lp, false);
}

} // namespace tvp::user

using namespace tvp::user;

namespace {

#ifndef SC_CLOSE
constexpr WPARAM kScClose = 0xF060;
#else
constexpr WPARAM kScClose = SC_CLOSE;
#endif

// size is the buffer's capacity in characters, including the terminator. With the text "Hello" and
// size 4, n = min(5, 3) = 3: it copies "Hel", writes 0 at out[3] and returns 3. A null buffer or a
// size of 0 writes nothing and returns 0.
LRESULT copyText(Window* w, WPARAM size, LPARAM buffer) {
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    if (!out || size == 0) {
        return 0;
    }
    size_t n = std::min(w->text.size(), size_t(size) - 1);
    std::copy_n(w->text.data(), n, out);
    out[n] = 0;
    return LRESULT(n);
}

// Works in screen coordinates. It checks the window rectangle first, then the client rectangle,
// then the frame band f.border wide, then the caption, the menu and the scroll bars below it. For
// a window 200 wide with a border of 4, a caption of 20 and WS_SYSMENU, the point x=190, y=10
// (relative to the window) is inside the band, has y < 24, and has x >= 176, so it answers
// HTCLOSE.
int hitTest(Window* w, POINT screen) {
    RECT wr = windowRectOnScreen(w);
    if (screen.x < wr.left || screen.x >= wr.right || screen.y < wr.top || screen.y >= wr.bottom) {
        return HTNOWHERE;
    }
    POINT co = clientOriginOnScreen(w);
    RECT cr{co.x, co.y, co.x + (w->client.right - w->client.left), co.y + (w->client.bottom - w->client.top)};
    if (screen.x >= cr.left && screen.x < cr.right && screen.y >= cr.top && screen.y < cr.bottom) {
        return HTCLIENT;
    }
    Frame f = frameOf(w);
    int x = screen.x - wr.left, y = screen.y - wr.top;
    int width = wr.right - wr.left, height = wr.bottom - wr.top;
    int inner = f.border;
    if (x < inner || y < inner || x >= width - inner || y >= height - inner) {
        if (!(w->style & WS_THICKFRAME)) {
            return HTBORDER;
        }
        // The top edge is tested before the bottom edge and the sides, so a point in a corner gets
        // the corner code, for example HTTOPLEFT rather than HTLEFT.
        bool left = x < inner, right = x >= width - inner, top = y < inner, bottom = y >= height - inner;
        if (top) {
            return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        }
        if (bottom) {
            return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        }
        return left ? HTLEFT : HTRIGHT;
    }
    if (f.caption && y < inner + f.caption) {
        if ((w->style & WS_SYSMENU) && x >= width - inner - f.caption) {
            return HTCLOSE;
        }
        if ((w->style & WS_SYSMENU) && x < inner + f.caption) {
            return HTSYSMENU;
        }
        return HTCAPTION;
    }
    if (f.menu && y < inner + f.caption + f.menu) {
        return HTMENU;
    }
    // Scroll bars lie right of or below the client rectangle. cr is on the screen, so cr.right -
    // wr.left moves it into the window-relative x used here.
    if (f.vscroll && x >= cr.right - wr.left) {
        return HTVSCROLL;
    }
    if (f.hscroll && y >= cr.bottom - wr.top) {
        return HTHSCROLL;
    }
    return HTBORDER;
}

// Renders the window through the context in the way WM_PRINT asks: the frame at the context's
// current origin, then the client, shifted by its offset inside the window. The window is looked
// up again after each step that runs window code, because a procedure may destroy it. The caller's
// viewport origin is restored at the end.
void printWindow(HWND hwnd, HDC dc, LPARAM flags) {
    Window* w = find(hwnd);
    if (!w || !dc) {
        return;
    }
    if ((flags & PRF_CHECKVISIBLE) && !(w->style & WS_VISIBLE)) {
        return;
    }
    POINT org;
    GetViewportOrgEx(dc, &org);
    if (flags & PRF_NONCLIENT) {
        drawFrame(w, dc);
    }
    w = find(hwnd);
    if (!w) {
        return;
    }
    int cx = w->client.left - w->rect.left, cy = w->client.top - w->rect.top;
    SetViewportOrgEx(dc, org.x + cx, org.y + cy, nullptr);
    // The client clip is set after SaveDC so that RestoreDC removes it. The viewport is then reset
    // by hand, because the shifted origin was set before the save.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, 0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top);
    if (flags & PRF_ERASEBKGND) {
        send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    }
    if (flags & PRF_CLIENT) {
        send(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
    }
    if ((flags & PRF_CHILDREN) && (w = find(hwnd))) {
        // The list is copied because the WM_PRINT sends may create or destroy children. Adding
        // PRF_CHECKVISIBLE lets each child skip itself if it has been hidden in the meantime.
        std::vector<HWND> children = w->children;
        // Bottom of the z-order first, so that the upper windows end on top.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            Window* c = find(*it);
            if (!c || !(c->style & WS_VISIBLE)) {
                continue;
            }
            // A child's rectangle is relative to this window's client area, so its origin is the
            // caller's origin plus the client offset plus the child's position.
            SetViewportOrgEx(dc, org.x + cx + c->rect.left, org.y + cy + c->rect.top, nullptr);
            send(*it, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags | PRF_CHECKVISIBLE);
        }
    }
    RestoreDC(dc, saved);
    SetViewportOrgEx(dc, org.x, org.y, nullptr);
}

// Edit and list box controls get the window background, and every other kind gets the 3D face
// colour. The text colour is always the window text colour. The returned brush is the system brush
// of the same colour as the background.
LRESULT controlColour(HDC dc, UINT msg) {
    bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    int background = window ? COLOR_WINDOW : COLOR_3DFACE;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(background));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

} // namespace

extern "C" {

LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == HWND_BROADCAST) {
        // The top-level list is copied because a handler may create or destroy windows. Each
        // answer is dropped, and a broadcast always returns 0.
        std::vector<HWND> tops = desktop()->children;
        for (HWND h : tops) {
            send(h, Msg, wParam, lParam);
        }
        return 0;
    }
    return send(hWnd, Msg, wParam, lParam);
}

LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // Goes straight to callProc, so neither the dead-window check nor the spy in send applies
    // here.
    return callProc(lpPrevWndFunc, hWnd, Msg, wParam, lParam, false);
}

BOOL WINAPI InSendMessage(void) {
    // Every message on this platform comes from the same thread: none is sent from another one.
    return FALSE;
}

// An unknown handle answers 0 for every message.
LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    Window* w = find(hWnd);
    if (!w) {
        return 0;
    }
    switch (Msg) {
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_SYSCOMMAND:
    case WM_NCLBUTTONDOWN: {
        LRESULT result = 0;
        // The menu code sees these messages first. If it handles one, its result stands. Otherwise
        // the window is looked up again, since the hook may have destroyed it.
        if (defMenuProc(hWnd, Msg, wParam, lParam, &result)) {
            return result;
        }
        if (!find(hWnd)) {
            return 0;
        }
        // Bit 29 of lParam is the context code, set while Alt is held. Alt+F4 becomes SC_CLOSE,
        // SC_CLOSE becomes WM_CLOSE, and the default WM_CLOSE destroys the window. A click on the
        // close box joins that chain at SC_CLOSE. The low four bits of an SC_ value are masked off
        // before comparing.
        if (Msg == WM_SYSKEYDOWN && wParam == VK_F4 && (lParam & (1 << 29))) {
            send(hWnd, WM_SYSCOMMAND, kScClose, 0);
        } else if (Msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == kScClose) {
            send(hWnd, WM_CLOSE, 0, 0);
        } else if (Msg == WM_NCLBUTTONDOWN && wParam == HTCLOSE) {
            send(hWnd, WM_SYSCOMMAND, kScClose, lParam);
        }
        return 0;
    }
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // lpszName may be a resource ordinal rather than a string, and only a real string is
        // stored. TRUE lets creation go on.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
            w->text = cs->lpszName;
        }
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        // A nonzero wParam means lParam points at NCCALCSIZE_PARAMS, and its first rectangle is
        // turned from the window rectangle into the client rectangle. Otherwise lParam is a plain
        // RECT.
        RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        if (r) {
            *r = clientFromWindow(*r, frameOf(w));
        }
        return 0;
    }
    case WM_NCHITTEST:
        // GET_X_LPARAM and GET_Y_LPARAM sign-extend, so points left of or above the screen origin
        // stay negative.
        return hitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: {
        // The region in wParam is not used: the whole frame is drawn.
        HDC dc = GetDCEx(hWnd, nullptr, DCX_WINDOW | DCX_CACHE);
        if (dc) {
            drawFrame(w, dc);
            ReleaseDC(hWnd, dc);
        }
        return 0;
    }
    case WM_NCACTIVATE:
        // The state is kept even for a hidden window, so later frame drawing uses the right
        // colours. WS_CAPTION is two bits, and both must be set for the window to have a caption.
        w->ncActive = wParam != 0;
        if (reallyVisible(w) && (w->style & WS_CAPTION) == WS_CAPTION) {
            if (HDC dc = GetDCEx(hWnd, nullptr, DCX_WINDOW | DCX_CACHE)) {
                drawFrame(w, dc);
                ReleaseDC(hWnd, dc);
            }
        }
        return TRUE;
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        w->text = text ? std::u16string(text) : std::u16string();
        if (reallyVisible(w) && (w->style & WS_CAPTION) == WS_CAPTION) {
            if (HDC dc = GetDCEx(hWnd, nullptr, DCX_WINDOW | DCX_CACHE)) {
                drawFrame(w, dc);
                ReleaseDC(hWnd, dc);
            }
        }
        return TRUE;
    }
    case WM_GETTEXT:
        return copyText(w, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint clears the update region and the paint flags. Without that, findPaintWindow
        // would keep reporting the window, and WM_PAINT would come back without end.
        if (BeginPaint(hWnd, &ps)) {
            EndPaint(hWnd, &ps);
        }
        return 0;
    }
    case WM_ERASEBKGND: {
        // Fills the client area in client coordinates, and the context's clip limits the fill to
        // what is being erased. It answers 1 only if it filled, so BeginPaint sets fErase when
        // there is no class brush.
        HBRUSH brush = w->cls->background;
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (!brush || !dc) {
            return 0;
        }
        RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
        FillRect(dc, &r, brush);
        return 1;
    }
    case WM_PRINT:
        printWindow(hWnd, reinterpret_cast<HDC>(wParam), lParam);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        // The internal flags say whether the client area moved or changed size.
        constexpr UINT kNoClientSize = 0x0800, kNoClientMove = 0x1000;
        // WM_MOVE carries the client's top-left and WM_SIZE its width and height, each cut to 16
        // bits by MAKELPARAM. The window is looked up again before WM_SIZE because the WM_MOVE
        // handler may destroy it.
        if (wp && !(wp->flags & kNoClientMove)) {
            send(hWnd, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
        }
        if (wp && !(wp->flags & kNoClientSize) && (w = find(hWnd))) {
            // A minimised window reports SIZE_MINIMIZED even if WS_MAXIMIZE is also set, because
            // it is tested first.
            WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
            send(hWnd, WM_SIZE, kind, MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
        }
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_ACTIVATE:
        // Focus moves only when the window is activated and is not minimised.
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) {
            SetFocus(hWnd);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        // The parent is asked first, and any nonzero answer from it is final. Because the parent's
        // default procedure asks its own parent in turn, the question climbs to the top-level
        // window.
        if (Window* p = parentOf(w)) {
            if (LRESULT r = send(p->handle, WM_MOUSEACTIVATE, wParam, lParam)) {
                return r;
            }
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR: {
        // The parent may claim the cursor first, and the window is looked up again after that
        // send. The hit code is the signed low word, so HTERROR (-2) is recognised. In the client
        // area without a class cursor the answer is FALSE and the cursor is left unchanged.
        if (Window* p = parentOf(w)) {
            if (send(p->handle, WM_SETCURSOR, wParam, lParam)) {
                return TRUE;
            }
            if (!(w = find(hWnd))) {
                return FALSE;
            }
        }
        int hit = short(LOWORD(lParam));
        if (hit == HTCLIENT) {
            if (w->cls->cursor) {
                SetCursor(w->cls->cursor);
                return TRUE;
            }
            return FALSE;
        }
        if (hit == HTERROR) {
            return FALSE;
        }
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
    }
    case WM_CANCELMODE:
        // Capture is released only if this window holds it.
        if (captureWindow() == hWnd) {
            ReleaseCapture();
        }
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return controlColour(reinterpret_cast<HDC>(wParam), Msg);
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // lParam carries client coordinates. They are moved to the screen and sent back to the
        // window itself as WM_CONTEXTMENU, with the window as wParam.
        ClientToScreen(hWnd, &p);
        send(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_CONTEXTMENU:
    case WM_HELP:
    case WM_MOUSEWHEEL:
        // Children hand these on to their parent.
        if ((w->style & WS_CHILD)) {
            if (Window* p = parentOf(w)) {
                return send(p->handle, Msg, wParam, lParam);
            }
        }
        return 0;
    default:
        return 0;
    }
}

} // extern "C"
