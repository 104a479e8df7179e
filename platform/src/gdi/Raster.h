// The pixel coverage of lines, ellipses and polygons, as spans. Every rasteriser takes the rows
// [rowsFrom, rowsTo) it should produce, so that a huge shape drawn through a small clip costs only the
// rows that can show.
#pragma once

#include "Region.h"

#include <vector>

namespace tvp::gdi {

// The pixels whose centres lie inside the ellipse that fills the rectangle (right and bottom edges
// excluded). Exact in integers.
void ellipseSpans(const RECT& r, int rowsFrom, int rowsTo, std::vector<Span>& out);
Region ellipseRegion(const RECT& r, int rowsFrom, int rowsTo);

// The pixels whose centres lie inside the polygons (each contour closed), by the alternate or winding
// rule; a pixel centre on a left edge is inside, on a right edge outside.
void polygonSpans(const std::vector<std::vector<POINT>>& contours, int fillMode, int rowsFrom, int rowsTo,
                  std::vector<Span>& out);

// A line from a to b without the point b: the pixels nearest the true line, one per step along the
// major axis, an exact half rounded towards the smaller coordinate. A pen wider than one pixel covers a square of its width
// around each of them, from offset lo to lo + width - 1.
void lineSpans(POINT a, POINT b, int width, const RECT& bounds, std::vector<Span>& out);

// The offset of the first pixel a pen of this width covers, across its line.
inline int penLow(int width) {
    return -(width / 2);
}

} // namespace tvp::gdi
