// Filling a list view and painting it. Inserting 10,000 rows of three columns (LVM_INSERTITEMW for
// the first, LVM_SETITEMTEXTW for the others) beside the same texts pushed into a vector of rows, and
// painting a list view of 1,000 rows (only the rows in view are drawn) beside painting an empty one.
#include <windows.h>
#include <commctrl.h>

#include <tvp/testing/windows.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The insert benchmarks also run at a quarter of this, 2,500 rows.
constexpr int kRows = 10000;

HWND makeParent() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"BenchListViewParent";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
        RegisterClassW(&wc);
        registered = true;
    }
    return CreateWindowExW(0, u"BenchListViewParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                           nullptr, nullptr);
}

// Gives the column letter, then the row's units digit, then its tens digit. For example, row 123,
// column 1 gives "cell B 32", and rows a hundred apart get the same text.
std::u16string cell(int row, int column) {
    return u"cell " + std::u16string(1, char16_t(u'A' + column)) + u" " +
           std::u16string(1, char16_t(u'0' + row % 10)) + std::u16string(1, char16_t(u'0' + row / 10 % 10));
}

// Makes a report view with three columns, each 120 pixels wide. Each title string lives until the
// end of its loop pass, so it outlasts the LVM_INSERTCOLUMNW call that reads it.
HWND makeListView(HWND parent) {
    HWND lv = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 380, 280, parent,
                              reinterpret_cast<HMENU>(1), nullptr, nullptr);
    for (int c = 0; c < 3; ++c) {
        std::u16string title = u"Column " + std::u16string(1, char16_t(u'A' + c));
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = title.data();
        col.cx = 120;
        SendMessageW(lv, LVM_INSERTCOLUMNW, WPARAM(c), reinterpret_cast<LPARAM>(&col));
    }
    return lv;
}

// Expects texts to hold rows * 3 strings in row order, with cell (r, c) at r * 3 + c. Each item is
// inserted at index r, which equals the current count, so rows append in order. Columns 1 and 2
// are then set as subitems of row r. The const_casts only satisfy the non-const pszText field.
void fill(HWND lv, int rows, const std::vector<std::u16string>& texts) {
    for (int r = 0; r < rows; ++r) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = r;
        item.pszText = const_cast<LPWSTR>(texts[size_t(r) * 3].c_str());
        SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        for (int c = 1; c < 3; ++c) {
            LVITEMW sub{};
            sub.iSubItem = c;
            sub.pszText = const_cast<LPWSTR>(texts[size_t(r) * 3 + size_t(c)].c_str());
            SendMessageW(lv, LVM_SETITEMTEXTW, WPARAM(r), reinterpret_cast<LPARAM>(&sub));
        }
    }
}

std::vector<std::u16string> texts(int rows) {
    std::vector<std::u16string> v;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 3; ++c) {
            v.push_back(cell(r, c));
        }
    }
    return v;
}

// The argument is the number of rows; two sizes show that filling stays linear.
void BM_ListViewInsert(benchmark::State& state) {
    int count = int(state.range(0));
    std::vector<std::u16string> t = texts(count);
    // Making the parent and the list view is paused out, so each timed pass fills an empty list
    // view.
    for (auto _ : state) {
        state.PauseTiming();
        tvp::resetWindowSystem();
        HWND lv = makeListView(makeParent());
        state.ResumeTiming();
        fill(lv, count, t);
        benchmark::DoNotOptimize(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ListViewInsert)->Arg(kRows / 4)->Arg(kRows)->Unit(benchmark::kMillisecond);

void BM_VectorOfRows(benchmark::State& state) {
    int count = int(state.range(0));
    std::vector<std::u16string> t = texts(count);
    for (auto _ : state) {
        std::vector<std::vector<std::u16string>> rows;
        for (int r = 0; r < count; ++r) {
            // Mirrors the list view's steps: the row is appended with its first cell, then grows
            // by one slot per further column before that cell is assigned.
            rows.insert(rows.end(), std::vector<std::u16string>{t[size_t(r) * 3]});
            for (int c = 1; c < 3; ++c) {
                rows[size_t(r)].resize(size_t(c) + 1);
                rows[size_t(r)][size_t(c)] = t[size_t(r) * 3 + size_t(c)];
            }
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_VectorOfRows)->Arg(kRows / 4)->Arg(kRows)->Unit(benchmark::kMillisecond);

// Everything before the loop is untimed set-up. For 1,000 rows, LVM_ENSUREVISIBLE scrolls to row
// 500. WM_PRINTCLIENT with PRF_CLIENT draws the client area into a 400 by 300 memory bitmap, so
// each iteration is one paint with no invalidation and no screen.
void paint(benchmark::State& state, int rows) {
    tvp::resetWindowSystem();
    HWND parent = makeParent();
    HWND lv = makeListView(parent);
    fill(lv, rows, texts(rows));
    SendMessageW(lv, LVM_ENSUREVISIBLE, WPARAM(rows / 2), FALSE);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 300);
    // The screen DC is needed only to make the compatible DC and bitmap, so it is released at
    // once.
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (auto _ : state) {
        SendMessageW(lv, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    }
    // The old bitmap is selected back first, because GDI cannot delete a bitmap that is still
    // selected into a DC.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

void BM_ListViewPaint1000Rows(benchmark::State& state) {
    paint(state, 1000);
}
BENCHMARK(BM_ListViewPaint1000Rows)->Unit(benchmark::kMicrosecond);

void BM_ListViewPaintEmpty(benchmark::State& state) {
    paint(state, 0);
}
BENCHMARK(BM_ListViewPaintEmpty)->Unit(benchmark::kMicrosecond);

} // namespace
