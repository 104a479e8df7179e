// List boxes and combo boxes against the container they keep underneath: filling with LB_ADDSTRING
// and CB_ADDSTRING beside appending to a std::vector<std::u16string>, finding by prefix with
// LB_FINDSTRING beside a case-insensitive scan of the vector, and painting a list of 1,000 entries.
// The fills run at two sizes so that the complexity report shows whether they grow linearly.
#include "harness/GuiDriver.h"

#include <windows.h>
#include <commctrl.h>

#include <tvp/testing/windows.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Builds n entries of "Entry " plus six letters; for example i = 0 gives k = 0 and "Entry aaaaaa".
// The reserve keeps the vector from reallocating while it is built, and the texts are made before
// any timing starts.
std::vector<std::u16string> texts(int n) {
    std::vector<std::u16string> v;
    v.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // Numbers spread over the alphabet, so that a sorted list inserts all over.
        unsigned k = unsigned(i) * 2654435761u;
        std::u16string s = u"Entry ";
        for (int d = 0; d < 6; ++d) {
            // Letter d is whatever is left of k after a shift of 5·d bits, taken modulo 26, so
            // each later letter draws on higher bits of the wrapped 32-bit product.
            s += char16_t(u'a' + (k >> (d * 5)) % 26);
        }
        v.push_back(std::move(s));
    }
    return v;
}

// Registers the class only on the first call in the process, then makes a fresh 400 by 400 popup
// each time. Its procedure is DefWindowProcW, so notifications from the child control go nowhere.
HWND makeParent() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"BenchListParent";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
        RegisterClassW(&wc);
        registered = true;
    }
    return CreateWindowExW(0, u"BenchListParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr,
                           nullptr, nullptr);
}

// Calls tvp::resetWindowSystem before each parent is made, so every control starts from that reset
// rather than from an earlier run's windows.
HWND makeControl(const char16_t* cls, DWORD style) {
    tvp::resetWindowSystem();
    HWND parent = makeParent();
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 300, parent,
                           reinterpret_cast<HMENU>(1), nullptr, nullptr);
}

// Only the adds and the pump after them are timed, because making the control is paused out. The
// pump counts work that the adds left queued, and reading the count back keeps the adds from being
// dropped. SetComplexityN lets the oN fit compare the 1,000 and 10,000 runs.
void fill(benchmark::State& state, const char16_t* cls, DWORD style, UINT add) {
    auto v = texts(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        HWND c = makeControl(cls, style);
        state.ResumeTiming();
        for (const auto& s : v) {
            SendMessageW(c, add, 0, reinterpret_cast<LPARAM>(s.c_str()));
        }
        harness::pumpUntilIdle();
        // LB_ADDSTRING is paired with LB_GETCOUNT; any other add message is paired with
        // CB_GETCOUNT.
        benchmark::DoNotOptimize(SendMessageW(c, add == LB_ADDSTRING ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_ListBoxFill(benchmark::State& state) {
    fill(state, WC_LISTBOXW, WS_VSCROLL, LB_ADDSTRING);
}
BENCHMARK(BM_ListBoxFill)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_ComboBoxFill(benchmark::State& state) {
    fill(state, WC_COMBOBOXW, CBS_DROPDOWNLIST, CB_ADDSTRING);
}
BENCHMARK(BM_ComboBoxFill)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_VectorFill(benchmark::State& state) {
    auto v = texts(int(state.range(0)));
    for (auto _ : state) {
        std::vector<std::u16string> out;
        for (const auto& s : v) {
            out.push_back(s);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_VectorFill)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// A sorted list puts each entry in its place: beside it, a sorted vector doing the same.
void BM_SortedListBoxFill(benchmark::State& state) {
    fill(state, WC_LISTBOXW, WS_VSCROLL | LBS_SORT, LB_ADDSTRING);
}
BENCHMARK(BM_SortedListBoxFill)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SortedVectorFill(benchmark::State& state) {
    auto v = texts(int(state.range(0)));
    for (auto _ : state) {
        std::vector<std::u16string> out;
        for (const auto& s : v) {
            // upper_bound finds the slot by binary search, and the insert shifts every later
            // string, so each insert is linear and the whole fill grows faster than linear. An
            // equal string lands after the ones already present.
            out.insert(std::upper_bound(out.begin(), out.end(), s), s);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortedVectorFill)->Arg(10000)->Unit(benchmark::kMillisecond);

// Finding the prefix of the last entry, starting from the first: a walk over all 10,000.
void BM_ListBoxFindPrefix(benchmark::State& state) {
    // The list is filled once, outside the loop, so only LB_FINDSTRING is timed. Its wParam of 0
    // makes the search start after item 0.
    auto v = texts(int(state.range(0)));
    HWND c = makeControl(WC_LISTBOXW, WS_VSCROLL);
    for (const auto& s : v) {
        SendMessageW(c, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }
    // The ten characters are "Entry " followed by the first four letters of the last entry.
    std::u16string prefix = v.back().substr(0, 10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SendMessageW(c, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>(prefix.c_str())));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListBoxFindPrefix)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

void BM_VectorFindPrefix(benchmark::State& state) {
    auto v = texts(int(state.range(0)));
    std::u16string prefix = v.back().substr(0, 10);
    // Folds only ASCII A to Z, by adding 32; every other character compares unchanged.
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (auto _ : state) {
        int found = -1;
        // Starts at index 1, as LB_FINDSTRING does after item 0, and stops at the first match. A
        // string shorter than the prefix is skipped.
        for (size_t i = 1; i < v.size() && found < 0; ++i) {
            const auto& s = v[i];
            if (s.size() < prefix.size()) {
                continue;
            }
            bool match = true;
            for (size_t k = 0; k < prefix.size() && match; ++k) {
                match = lower(s[k]) == lower(prefix[k]);
            }
            if (match) {
                found = int(i);
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_VectorFindPrefix)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// Painting a list of 1,000 entries: only the rows that show are drawn.
void BM_ListBoxPaint1000(benchmark::State& state) {
    auto v = texts(1000);
    HWND c = makeControl(WC_LISTBOXW, WS_VSCROLL);
    for (const auto& s : v) {
        SendMessageW(c, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }
    // Selecting entry 500 scrolls to the middle of the list. The pump lets pending paints finish
    // before the loop, so they are not timed.
    SendMessageW(c, LB_SETCURSEL, 500, 0);
    harness::pumpUntilIdle();
    for (auto _ : state) {
        // RDW_UPDATENOW paints inside this call, and RDW_ERASE and RDW_FRAME add the background
        // and the frame, so each iteration is one full repaint with no message loop.
        RedrawWindow(c, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    }
}
BENCHMARK(BM_ListBoxPaint1000)->Unit(benchmark::kMicrosecond);

} // namespace
