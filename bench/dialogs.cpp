// The dialog manager beside the window work it does, in the same run: a dialog of 40 controls made
// from an in-memory template and destroyed, beside the same 40 windows made with CreateWindowExW
// directly; and painting that dialog once.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kControls = 40;

// Through WM_GETDLGCODE, each control reports itself as a button that is not the default push
// button. It paints a frame and the word "Option", and hands every other message to
// DefWindowProcW.
LRESULT CALLBACK controlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        FrameRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_WINDOWFRAME + 1));
        SetBkMode(dc, TRANSPARENT);
        TextOutW(dc, 4, 2, u"Option", 6);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

// done is set before anything is registered, so this runs at most once per process. The second
// class reuses the same WNDCLASSW with a new procedure, name and brush.
void registerClasses() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = controlProc;
    wc.lpszClassName = u"BenchDialogControl";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"BenchDialogFrame";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    RegisterClassW(&wc);
}

// The template a property page of the engine looks like: DS_SETFONT with the dialog font, 40 controls
// in two columns, classes and titles as strings.
std::vector<uint32_t> makeTemplate() {
    // Writes the template as little-endian words: style, extended style, item count, position and
    // size in dialog units, 0 for no menu, 0 for the default dialog class, the title, then the
    // point size and face name that DS_SETFONT requires.
    std::vector<BYTE> b;
    auto word = [&b](WORD w) {
        b.push_back(BYTE(w & 0xFF));
        b.push_back(BYTE(w >> 8));
    };
    auto dword = [&word](DWORD d) {
        word(WORD(d & 0xFFFF));
        word(WORD(d >> 16));
    };
    auto text = [&word](const char16_t* s) {
        for (; *s; ++s) {
            word(*s);
        }
        word(0);
    };
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE);
    dword(0);
    word(kControls);
    for (short v : {short(0), short(0), short(280), short(250)}) {
        word(WORD(v));
    }
    word(0);
    word(0);
    text(u"Bench");
    word(8);
    text(u"MS Shell Dlg");
    for (int i = 0; i < kControls; ++i) {
        // Each item must start on a DWORD boundary, so zero bytes pad the buffer to a multiple of
        // four before it.
        while (b.size() % 4) {
            b.push_back(0);
        }
        dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP);
        dword(0);
        int col = i % 2, row = i / 2;
        // Columns are 135 units apart and rows 12 apart. For example, control 5 is in column 1 and
        // row 2, so x = 142 and y = 31.
        for (short v : {short(7 + col * 135), short(7 + row * 12), short(130), short(11)}) {
            word(WORD(v));
        }
        word(WORD(1000 + i));
        text(u"BenchDialogControl");
        text(u"Option");
        // The final 0 word records that no creation data follows the title.
        word(0);
    }
    // The uint32_t storage keeps the template DWORD-aligned. The size rounds up, so 1,001 bytes
    // would take 251 words.
    std::vector<uint32_t> aligned((b.size() + 3) / 4, 0);
    std::memcpy(aligned.data(), b.data(), b.size());
    return aligned;
}

// Returns TRUE only for WM_INITDIALOG, which lets the dialog manager set the first focus; every
// other message gets FALSE and default handling.
INT_PTR CALLBACK dialogProc(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG;
}

// Dispatches everything queued, including messages left by destroying the windows, so none carries
// into the next iteration.
void drain() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&m);
    }
}

void BM_CreateWindowsDirectly(benchmark::State& state) {
    registerClasses();
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"MS Shell Dlg");
    for (auto _ : state) {
        HWND top = CreateWindowExW(WS_EX_DLGMODALFRAME, u"BenchDialogFrame", u"Bench",
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 426, 412, nullptr, nullptr,
                                   nullptr, nullptr);
        for (int i = 0; i < kControls; ++i) {
            int col = i % 2, row = i / 2;
            // MulDiv converts the template's dialog units to pixels with base units of 6 across
            // and 13 down. Control 5's x of 142 becomes 213, and its y of 31 becomes 50.
            HWND c = CreateWindowExW(WS_EX_NOPARENTNOTIFY, u"BenchDialogControl", u"Option",
                                     WS_CHILD | WS_VISIBLE | WS_TABSTOP, MulDiv(7 + col * 135, 6, 4),
                                     MulDiv(7 + row * 12, 13, 8), MulDiv(130, 6, 4), MulDiv(11, 13, 8), top,
                                     reinterpret_cast<HMENU>(INT_PTR(1000 + i)), nullptr, nullptr);
            SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
        // Destroying the frame also destroys its 40 children. The shared font outlives them and is
        // deleted after the loop.
        DestroyWindow(top);
        drain();
    }
    DeleteObject(font);
    // Counts the frame too, so each iteration is 41 windows, the same count as the template
    // benchmark.
    state.SetItemsProcessed(state.iterations() * (kControls + 1));
}
BENCHMARK(BM_CreateWindowsDirectly);

void BM_CreateAndDestroyDialogFromTemplate(benchmark::State& state) {
    registerClasses();
    std::vector<uint32_t> t = makeTemplate();
    for (auto _ : state) {
        HWND dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), nullptr,
                                                 dialogProc, 0);
        // A null handle ends the run with an error instead of reaching DestroyWindow.
        if (!dialog) {
            state.SkipWithError("the dialog was not made");
            break;
        }
        DestroyWindow(dialog);
        drain();
    }
    state.SetItemsProcessed(state.iterations() * (kControls + 1));
}
BENCHMARK(BM_CreateAndDestroyDialogFromTemplate);

void BM_PaintDialogOnce(benchmark::State& state) {
    registerClasses();
    std::vector<uint32_t> t = makeTemplate();
    HWND dialog =
        CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), nullptr, dialogProc, 0);
    // Drains the first queued paint so the loop times only the forced redraws. With
    // RDW_ALLCHILDREN and RDW_FRAME, each redraw covers the caption and all 40 controls.
    drain();
    for (auto _ : state) {
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    DestroyWindow(dialog);
}
BENCHMARK(BM_PaintDialogOnce);

} // namespace
