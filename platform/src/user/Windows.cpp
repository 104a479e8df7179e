// Window records: the handle table, creation and destruction with their messages, window data, long
// pointers and subclassing, properties, text and the relations between windows.
#include "WindowClasses.h"
#include "WindowSystem.h"

#include "MenuHooks.h"
#include "Menus.h"

#include <tvp/text.h>

#include <winerror.h>

#include <algorithm>
#include <cstring>
#include <deque>

namespace tvp::user {

namespace {

// A handle is (generation << 16) | (slot + 1): it fits 32 bits, is never 0, 1 or a small negative
// number (the special HWND_ values), and a freed slot returns only with the next generation.
constexpr uint32_t kMaxSlots = 0xFFFE;
// Generations run from 1 to 0x7FFF, so the largest handle is 0x7FFFFFFF and every handle stays a
// positive 32-bit value.
constexpr uint32_t kGenerationLimit = 0x7FFF;
// A freed slot is reused only once more than this many slots wait, or once the table is full.
constexpr size_t kRestingSlots = 1024;

// One table entry: the window record it owns, if any, and the generation of the handle last given
// out for it.
struct Slot {
    WindowRef window;
    uint32_t generation{0};
};

// slots grows to at most kMaxSlots. freeSlots queues freed slot numbers, oldest first.
struct HandleTable {
    std::vector<Slot> slots;
    std::deque<uint32_t> freeSlots;
};

// A function-local static built on first use, so any call path can reach the table.
HandleTable& handles() {
    static HandleTable t;
    return t;
}

// Splits a handle into slot and generation. It rejects values wider than 32 bits, a slot field of
// 0, and a generation of 0 or above the limit. Example: 0x00030005 decodes to slot 4, generation
// 3.
bool decode(HWND hwnd, uint32_t& slot, uint32_t& generation) {
    uintptr_t v = reinterpret_cast<uintptr_t>(hwnd);
    if (v > 0xFFFFFFFFu) {
        return false;
    }
    uint32_t low = uint32_t(v & 0xFFFF), high = uint32_t(v >> 16);
    if (low == 0 || high == 0 || high > kGenerationLimit) {
        return false;
    }
    slot = low - 1;
    generation = high;
    return true;
}

LRESULT CALLBACK desktopProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace

// Null for a bad handle, a slot never used, a stale generation, or a slot whose record was
// removed.
Window* find(HWND hwnd) {
    uint32_t slot, generation;
    if (!decode(hwnd, slot, generation)) {
        return nullptr;
    }
    HandleTable& t = handles();
    if (slot >= t.slots.size() || t.slots[slot].generation != generation || !t.slots[slot].window) {
        return nullptr;
    }
    return t.slots[slot].window.get();
}

// Like find, but hands out shared ownership. The record then outlives its removal from the table
// while the caller holds it, and callers check dead after sending messages.
WindowRef findRef(HWND hwnd) {
    uint32_t slot, generation;
    if (!decode(hwnd, slot, generation)) {
        return nullptr;
    }
    HandleTable& t = handles();
    if (slot >= t.slots.size() || t.slots[slot].generation != generation) {
        return nullptr;
    }
    return t.slots[slot].window;
}

Window* findOrFail(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return w;
}

// Takes the oldest free slot only when the table is full or more than kRestingSlots slots rest;
// otherwise it appends a slot. Each use bumps the generation, wrapping from the limit back to 1.
// Example: slot 4 freed at generation 3 returns as 0x00040005. Fails with ERROR_NOT_ENOUGH_MEMORY
// when nothing is free.
HWND addWindow(WindowRef window) {
    HandleTable& t = handles();
    uint32_t slot;
    if (!t.freeSlots.empty() && (t.slots.size() >= kMaxSlots || t.freeSlots.size() > kRestingSlots)) {
        slot = t.freeSlots.front();
        t.freeSlots.pop_front();
    } else if (t.slots.size() < kMaxSlots) {
        slot = uint32_t(t.slots.size());
        t.slots.emplace_back();
    } else {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Slot& s = t.slots[slot];
    s.generation = s.generation >= kGenerationLimit ? 1 : s.generation + 1;
    HWND h = reinterpret_cast<HWND>(uintptr_t(s.generation) << 16 | uintptr_t(slot + 1));
    window->handle = h;
    s.window = std::move(window);
    return h;
}

// Drops the table's reference and queues the slot at the back. A bad or stale handle is ignored.
// The generation stays until addWindow reuses the slot, so the old handle keeps finding nothing.
void removeWindow(HWND hwnd) {
    uint32_t slot, generation;
    if (!decode(hwnd, slot, generation)) {
        return;
    }
    HandleTable& t = handles();
    if (slot < t.slots.size() && t.slots[slot].generation == generation && t.slots[slot].window) {
        t.slots[slot].window.reset();
        t.freeSlots.push_back(slot);
    }
}

// The desktop is left out; message-only windows are included.
std::vector<HWND> allWindows() {
    std::vector<HWND> out;
    for (const auto& s : handles().slots) {
        if (s.window && !s.window->isDesktop) {
            out.push_back(s.window->handle);
        }
    }
    return out;
}

// Runs once, on the first call. It registers the desktop class and makes a visible, already
// created record the size of the screen, without sending it any creation messages.
HWND desktopHandle() {
    static HWND h = [] {
        static WNDCLASSEXW wc{sizeof(WNDCLASSEXW), 0, desktopProc, 0, 0, nullptr, nullptr, nullptr,
                              reinterpret_cast<HBRUSH>(COLOR_BACKGROUND + 1), nullptr, u"#32769", nullptr};
        RegisterClassExW(&wc);
        auto w = std::make_shared<Window>();
        w->cls = findClass(u"#32769");
        w->proc = desktopProc;
        w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        w->rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        w->client = w->rect;
        w->isDesktop = true;
        w->created = true;
        return addWindow(std::move(w));
    }();
    return h;
}

Window* desktop() {
    return find(desktopHandle());
}

// A window whose parent is the desktop; the desktop itself is not top-level.
bool isTopLevel(const Window* w) {
    return !w->isDesktop && w->parent == desktopHandle();
}

// Walks stop at top-level windows, so parentOf never leads to the desktop.
Window* parentOf(const Window* w) {
    if (w->isDesktop || isTopLevel(w)) {
        return nullptr;
    }
    return find(w->parent);
}

Window* rootOf(Window* w) {
    while (Window* p = parentOf(w)) {
        w = p;
    }
    return w;
}

// Strict: a window is not its own ancestor. Because parentOf stops at top-level windows, the
// desktop never counts as an ancestor.
bool isAncestor(HWND ancestor, HWND hwnd) {
    Window* w = find(hwnd);
    if (!w || !ancestor) {
        return false;
    }
    while ((w = parentOf(w))) {
        if (w->handle == ancestor) {
            return true;
        }
    }
    return false;
}

// The walk ends at the top-level window, so the desktop's own flag is never consulted.
bool reallyVisible(const Window* w) {
    for (; w; w = parentOf(w)) {
        if (!(w->style & WS_VISIBLE)) {
            return false;
        }
    }
    return true;
}

// The window's screen corner plus the client area's offset inside the window. Example: a top-level
// window at (100,100) with its client at (104,142) has client origin (104,142). A child at rect
// (10,5) inside it has its corner at (114,147).
POINT clientOriginOnScreen(const Window* w) {
    POINT p = windowOriginOnScreen(w);
    return POINT{p.x + w->client.left - w->rect.left, p.y + w->client.top - w->rect.top};
}

POINT windowOriginOnScreen(const Window* w) {
    const Window* parent = parentOf(w);
    if (!parent) {
        return POINT{w->rect.left, w->rect.top};
    }
    POINT p = clientOriginOnScreen(parent);
    return POINT{p.x + w->rect.left, p.y + w->rect.top};
}

// Same walk as the screen versions, except that a top-level window's corner is (0,0) on its own
// surface.
POINT windowOriginOnSurface(const Window* w) {
    const Window* parent = parentOf(w);
    if (!parent) {
        return POINT{0, 0};
    }
    POINT p = clientOriginOnSurface(parent);
    return POINT{p.x + w->rect.left, p.y + w->rect.top};
}

POINT clientOriginOnSurface(const Window* w) {
    POINT p = windowOriginOnSurface(w);
    return POINT{p.x + w->client.left - w->rect.left, p.y + w->client.top - w->rect.top};
}

RECT windowRectOnScreen(const Window* w) {
    POINT p = windowOriginOnScreen(w);
    return RECT{p.x, p.y, p.x + (w->rect.right - w->rect.left), p.y + (w->rect.bottom - w->rect.top)};
}

namespace {

// Where CW_USEDEFAULT puts and how large it makes an overlapped window: the same place every time.
constexpr POINT kDefaultPosition{26, 26};

// Removes the handle from the parent's list only; w->parent still names the old parent.
void unlinkFromParent(Window* w) {
    Window* p = find(w->parent);
    if (!p) {
        return;
    }
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), w->handle), c.end());
}

// wParam carries the event in the low word and the child's id in the high word; lParam is the
// child handle. A window without WS_CHILD, or with WS_EX_NOPARENTNOTIFY, sends nothing.
void sendParentNotify(Window* w, UINT event) {
    if (!(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY)) {
        return;
    }
    WPARAM wp = MAKEWPARAM(event, LOWORD(w->id));
    LPARAM lp = reinterpret_cast<LPARAM>(w->handle);
    // The notice goes to the parent and on up, for as long as each window is a child that wants it.
    Window* cur = w;
    while (cur && (cur->style & WS_CHILD) && !(cur->exStyle & WS_EX_NOPARENTNOTIFY)) {
        Window* p = parentOf(cur);
        if (!p) {
            break;
        }
        HWND next = p->handle;
        send(next, WM_PARENTNOTIFY, wp, lp);
        // Looked up again because the notice can destroy the window that received it.
        cur = find(next);
    }
}

// WM_DESTROY goes to a window before its children.
void sendDestroy(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) {
        return;
    }
    // Marked before the message, so that a DestroyWindow call from the handler returns at once.
    w->destroying = true;
    send(hwnd, WM_DESTROY, 0, 0);
    w = find(hwnd);
    if (!w) {
        return;
    }
    // Copied, because handlers may create or destroy children during the walk.
    std::vector<HWND> children = w->children;
    for (HWND c : children) {
        sendDestroy(c);
    }
}

