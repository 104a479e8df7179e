// Typing into an edit control through real input: 1,000 characters as key presses (SendInput, the
// queue, TranslateMessage, WM_CHAR), each answered with EN_UPDATE and EN_CHANGE and a repaint. Beside
// it, the same key presses into a window that ignores them (the cost of the input path alone) and
// the bare string appends the edit does underneath.
#include "harness/GuiDriver.h"

#include <windows.h>
#include <commctrl.h>

#include <tvp/testing/windows.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kCharacters = 1000;

std::u16string typed() {
    std::u16string s;
    for (int i = 0; i < kCharacters; ++i) {
        s += char16_t(u'a' + i % 26);
    }
    return s;
}

HWND makeParent() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"BenchEditParent";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
        RegisterClassW(&wc);
        registered = true;
    }
    return CreateWindowExW(0, u"BenchEditParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr, nullptr,
                           nullptr, nullptr);
}

void typeInto(benchmark::State& state, const char16_t* cls, DWORD style) {
    std::u16string text = typed();
    for (auto _ : state) {
        state.PauseTiming();
        tvp::resetWindowSystem();
        HWND parent = makeParent();
        HWND target = CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, 300, 24, parent,
                                      reinterpret_cast<HMENU>(1), nullptr, nullptr);
        SendMessageW(target, EM_LIMITTEXT, 0, 0);
        SetFocus(target);
        harness::pumpUntilIdle();
        state.ResumeTiming();
        harness::typeText(text);
        benchmark::DoNotOptimize(GetWindowTextLengthW(target));
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

void BM_EditTyping1000(benchmark::State& state) {
    typeInto(state, WC_EDITW, ES_AUTOHSCROLL);
}
BENCHMARK(BM_EditTyping1000)->Unit(benchmark::kMillisecond);

void BM_PlainWindowTyping1000(benchmark::State& state) {
    typeInto(state, u"BenchEditParent", 0);
}
BENCHMARK(BM_PlainWindowTyping1000)->Unit(benchmark::kMillisecond);

void BM_StringAppend1000(benchmark::State& state) {
    std::u16string text = typed();
    for (auto _ : state) {
        std::u16string s;
        for (char16_t c : text) {
            s.insert(s.size(), 1, c);
        }
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_StringAppend1000)->Unit(benchmark::kMillisecond);

} // namespace
