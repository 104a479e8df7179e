// A property sheet of 10 pages of 40 controls each, asked for through the sheet service stand-in from
// a driver's sheet entry: every page shown once, applied, closed and the driver told; beside the same
// 400 controls made as 10 plain (hidden) dialogs from the same template and destroyed. The counters
// give the heap each holds at its peak (for the sheet: with every page made) and the process's peak
// resident size.
#include "harness/SheetService.h"

#include <windows.h>
#include <commctrl.h>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kPages = 10;
constexpr int kControls = 40;

// A page as the engine builds one: DS_SETFONT, 40 standard controls in two columns (check boxes and
// edits), classes and titles as strings.
std::vector<uint32_t> pageTemplate(bool visible = true) {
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
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | (visible ? WS_VISIBLE : 0));
    dword(0);
    word(kControls);
    for (short v : {short(0), short(0), short(280), short(250)}) {
        word(WORD(v));
    }
    word(0);
    word(0);
    text(u"Page");
    word(8);
    text(u"MS Shell Dlg");
    for (int i = 0; i < kControls; ++i) {
        while (b.size() % 4) {
            b.push_back(0);
        }
        bool check = i % 2 == 0;
        dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP | (check ? BS_AUTOCHECKBOX : WS_BORDER | ES_AUTOHSCROLL));
        dword(0);
        int col = i % 2, row = i / 2;
        for (short v : {short(7 + col * 135), short(7 + row * 12), short(130), short(11)}) {
            word(WORD(v));
        }
        word(WORD(1000 + i));
        text(check ? u"Button" : u"Edit");
        text(check ? u"Option" : u"Value");
        word(0);
    }
    std::vector<uint32_t> aligned((b.size() + 3) / 4, 0);
    std::memcpy(aligned.data(), b.data(), b.size());
    return aligned;
}

INT_PTR CALLBACK pageProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_NOTIFY) {
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

void drain() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

size_t heapInUse() {
    return mallinfo2().uordblks;
}

long peakResidentKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The driver: its sheet entry adds the pages, the first made with the sheet.
LONG_PTR driverEntry(const std::vector<uint32_t>& t, PROPSHEETUI_INFO* info, LPARAM) {
    if (info->Reason != PROPSHEETUI_REASON_INIT) {
        return 1;
    }
    for (int i = 0; i < kPages; ++i) {
        PROPSHEETPAGEW psp{};
        psp.dwSize = sizeof psp;
        psp.dwFlags = PSP_DLGINDIRECT | (i == 0 ? PSP_PREMATURE : 0);
        psp.pResource = reinterpret_cast<LPCDLGTEMPLATEW>(t.data());
        psp.pfnDlgProc = pageProc;
        HPROPSHEETPAGE page = CreatePropertySheetPageW(&psp);
        if (!info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                   reinterpret_cast<LPARAM>(page), 0)) {
            DestroyPropertySheetPage(page);
        }
    }
    return 1;
}

void BM_SheetOfTenPagesThroughTheService(benchmark::State& state) {
    std::vector<uint32_t> t = pageTemplate();
    size_t peakHeap = 0;
    for (auto _ : state) {
        size_t before = heapInUse();
        harness::SheetService service(
            [&t](PROPSHEETUI_INFO* info, LPARAM p) { return driverEntry(t, info, p); }, {});
        if (!service.open()) {
            state.SkipWithError("the sheet was not made");
            break;
        }
        HWND sheet = service.sheet();
        drain();
        for (int i = 1; i < kPages; ++i) {
            SendMessageW(sheet, PSM_SETCURSEL, WPARAM(i), 0);
            drain();
        }
        if (SendMessageW(sheet, PSM_INDEXTOHWND, kPages - 1, 0) == 0) {
            state.SkipWithError("not every page was shown");
            break;
        }
        size_t now = heapInUse();
        peakHeap = std::max(peakHeap, now > before ? now - before : 0);
        SendMessageW(sheet, PSM_APPLY, 0, 0);
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        service.finish();
        drain();
    }
    state.SetItemsProcessed(state.iterations() * kPages * kControls);
    state.counters["sheet_heap_kb"] = double(peakHeap) / 1024.0;
    state.counters["peak_rss_kb"] = double(peakResidentKb());
}
BENCHMARK(BM_SheetOfTenPagesThroughTheService)->Unit(benchmark::kMillisecond);

// The dialogs are made hidden: the sheet shows one page at a time, and painting ten top-level windows
// would weigh on the baseline rather than on the sheet.
void BM_SameControlsAsPlainDialogs(benchmark::State& state) {
    std::vector<uint32_t> t = pageTemplate(false);
    size_t peakHeap = 0;
    for (auto _ : state) {
        size_t before = heapInUse();
        std::vector<HWND> dialogs;
        for (int i = 0; i < kPages; ++i) {
            dialogs.push_back(CreateDialogIndirectParamW(
                nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), nullptr, pageProc, 0));
            drain();
        }
        size_t now = heapInUse();
        peakHeap = std::max(peakHeap, now > before ? now - before : 0);
        for (HWND d : dialogs) {
            DestroyWindow(d);
        }
        drain();
    }
    state.SetItemsProcessed(state.iterations() * kPages * kControls);
    state.counters["dialogs_heap_kb"] = double(peakHeap) / 1024.0;
    state.counters["peak_rss_kb"] = double(peakResidentKb());
}
BENCHMARK(BM_SameControlsAsPlainDialogs)->Unit(benchmark::kMillisecond);

} // namespace