// WM_NCDESTROY goes to a window after its children are gone; then the record leaves the table. A
// caller that still holds the record (a message being handled) keeps it alive, marked dead.
void finishDestroy(HWND hwnd) {
    // Children are finished first, so each gets WM_NCDESTROY while its parent still exists.
    WindowRef ref = findRef(hwnd);
    if (!ref) {
        return;
    }
    ref->destroying = true;
    std::vector<HWND> children = ref->children;
    for (HWND c : children) {
        finishDestroy(c);
    }
    // The window's timers, input state, queued messages and surface are dropped around
    // WM_NCDESTROY, so none of them outlives the record.
    killWindowTimers(hwnd);
    forgetInputState(hwnd);
    send(hwnd, WM_NCDESTROY, 0, 0);
    windowDestroyed(hwnd);
    purgeQueue(hwnd);
    dropSurface(ref.get());
    // Unlinking leaves w->parent as it was, so isTopLevel below still answers for the old place.
    unlinkFromParent(ref.get());
    // Owned windows that were not destroyed (the owner was changed under them) lose their owner. Only
    // top-level windows own others, and only top-level windows are owned.
    if (isTopLevel(ref.get())) {
        for (HWND other : desktop()->children) {
            if (Window* o = find(other); o && o->owner == hwnd) {
                o->owner = nullptr;
            }
        }
    }
    // Lowers the class's count of live windows, which blocks unregistering while it is above zero.
    if (ref->cls) {
        --ref->cls->windows;
    }
    // dead tells holders of a WindowRef that the record is gone. Its lists are emptied so it keeps
    // no handles or data.
    ref->dead = true;
    ref->children.clear();
    ref->subclasses.clear();
    ref->props.clear();
    removeWindow(hwnd);
}

} // namespace

} // namespace tvp::user

