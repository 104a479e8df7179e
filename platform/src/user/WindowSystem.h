// The window system's state: classes, window records and their handle table, the message queue, the
// focus, activation and capture, timers and the keyboard and mouse state. One thread owns all of it.
#pragma once

#include "../gdi/Region.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tvp::user {

using gdi::Region;

struct WindowClass {
    ATOM atom{0};
    std::u16string name;
    UINT style{0};
    WNDPROC proc{nullptr};
    int clsExtra{0};
    int wndExtra{0};
    HINSTANCE instance{nullptr};
    HICON icon{nullptr};
    HICON iconSmall{nullptr};
    HCURSOR cursor{nullptr};
    HBRUSH background{nullptr};
    std::u16string menuName;
    LPCWSTR menuOrdinal{nullptr}; // the menu name when it is an ordinal
    std::vector<BYTE> extra;
    int windows{0}; // live windows of the class: a class in use cannot be unregistered
};

struct SubclassEntry {
    SUBCLASSPROC proc{nullptr};
    UINT_PTR id{0};
    DWORD_PTR data{0};
    bool removed{false};
};

struct Window {
    HWND handle{nullptr};
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc{nullptr};
    DWORD style{0};
    DWORD exStyle{0};
    HINSTANCE instance{nullptr};
    HWND parent{nullptr}; // the desktop for top-level windows
    HWND owner{nullptr};
    std::vector<HWND> children; // z-order, topmost first
    RECT rect{};                // window rectangle in the parent's client coordinates (top-level: screen)
    RECT client{};              // client rectangle, in the same coordinates
    LONG_PTR id{0};             // child identifier; the menu of a top-level window
    LONG_PTR userData{0};
    std::u16string text;
    std::vector<BYTE> extra;
    std::vector<std::pair<std::u16string, HANDLE>> props;
    // The subclass chain; the newest entry is last. Entries removed while the chain runs are only
    // marked, and dropped once no call of the chain is running for the window.
    std::vector<SubclassEntry> subclasses;
    WNDPROC subclassedProc{nullptr}; // the procedure the chain passes on to
    int subclassDepth{0};

    Region update; // client coordinates
    bool erase{false};
    bool frameInvalid{false};
    bool internalPaint{false};
    bool ncActive{false};
    bool messageOnly{false};

    // A top-level window's surface and the contexts open on it.
    HBITMAP surface{nullptr};
    std::vector<HDC> contexts;

    bool created{false}; // WM_NCCREATE answered yes
    bool destroying{false};
    bool dead{false};
    bool isDesktop{false};
};

using WindowRef = std::shared_ptr<Window>;

// The handle table. A handle holds a slot number and the slot's generation; a freed slot rests before
// it is used again, with a new generation, so a stale handle never finds a later window.
Window* find(HWND hwnd);
WindowRef findRef(HWND hwnd);
// As find, with ERROR_INVALID_WINDOW_HANDLE set when the handle names no window.
Window* findOrFail(HWND hwnd);
HWND addWindow(WindowRef window);
void removeWindow(HWND hwnd);
Window* desktop();
HWND desktopHandle();
// Every live window handle, in table order.
std::vector<HWND> allWindows();

// Relations and geometry.
bool isTopLevel(const Window* w);
Window* parentOf(const Window* w); // null for top-level windows
Window* rootOf(Window* w);
bool isAncestor(HWND ancestor, HWND hwnd); // ancestor strictly above hwnd
bool reallyVisible(const Window* w);    // the window and every parent below the desktop visible
POINT clientOriginOnScreen(const Window* w);
POINT windowOriginOnScreen(const Window* w);
// Offsets of the window's corner and client corner on its top-level window's surface.
POINT windowOriginOnSurface(const Window* w);
POINT clientOriginOnSurface(const Window* w);
RECT windowRectOnScreen(const Window* w);

// The non-client model: the frame insets of a window of the given styles (left, top, right, bottom).
struct Frame {
    int border{0};  // outer border width
    int edge{0};    // client or static edge inside the border
    int caption{0}; // caption height
    int menu{0};    // menu bar height
    int vscroll{0};
    int hscroll{0};
};
Frame frameOf(DWORD style, DWORD exStyle, int menuHeight);
Frame frameOf(const Window* w);
RECT clientFromWindow(const RECT& window, const Frame& f);

// Messages.
LRESULT send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Calls a window procedure with the nesting guard and the spy. Answers 0 without calling when the
// nesting has gone too deep.
LRESULT callProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool posted);
void purgeQueue(HWND hwnd);
void killWindowTimers(HWND hwnd);
void postFront(const MSG& msg);
void resetQueue();

// The input queue (Input.cpp). Raw keyboard and mouse events become messages when a message loop
// reaches them.
bool takeInput(HWND filter, UINT first, UINT last, bool remove, MSG& out);
bool inputPending();
void purgeInput(HWND hwnd);
POINT cursorPosition();
bool matchesFilter(HWND filter, HWND hwnd, UINT first, UINT last, UINT message);

// Focus, activation and capture.
HWND focusWindow();
HWND activeWindow();
HWND captureWindow();
void activate(HWND top, int how);
// What hiding or destroying a window does to the focus and activation.
void focusLeaving(Window* w);
void forgetInputState(HWND hwnd);
void resetInput();
void resetFocus();

// Painting.
void ensureSurface(Window* top);
void resizeSurface(Window* top);
void dropSurface(Window* top);
// RedrawWindow's work on one window (client coordinates); kForceHidden also reaches a hidden
// top-level window, whose surface a rendering wants painted.
constexpr UINT kForceHidden = 0x10000;
void invalidate(Window* w, const Region* client, UINT flags);
void eraseNow(Window* w);
void drawFrame(Window* w, HDC dc);
Region visibleRegion(Window* w, bool clientArea, bool clipChildren, bool clipSiblings);
bool needsPaint(const Window* w);
// The first window, parents before children, that waits for WM_PAINT (and lies in filter's tree).
HWND findPaintWindow(HWND filter);
void paintNow(Window* w, bool children);

// Timers.
bool nextTimerDue(uint64_t& due);
// The due timer that comes first (for filter -1, thread timers only); removing it starts its next
// interval.
bool takeTimer(HWND filter, bool remove, MSG& out);
bool timerProcMatches(HWND hwnd, UINT_PTR id, TIMERPROC proc);
void resetTimers();

// Test seams.
void spy(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool posted, int depth);
bool runIdle(int kind, HWND window);
void noteDeadlock();

} // namespace tvp::user
