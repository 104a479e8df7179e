// The window system beside the work it wraps, in the same run: SendMessageW to a window whose
// procedure was subclassed (GWLP_WNDPROC, then a SetWindowSubclass chain) beside calling the
// procedure directly; creating and destroying a window with 40 children; and painting such a window
// once onto its surface (every child erasing and drawing a frame and a label).
#include <windows.h>
#include <commctrl.h>

#include <benchmark/benchmark.h>

namespace {

// Each dialog-like window gets this many children in two columns of 20 rows. One
// create-and-destroy iteration therefore handles 41 windows, counting the top window.
constexpr int kChildren = 40;

// This is the class procedure of "BenchWindow". It answers WM_USER with wp + lp, so each benchmark
// call with 1 and 2 adds 3 to its sum. Every other message goes to DefWindowProcW.
LRESULT CALLBACK countingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_USER) {
        return LRESULT(wp + lp);
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// subclassProc forwards to this procedure. It starts as countingProc, so a direct call reaches the
// class procedure. The GWLP_WNDPROC benchmark replaces it with the window's previous procedure and
// restores it afterwards.
WNDPROC g_inner = countingProc;

// CallWindowProcW is used rather than a plain call because g_inner may hold a value returned by
// SetWindowLongPtrW, which need not be callable directly.
LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return CallWindowProcW(g_inner, hwnd, msg, wp, lp);
}

// Every message is passed down the subclass chain unchanged, so only the chain's dispatch adds
// cost. The subclass id and reference data are ignored.
LRESULT CALLBACK chainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK controlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        // A system colour index plus one is the accepted way to name a system-colour brush. No
        // brush is created or freed.
        FrameRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_WINDOWFRAME + 1));
        // The label is drawn over the background erased for the child without filling its own
        // cell.
        SetBkMode(dc, TRANSPARENT);
        TextOutW(dc, 4, 2, u"Option", 6);
        // EndPaint pairs with BeginPaint and validates the update region. Without that pair,
        // WM_PAINT would keep arriving.
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// A second RegisterClassW of the same name would fail, so the static flag limits registration to
// the first call. Both classes share wc with its zeroed fields, including a null instance.
void registerClasses() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = countingProc;
    wc.lpszClassName = u"BenchWindow";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    RegisterClassW(&wc);
    wc.lpfnWndProc = controlProc;
    wc.lpszClassName = u"BenchControl";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&wc);
}

// Child i goes to column i % 2 and row i / 2, and gets menu id 1000 + i. For example, i = 5 gives
// column 1 and row 2, so x = 210 and y = 52.
HWND makeDialogLike() {
    HWND top = CreateWindowExW(0, u"BenchWindow", u"Bench", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10,
                               420, 460, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < kChildren; ++i) {
        int col = i % 2, row = i / 2;
        CreateWindowExW(0, u"BenchControl", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10 + col * 200, 10 + row * 21, 190,
                        19, top, reinterpret_cast<HMENU>(INT_PTR(1000 + i)), nullptr, nullptr);
    }
    return top;
}

// Dispatches everything queued for this thread, so messages left by creating or destroying windows
// do not pile up between iterations.
void drain() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&m);
    }
}

// This is the baseline: subclassProc reaches countingProc without passing through SendMessageW.
void BM_DirectProcedureCall(benchmark::State& state) {
    registerClasses();
    HWND w = CreateWindowExW(0, u"BenchWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    LRESULT sum = 0;
    for (auto _ : state) {
        sum += subclassProc(w, WM_USER, 1, 2);
        benchmark::DoNotOptimize(sum);
    }
    DestroyWindow(w);
}
BENCHMARK(BM_DirectProcedureCall);

void BM_SendMessageToSubclassedWindow(benchmark::State& state) {
    registerClasses();
    HWND w = CreateWindowExW(0, u"BenchWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // SetWindowLongPtrW returns the procedure it replaces. Storing that value makes subclassProc
    // forward to the class procedure.
    g_inner = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc)));
    LRESULT sum = 0;
    for (auto _ : state) {
        sum += SendMessageW(w, WM_USER, 1, 2);
        benchmark::DoNotOptimize(sum);
    }
    DestroyWindow(w);
    // Restored so that a later direct-call run again forwards to countingProc.
    g_inner = countingProc;
}
BENCHMARK(BM_SendMessageToSubclassedWindow);

void BM_SendMessageThroughSubclassChain(benchmark::State& state) {
    registerClasses();
    HWND w = CreateWindowExW(0, u"BenchWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowSubclass(w, chainProc, 1, 0);
    LRESULT sum = 0;
    for (auto _ : state) {
        sum += SendMessageW(w, WM_USER, 1, 2);
        benchmark::DoNotOptimize(sum);
    }
    DestroyWindow(w);
}
BENCHMARK(BM_SendMessageThroughSubclassChain);

void BM_CreateAndDestroyWindowWith40Children(benchmark::State& state) {
    registerClasses();
    for (auto _ : state) {
        HWND top = makeDialogLike();
        DestroyWindow(top);
        drain();
    }
    // Each iteration creates and destroys 41 windows.
    state.SetItemsProcessed(state.iterations() * (kChildren + 1));
}
BENCHMARK(BM_CreateAndDestroyWindowWith40Children);

void BM_PaintWindowWith40Children(benchmark::State& state) {
    registerClasses();
    HWND top = makeDialogLike();
    // The paint caused by creation is dispatched here, so the timed loop measures only the forced
    // repaints.
    drain();
    for (auto _ : state) {
        // The whole window, including its frame and every child, is invalidated and erased.
        // RDW_UPDATENOW paints it before the call returns.
        RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    DestroyWindow(top);
}
BENCHMARK(BM_PaintWindowWith40Children);

} // namespace