using namespace tvp::user;

namespace {

// Only HWND_MESSAGE is special; it marks the new window message-only.
bool isSpecialParent(HWND h) {
    return h == HWND_MESSAGE;
}

// Inserts at the top (front) or the bottom (back) of the parent's z-order list.
void placeInZOrder(Window* parent, HWND child, bool top) {
    if (top) {
        parent->children.insert(parent->children.begin(), child);
    } else {
        parent->children.push_back(child);
    }
}

} // namespace

extern "C" {

// Resolves parent or owner, fills a record and places it in the table and z-order. It then sends
// WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE and the parent notice,
// in that order, and shows the window last if WS_VISIBLE was asked. Any handler may destroy the
// window, so find is checked after each send, and a vanished window yields null.
HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam) {
    auto cls = findClass(lpClassName);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    HWND desk = desktopHandle();
    bool messageOnly = isSpecialParent(hWndParent);
    // A message-only request and the desktop handle both mean no explicit parent. A message-only
    // window that is not a child still goes among the desktop's children.
    if (messageOnly || hWndParent == desk) {
        hWndParent = nullptr;
    }
    Window* parent = nullptr;
    HWND owner = nullptr;
    // A child needs an existing parent. ERROR_TLW_WITH_WSCHILD is set only when none was given;
    // otherwise findOrFail's error stands.
    if (dwStyle & WS_CHILD) {
        parent = hWndParent ? findOrFail(hWndParent) : nullptr;
        if (!parent) {
            if (!hWndParent) {
                SetLastError(ERROR_TLW_WITH_WSCHILD);
            }
            return nullptr;
        }
    } else {
        if (hWndParent) {
            Window* o = findOrFail(hWndParent);
            if (!o) {
                return nullptr;
            }
            // For a window that is not a child, the given window becomes the owner, lifted to its
            // top-level ancestor.
            owner = rootOf(o)->handle;
        }
        parent = desktop();
        // An overlapped window always has a caption and clips its siblings.
        if (!(dwStyle & WS_POPUP)) {
            dwStyle |= WS_CAPTION | WS_CLIPSIBLINGS;
        }
    }

    auto w = std::make_shared<Window>();
    w->cls = cls;
    w->proc = cls->proc;
    // Created hidden. WS_VISIBLE is applied at the end through ShowWindow, after all creation
    // messages.
    w->style = dwStyle & ~WS_VISIBLE;
    w->exStyle = dwExStyle;
    w->instance = hInstance;
    w->parent = parent->handle;
    w->owner = owner;
    w->messageOnly = messageOnly;
    w->extra.assign(size_t(cls->wndExtra), 0);
    // Only a child stores hMenu as its id; a top-level window's menu goes to setMenuBar.
    w->id = (dwStyle & WS_CHILD) ? reinterpret_cast<LONG_PTR>(hMenu) : 0;

    // With CW_USEDEFAULT, an overlapped window gets kDefaultPosition and three quarters of the
    // screen each way, while a child or popup gets 0. The height is replaced only when nWidth is
    // CW_USEDEFAULT. A lone CW_USEDEFAULT in Y becomes 0.
    if (!(dwStyle & (WS_CHILD | WS_POPUP))) {
        if (X == CW_USEDEFAULT) {
            X = kDefaultPosition.x;
            Y = kDefaultPosition.y;
        }
        if (nWidth == CW_USEDEFAULT) {
            nWidth = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
            nHeight = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
        }
    } else {
        if (X == CW_USEDEFAULT) {
            X = Y = 0;
        }
        if (nWidth == CW_USEDEFAULT) {
            nWidth = nHeight = 0;
        }
    }
    if (Y == CW_USEDEFAULT) {
        Y = 0;
    }
    // Same ranges as SetWindowPos: sizes within 0..0x7FFF, positions within ±0x7FFF.
    nWidth = std::clamp(nWidth, 0, 0x7FFF);
    nHeight = std::clamp(nHeight, 0, 0x7FFF);
    X = std::clamp(X, -0x7FFF, 0x7FFF);
    Y = std::clamp(Y, -0x7FFF, 0x7FFF);
    w->rect = RECT{X, Y, X + nWidth, Y + nHeight};
    // The client area equals the window until WM_NCCALCSIZE answers.
    w->client = w->rect;

    // The raw pointer is used only while find(hwnd) succeeds, which is checked after every send
    // below.
    Window* record = w.get();
    HWND hwnd = addWindow(w);
    if (!hwnd) {
        return nullptr;
    }
    ++cls->windows;
    // Children go below their siblings, so that the order of creation is the order of GW_CHILD and
    // GW_HWNDNEXT (and the dialog tab order); top-level windows go on top.
    placeInZOrder(parent, hwnd, !(dwStyle & WS_CHILD));
    if (!(dwStyle & WS_CHILD)) {
        ensureSurface(record);
        // The menu handle of a window that is not a child is its menu bar, there before the frame is
        // computed, so that the first client area already leaves its line.
        if (hMenu && IsMenu(hMenu)) {
            setMenuBar(hwnd, hMenu);
        }
    }

    CREATESTRUCTW cs{lpParam, hInstance,   hMenu,        hWndParent,   nHeight,  nWidth,
                     Y,       X,           LONG(dwStyle), lpWindowName, lpClassName, dwExStyle};
    // Sent only to top-level windows that are overlapped or have a sizing frame. The maximum sizes
    // it offers lie a few pixels past the screen size.
    if (!(dwStyle & WS_CHILD) && ((dwStyle & WS_THICKFRAME) || !(dwStyle & WS_POPUP))) {
        MINMAXINFO mmi{};
        int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
        mmi.ptMaxSize = POINT{cx + 8, cy + 8};
        mmi.ptMaxPosition = POINT{-4, -4};
        mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mmi.ptMaxTrackSize = POINT{cx + 12, cy + 12};
        send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    }
    if (!find(hwnd)) {
        return nullptr;
    }
    // A zero answer fails creation. finishDestroy then sends WM_NCDESTROY without any WM_DESTROY.
    if (!send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (find(hwnd)) {
            finishDestroy(hwnd);
        }
        return nullptr;
    }
    if (!find(hwnd)) {
        return nullptr;
    }
    record->created = true;
    RECT r = record->rect;
    // With wParam FALSE, the handler gets the window rectangle and leaves the client rectangle in
    // it.
    send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    if (!find(hwnd)) {
        return nullptr;
    }
    record->client = r;
    // A -1 answer runs a full DestroyWindow, so the window also gets WM_DESTROY.
    if (send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!find(hwnd)) {
        return nullptr;
    }
    RECT c = record->client;
    // WM_SIZE gets the client size and WM_MOVE the client's top-left in the parent's client
    // coordinates. Each is read after the previous message, which may have changed the window.
    send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top));
    if (!find(hwnd)) {
        return nullptr;
    }
    c = record->client;
    send(hwnd, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
    if (!find(hwnd)) {
        return nullptr;
    }
    sendParentNotify(record, WM_CREATE);
    if (!find(hwnd)) {
        return nullptr;
    }
    if (dwStyle & WS_VISIBLE) {
        ShowWindow(hwnd, SW_SHOW);
    }
    return find(hwnd) ? hwnd : nullptr;
}

