// The classic look of list views: rows on the window colour, the selected row (or its first label)
// in the highlight colour while the control has the focus and in the 3-D face without it, a dotted
// focus rectangle, check boxes from DrawFrameControl and grey grid lines.
#include "ListViewLook.h"

#include <algorithm>

namespace tvp::controls {

namespace {

// Supplies the list-view control with one stateless painter and the metrics that go with it. Every
// call to listViewLook returns that same painter, whatever kind is asked for. paintRow layers a
// row in a fixed order: custom background, selection fill, check box, image, cell text, and the
// focus rectangle last. rowHeight, cellPadding and checkBoxWidth report sizes that match the
// margins used when painting.
constexpr int kCellMargin = 4;
constexpr int kCheckBox = 13;

class ClassicListViewLook : public ListViewLook {
public:
    void paintBackground(HDC dc, const RECT& area, bool enabled) const override {
        FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
    }

    void paintRow(HDC dc, const ListViewRow& row) const override {
        COLORREF text = GetSysColor(row.enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        // Both CLR_DEFAULT and CLR_NONE mean no custom fill, so paintBackground's window colour
        // shows through.
        if (row.background != CLR_DEFAULT && row.background != CLR_NONE) {
            HBRUSH b = CreateSolidBrush(row.background);
            FillRect(dc, &row.bounds, b);
            DeleteObject(b);
        }
        COLORREF selectedText = text;
        if (row.selection == ListViewRow::Selection::Active) {
            FillRect(dc, &row.highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
            selectedText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        } else if (row.selection == ListViewRow::Selection::Inactive) {
            FillRect(dc, &row.highlight, GetSysColorBrush(COLOR_3DFACE));
        }
        // A custom text colour replaces both the normal and the selected colour, so such a row
        // keeps its colour even on the highlight.
        if (row.text != CLR_DEFAULT) {
            text = selectedText = row.text;
        }
        if (row.check) {
            RECT box = row.checkBox;
            // A check value of 2 draws a ticked box; any other nonzero value draws an empty one.
            DrawFrameControl(dc, &box, DFC_BUTTON,
                             DFCS_BUTTONCHECK | DFCS_FLAT | (row.check == 2 ? DFCS_CHECKED : 0) |
                                 (row.enabled ? 0 : DFCS_INACTIVE));
        }
        // While the selection is active, the image is blended at 50% so the highlight colour shows
        // through it.
        if (row.images && row.image >= 0) {
            ImageList_Draw(row.images, row.image, dc, row.icon.left, row.icon.top,
                           row.selection == ListViewRow::Selection::Active ? ILD_BLEND50 : ILD_NORMAL);
        }
        int oldMode = SetBkMode(dc, TRANSPARENT);
        for (const ListViewRow::Cell& cell : row.cells) {
            RECT r = cell.rect;
            r.left += kCellMargin;
            r.right -= kCellMargin;
            // The 4-pixel margin on each side drops any cell narrower than 9 pixels: for example,
            // a 6-wide cell becomes -2 wide and is skipped.
            if (r.right <= r.left) {
                continue;
            }
            RECT inHighlight;
            // Only cells overlapping the highlight take the selected colour, so when just the
            // first label is highlighted the other cells keep the normal text colour.
            bool highlighted = row.selection != ListViewRow::Selection::None &&
                               IntersectRect(&inHighlight, &cell.rect, &row.highlight);
            SetTextColor(dc, highlighted ? selectedText : text);
            UINT align = (cell.format & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? DT_RIGHT
                         : (cell.format & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER
                                                                                : DT_LEFT;
            drawText(dc, cell.text, r, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX, true);
        }
        SetBkMode(dc, oldMode);
        if (row.focusRect) {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            drawFocus(dc, row.highlight);
        }
    }

    void paintGrid(HDC dc, const std::vector<int>& columnEdges, const std::vector<int>& rowEdges,
                   const RECT& area) const override {
        HBRUSH grid = GetSysColorBrush(COLOR_3DFACE);
        for (int x : columnEdges) {
            // Each grid line is 1 pixel wide, in the pixel just left of (or above) the edge.
            RECT r{x - 1, area.top, x, area.bottom};
            FillRect(dc, &r, grid);
        }
        for (int y : rowEdges) {
            RECT r{area.left, y - 1, area.right, y};
            FillRect(dc, &r, grid);
        }
    }

    int rowHeight(HDC dc, int imageHeight) const override {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        // With tmHeight 16 and 16-pixel images, the candidates are 19, 17 and 15, so rows are 19
        // pixels tall.
        return std::max<int>({int(tm.tmHeight) + 3, imageHeight + 1, kCheckBox + 2});
    }

    // This equals the 4-pixel margin on both sides of the cell text in paintRow.
    int cellPadding() const override { return 2 * kCellMargin; }
    int checkBoxWidth() const override { return kCheckBox + 4; }
};

} // namespace

// The kind argument is ignored, and the static instance is built on the first call.
const ListViewLook& listViewLook(LookKind) {
    static const ClassicListViewLook classic;
    return classic;
}

} // namespace tvp::controls