// The order is: parent notice, then destruction of owned windows, then hiding. Hiding passes on
// focus and activation; a hidden window goes through focusLeaving directly. WM_DESTROY then runs
// down from the window, and WM_NCDESTROY runs up from the descendants. Any valid handle other than
// the desktop gets TRUE.
BOOL WINAPI DestroyWindow(HWND hWnd) {
    WindowRef w = findRef(hWnd);
    if (!w || w->isDesktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->destroying) {
        // Already on its way out: the destruction under way finishes the work.
        return TRUE;
    }
    // Set before any message, so nested calls for the same window return TRUE at once.
    w->destroying = true;
    sendParentNotify(w.get(), WM_DESTROY);
    // Owned windows go first.
    if (isTopLevel(w.get())) {
        // A snapshot, because destroying owned windows changes the desktop's list.
        std::vector<HWND> tops = desktop()->children;
        for (HWND other : tops) {
            Window* o = find(other);
            if (o && o->owner == hWnd && !o->destroying) {
                DestroyWindow(other);
            }
        }
    }
    // A handler during the steps above may already have destroyed this window.
    if (!find(hWnd)) {
        return TRUE;
    }
    if (w->style & WS_VISIBLE) {
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        focusLeaving(w.get());
    }
    if (!find(hWnd)) {
        return TRUE;
    }
    sendDestroy(hWnd);
    finishDestroy(hWnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd) {
    return find(hWnd) != nullptr;
}

// Non-negative indexes read the extra bytes, which must hold a whole LONG_PTR at that offset.
// Example with 16 extra bytes and an 8-byte LONG_PTR: index 8 reads the last 8 bytes, while index
// 12 fails with ERROR_INVALID_INDEX.
LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex) {
    Window* w = findOrFail(hWnd);
    if (!w) {
        return 0;
    }
    if (nIndex >= 0) {
        if (size_t(nIndex) + sizeof(LONG_PTR) > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR v;
        std::memcpy(&v, w->extra.data() + nIndex, sizeof v);
        return v;
    }
    switch (nIndex) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        // The owner for a top-level window, the parent otherwise.
        return reinterpret_cast<LONG_PTR>(isTopLevel(w) ? w->owner : w->parent);
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        // Styles pass through LONG, so a set high bit sign-extends.
        return LONG_PTR(LONG(w->style));
    case GWL_EXSTYLE:
        return LONG_PTR(LONG(w->exStyle));
    case GWLP_USERDATA:
        return w->userData;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// Clears the last error first, so an old value of 0 can be told apart from failure, which sets an
// error code. The desktop cannot be changed.
LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    WindowRef w = findRef(hWnd);
    if (!w || w->isDesktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    if (nIndex >= 0) {
        if (size_t(nIndex) + sizeof(LONG_PTR) > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR old;
        std::memcpy(&old, w->extra.data() + nIndex, sizeof old);
        std::memcpy(w->extra.data() + nIndex, &dwNewLong, sizeof dwNewLong);
        return old;
    }
    switch (nIndex) {
    case GWLP_WNDPROC: {
        // A null procedure is refused with ERROR_INVALID_PARAMETER.
        if (!dwNewLong) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        LONG_PTR old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(dwNewLong);
        return old;
    }
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(std::exchange(w->instance, reinterpret_cast<HINSTANCE>(dwNewLong)));
    case GWLP_HWNDPARENT: {
        // For a top-level window this changes the owner, which must be a window (or none).
        HWND owner = reinterpret_cast<HWND>(dwNewLong);
        // For a child, nothing changes and the parent is returned.
        if (!isTopLevel(w.get())) {
            return reinterpret_cast<LONG_PTR>(w->parent);
        }
        Window* o = owner ? findOrFail(owner) : nullptr;
        // An unknown window, or the window itself, is refused with 0. The new owner is lifted to
        // its top-level ancestor, as at creation.
        if (owner && (!o || o == w.get())) {
            return 0;
        }
        HWND newOwner = o ? rootOf(o)->handle : nullptr;
        return reinterpret_cast<LONG_PTR>(std::exchange(w->owner, newOwner));
    }
    case GWLP_ID:
        return std::exchange(w->id, dwNewLong);
    case GWLP_USERDATA:
        return std::exchange(w->userData, dwNewLong);
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        // The WM_STYLECHANGING handler may change styleNew, and that value is what gets stored.
        // WM_STYLECHANGED then carries the true old value and the stored new one.
        DWORD& field = nIndex == GWL_STYLE ? w->style : w->exStyle;
        STYLESTRUCT ss{field, DWORD(dwNewLong)};
        send(hWnd, WM_STYLECHANGING, WPARAM(nIndex), reinterpret_cast<LPARAM>(&ss));
        if (w->dead) {
            return 0;
        }
        DWORD old = field;
        field = ss.styleNew;
        ss.styleOld = old;
        send(hWnd, WM_STYLECHANGED, WPARAM(nIndex), reinterpret_cast<LPARAM>(&ss));
        return LONG_PTR(LONG(old));
    }
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// Extra-byte indexes need only four bytes at the offset. Negative indexes go through
// GetWindowLongPtrW and are truncated to LONG.
LONG WINAPI GetWindowLongW(HWND hWnd, int nIndex) {
    if (nIndex >= 0) {
        Window* w = findOrFail(hWnd);
        if (!w) {
            return 0;
        }
        if (size_t(nIndex) + sizeof(LONG) > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG v;
        std::memcpy(&v, w->extra.data() + nIndex, sizeof v);
        return v;
    }
    return LONG(GetWindowLongPtrW(hWnd, nIndex));
}

LONG WINAPI SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
    if (nIndex >= 0) {
        Window* w = findOrFail(hWnd);
        if (!w) {
            return 0;
        }
        if (size_t(nIndex) + sizeof(LONG) > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG old;
        std::memcpy(&old, w->extra.data() + nIndex, sizeof old);
        std::memcpy(w->extra.data() + nIndex, &dwNewLong, sizeof dwNewLong);
        return old;
    }
    if (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE) {
        // Styles are widened through DWORD so the value stays unsigned; other fields are
        // sign-extended from LONG.
        return LONG(SetWindowLongPtrW(hWnd, nIndex, LONG_PTR(DWORD(dwNewLong))));
    }
    return LONG(SetWindowLongPtrW(hWnd, nIndex, dwNewLong));
}

} // extern "C"

namespace {

std::u16string propKey(LPCWSTR name) {
    // An atom is kept apart from every name by a first character that no name starts with.
    if (IS_INTRESOURCE(name)) {
        return std::u16string{char16_t(0xFFFF), char16_t(LOWORD(reinterpret_cast<ULONG_PTR>(name)))};
    }
    // Names are lowercased, so property names match without regard to case.
    return tvp::toLower(std::u16string_view(name));
}

} // namespace

extern "C" {

// Properties live in a small list searched linearly. Setting an existing key replaces its handle
// in place.
BOOL WINAPI SetPropW(HWND hWnd, LPCWSTR lpString, HANDLE hData) {
    Window* w = findOrFail(hWnd);
    if (!w || !lpString) {
        return FALSE;
    }
    std::u16string key = propKey(lpString);
    for (auto& p : w->props) {
        if (p.first == key) {
            p.second = hData;
            return TRUE;
        }
    }
    w->props.emplace_back(std::move(key), hData);
    return TRUE;
}

HANDLE WINAPI GetPropW(HWND hWnd, LPCWSTR lpString) {
    Window* w = findOrFail(hWnd);
    if (!w || !lpString) {
        return nullptr;
    }
    std::u16string key = propKey(lpString);
    for (auto& p : w->props) {
        if (p.first == key) {
            return p.second;
        }
    }
    return nullptr;
}

// Returns the removed handle, or null when the key was not there.
HANDLE WINAPI RemovePropW(HWND hWnd, LPCWSTR lpString) {
    Window* w = findOrFail(hWnd);
    if (!w || !lpString) {
        return nullptr;
    }
    std::u16string key = propKey(lpString);
    for (auto it = w->props.begin(); it != w->props.end(); ++it) {
        if (it->first == key) {
            HANDLE h = it->second;
            w->props.erase(it);
            return h;
        }
    }
    return nullptr;
}

// The buffer is terminated first, so it holds an empty string if the handler writes nothing. The
// text comes from WM_GETTEXT, so the window procedure supplies it.
int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
    if (!findOrFail(hWnd) || !lpString || nMaxCount <= 0) {
        return 0;
    }
    lpString[0] = 0;
    return int(send(hWnd, WM_GETTEXT, WPARAM(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int WINAPI GetWindowTextLengthW(HWND hWnd) {
    if (!findOrFail(hWnd)) {
        return 0;
    }
    return int(send(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

// Goes through WM_SETTEXT, and a zero answer from the window procedure reports failure.
BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
    if (!findOrFail(hWnd)) {
        return FALSE;
    }
    return send(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) != 0;
}

// Relations.

HWND WINAPI GetDesktopWindow(void) {
    return desktopHandle();
}

HWND WINAPI GetParent(HWND hWnd) {
    Window* w = findOrFail(hWnd);
    if (!w || w->isDesktop) {
        return nullptr;
    }
    if (w->style & WS_CHILD) {
        return w->parent;
    }
    // A top-level popup answers its owner; an overlapped window has no parent.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Hides a visible window, moves it to the top of the new parent's list, then adjusts the surface.
// A window that became top-level gets one; a top-level window turned child loses its own. The
// window is then shown again without activation. A null new parent means the desktop. The old
// parent handle is returned, which is the desktop's for a top-level window.
HWND WINAPI SetParent(HWND hWndChild, HWND hWndNewParent) {
    WindowRef w = findRef(hWndChild);
    if (!w || w->isDesktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Window* np = hWndNewParent ? findOrFail(hWndNewParent) : desktop();
    if (!np) {
        return nullptr;
    }
    // A window cannot become its own descendant.
    if (np == w.get() || isAncestor(hWndChild, np->handle)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HWND old = w->parent;
    bool wasVisible = w->style & WS_VISIBLE;
    if (wasVisible) {
        ShowWindow(hWndChild, SW_HIDE);
        if (w->dead) {
            return nullptr;
        }
    }
    bool wasTop = isTopLevel(w.get());
    unlinkFromParent(w.get());
    Window* oldRoot = wasTop ? w.get() : nullptr;
    w->parent = np->handle;
    placeInZOrder(np, hWndChild, true);
    if (isTopLevel(w.get())) {
        ensureSurface(w.get());
    } else if (oldRoot) {
        dropSurface(oldRoot);
    }
    if (wasVisible) {
        ShowWindow(hWndChild, SW_SHOWNA);
    }
    return old;
}

// Sibling commands work on the parent's list, topmost first: GW_HWNDNEXT is the window below,
// GW_HWNDPREV the one above. GW_ENABLEDPOPUP returns the highest visible, enabled top-level window
// owned by hWnd.
HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
    Window* w = findOrFail(hWnd);
    if (!w) {
        return nullptr;
    }
    auto siblings = [&]() -> const std::vector<HWND>* {
        Window* p = find(w->parent);
        return p ? &p->children : nullptr;
    };
    switch (uCmd) {
    case GW_CHILD:
        return w->children.empty() ? nullptr : w->children.front();
    case GW_OWNER:
        return isTopLevel(w) ? w->owner : nullptr;
    case GW_HWNDFIRST:
    case GW_HWNDLAST:
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        const std::vector<HWND>* s = siblings();
        if (!s || s->empty()) {
            return nullptr;
        }
        if (uCmd == GW_HWNDFIRST) {
            return s->front();
        }
        if (uCmd == GW_HWNDLAST) {
            return s->back();
        }
        auto it = std::find(s->begin(), s->end(), hWnd);
        if (it == s->end()) {
            return nullptr;
        }
        if (uCmd == GW_HWNDNEXT) {
            return std::next(it) == s->end() ? nullptr : *std::next(it);
        }
        return it == s->begin() ? nullptr : *std::prev(it);
    }
    case GW_ENABLEDPOPUP:
        for (HWND h : desktop()->children) {
            Window* o = find(h);
            if (o && o->owner == hWnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) {
                return h;
            }
        }
        return nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

// GA_PARENT answers the desktop for a top-level window. GA_ROOTOWNER climbs from the top-level
// ancestor through owners until one has none.
HWND WINAPI GetAncestor(HWND hwnd, UINT gaFlags) {
    Window* w = findOrFail(hwnd);
    if (!w || w->isDesktop) {
        return nullptr;
    }
    switch (gaFlags) {
    case GA_PARENT:
        return w->parent;
    case GA_ROOT:
        return rootOf(w)->handle;
    case GA_ROOTOWNER: {
        Window* r = rootOf(w);
        while (Window* o = find(r->owner)) {
            r = o;
        }
        return r->handle;
    }
    default:
        return nullptr;
    }
}

// A null handle means the desktop, so the answer is then the topmost top-level window.
HWND WINAPI GetTopWindow(HWND hWnd) {
    Window* w = hWnd ? findOrFail(hWnd) : desktop();
    if (!w || w->children.empty()) {
        return nullptr;
    }
    return w->children.front();
}

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
    // Only a chain of WS_CHILD windows leads from a child to its parent.
    Window* w = find(hWnd);
    while (w && (w->style & WS_CHILD)) {
        Window* p = parentOf(w);
        if (!p) {
            return FALSE;
        }
        if (p->handle == hWndParent) {
            return TRUE;
        }
        w = p;
    }
    return FALSE;
}

// Searches only the direct children of the parent, which is the desktop when null. The search
// starts below hWndChildAfter, which must be one of them. An unknown class name finds nothing;
// otherwise the class is matched by record, and the title exactly and with case. Message-only
// windows are skipped.
HWND WINAPI FindWindowExW(HWND hWndParent, HWND hWndChildAfter, LPCWSTR lpszClass, LPCWSTR lpszWindow) {
    Window* p = hWndParent ? findOrFail(hWndParent) : desktop();
    if (!p) {
        return nullptr;
    }
    std::shared_ptr<WindowClass> cls;
    if (lpszClass) {
        cls = findClass(lpszClass);
        if (!cls) {
            return nullptr;
        }
    }
    std::vector<HWND> children = p->children;
    auto it = children.begin();
    if (hWndChildAfter) {
        it = std::find(children.begin(), children.end(), hWndChildAfter);
        if (it == children.end()) {
            return nullptr;
        }
        ++it;
    }
    for (; it != children.end(); ++it) {
        Window* c = find(*it);
        if (!c || c->messageOnly || (cls && c->cls != cls)) {
            continue;
        }
        if (lpszWindow && c->text != std::u16string_view(lpszWindow)) {
            continue;
        }
        return *it;
    }
    return nullptr;
}

HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
    return FindWindowExW(nullptr, nullptr, lpClassName, lpWindowName);
}

} // extern "C"

namespace {

// Enumeration takes a snapshot of the handles first and skips those that died meanwhile, so that a
// callback may create or destroy windows.
bool enumTree(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    Window* p = find(parent);
    if (!p) {
        return true;
    }
    std::vector<HWND> children = p->children;
    for (HWND c : children) {
        if (!find(c)) {
            continue;
        }
        // Each window is visited before its children, depth first. A false answer stops the whole
        // walk.
        if (!proc(c, lParam)) {
            return false;
        }
        if (!enumTree(c, proc, lParam)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" {

// A null parent enumerates top-level windows only. The answer is TRUE even when the callback
// stopped early.
BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    if (!lpEnumFunc) {
        return FALSE;
    }
    if (!hWndParent) {
        return EnumWindows(lpEnumFunc, lParam);
    }
    if (!findOrFail(hWndParent)) {
        return FALSE;
    }
    enumTree(hWndParent, lpEnumFunc, lParam);
    return TRUE;
}

// Only top-level windows, topmost first, leaving message-only ones out.
BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    if (!lpEnumFunc) {
        return FALSE;
    }
    std::vector<HWND> tops = desktop()->children;
    for (HWND h : tops) {
        Window* w = find(h);
        if (!w || w->messageOnly) {
            continue;
        }
        if (!lpEnumFunc(h, lParam)) {
            return FALSE;
        }
    }
    return TRUE;
}

// Looks only at direct children, topmost first, comparing the id truncated to LONG. When ids
// repeat, the first match wins.
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    Window* w = findOrFail(hDlg);
    if (!w) {
        return nullptr;
    }
    for (HWND c : w->children) {
        Window* cw = find(c);
        if (cw && LONG(cw->id) == nIDDlgItem) {
            return c;
        }
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

// 0 for any window without WS_CHILD, since only children store an id.
int WINAPI GetDlgCtrlID(HWND hWnd) {
    Window* w = findOrFail(hWnd);
    if (!w || !(w->style & WS_CHILD)) {
        return 0;
    }
    return int(w->id);
}

} // extern "C"

// Subclassing through a chain: SetWindowSubclass puts one procedure in front of the window's own,
// which passes each message through the chain, newest entry first.
namespace {

// One frame per running subclassRoot call, on a stack shared by all windows. DefSubclassProc
// continues the chain of the frame on top.
struct ChainFrame {
    HWND hwnd;
    size_t next; // entries below this index are still to run
};

std::vector<ChainFrame>& chainFrames() {
    static std::vector<ChainFrame> frames;
    return frames;
}

// Walks down from the frame's next index to the next live entry and records that index. A
// DefSubclassProc call from inside the procedure then continues with the older entry. When no
// entry is left, the replaced procedure runs. Example: with entries A, B, C (C newest), next
// starts at 3. C runs and next becomes 2; its DefSubclassProc runs B (1), then A (0), then the
// original procedure.
LRESULT runChain(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WindowRef w = findRef(hwnd);
    if (!w) {
        return 0;
    }
    auto& frames = chainFrames();
    size_t index = frames.back().next;
    while (index > 0) {
        --index;
        // The bound check covers a chain that was cleared by destruction while it ran.
        if (index < w->subclasses.size() && !w->subclasses[index].removed) {
            SubclassEntry e = w->subclasses[index];
            frames.back().next = index;
            return e.proc(hwnd, msg, wp, lp, e.id, e.data);
        }
    }
    frames.back().next = 0;
    WNDPROC original = w->subclassedProc;
    return original ? CallWindowProcW(original, hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

// Erasing shifts indexes that frames on the stack rely on. Removed entries are therefore dropped
// only when no chain call for the window is running.
void compactChain(Window* w) {
    if (w->subclassDepth > 0) {
        return;
    }
    auto& s = w->subclasses;
    s.erase(std::remove_if(s.begin(), s.end(), [](const SubclassEntry& e) { return e.removed; }), s.end());
}

LRESULT CALLBACK subclassRoot(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Restores the replaced procedure once the chain is empty and idle, but only while subclassRoot is
// still installed. A procedure set over it through GWLP_WNDPROC stays.
void unhookChainIfEmpty(Window* w) {
    compactChain(w);
    if (w->subclassDepth == 0 && w->subclasses.empty() && w->proc == subclassRoot) {
        w->proc = w->subclassedProc;
        w->subclassedProc = nullptr;
    }
}

// Entries added during this call sit above the frame's start index, so they are reached only from
// the next message.
LRESULT CALLBACK subclassRoot(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WindowRef w = findRef(hwnd);
    if (!w) {
        return 0;
    }
    ++w->subclassDepth;
    chainFrames().push_back(ChainFrame{hwnd, w->subclasses.size()});
    LRESULT r = runChain(hwnd, msg, wp, lp);
    chainFrames().pop_back();
    --w->subclassDepth;
    // Compaction waits until the outermost call returns and subclassDepth is back to 0.
    if (!w->dead) {
        unhookChainIfEmpty(w.get());
    }
    return r;
}

} // namespace

extern "C" {

// A proc and id pair already present only gets its new data. Otherwise subclassRoot is installed
// on first use, and the entry is appended as the newest.
BOOL WINAPI SetWindowSubclass(HWND hWnd, SUBCLASSPROC pfnSubclass, UINT_PTR uIdSubclass, DWORD_PTR dwRefData) {
    Window* w = findOrFail(hWnd);
    if (!w || !pfnSubclass) {
        return FALSE;
    }
    for (auto& e : w->subclasses) {
        if (!e.removed && e.proc == pfnSubclass && e.id == uIdSubclass) {
            e.data = dwRefData;
            return TRUE;
        }
    }
    if (!w->subclassedProc) {
        w->subclassedProc = w->proc;
        w->proc = subclassRoot;
    }
    w->subclasses.push_back(SubclassEntry{pfnSubclass, uIdSubclass, dwRefData, false});
    return TRUE;
}

// Sets no error code; the data is zeroed when the pair is not found.
BOOL WINAPI GetWindowSubclass(HWND hWnd, SUBCLASSPROC pfnSubclass, UINT_PTR uIdSubclass, DWORD_PTR* pdwRefData) {
    Window* w = find(hWnd);
    if (w) {
        for (auto& e : w->subclasses) {
            if (!e.removed && e.proc == pfnSubclass && e.id == uIdSubclass) {
                if (pdwRefData) {
                    *pdwRefData = e.data;
                }
                return TRUE;
            }
        }
    }
    if (pdwRefData) {
        *pdwRefData = 0;
    }
    return FALSE;
}

// The entry is only marked. It is dropped at once when no chain call runs, or else after the
// outermost one returns.
BOOL WINAPI RemoveWindowSubclass(HWND hWnd, SUBCLASSPROC pfnSubclass, UINT_PTR uIdSubclass) {
    Window* w = find(hWnd);
    if (!w) {
        return FALSE;
    }
    for (auto& e : w->subclasses) {
        if (!e.removed && e.proc == pfnSubclass && e.id == uIdSubclass) {
            e.removed = true;
            unhookChainIfEmpty(w);
            return TRUE;
        }
    }
    return FALSE;
}

// Works only inside a subclass procedure of hWnd: the innermost running chain must belong to it.
// Otherwise 0 is returned without calling anything.
LRESULT WINAPI DefSubclassProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto& frames = chainFrames();
    if (frames.empty() || frames.back().hwnd != hWnd) {
        return 0;
    }
    return runChain(hWnd, uMsg, wParam, lParam);
}

} // extern "C"
