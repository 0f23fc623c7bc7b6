// triangle_edges.h: the one edge walker of the triangle fillers. A vertex carries N whole
// numbers besides its position (u, v and light for a textured face, the level for a blended
// one); the walker steps them down the three edges in 16.16 and hands every row of the grid
// the triangle covers to the filler's span function, left edge first.
//
// All edge arithmetic wraps in 32 bits (core/fixed.h): the callers keep to small coordinates,
// and anything larger must still come out as some value, never as undefined behaviour.
#pragma once

#include <cstdint>
#include <utility>

#include "base/fixed.h"
#include "raster/grid.h"

namespace qf {

template <int N>
struct TriangleVertex {
    int32_t x, y;
    int32_t value[N];
};

// Position and interpolants along an edge at the current row, with their steps per row.
template <int N>
struct TriangleEdge {
    fixed16_t x = 0, xStep = 0;
    fixed16_t value[N] = {}, valueStep[N] = {};
};

template <int N>
TriangleEdge<N> makeEdge(const TriangleVertex<N>& start, const TriangleVertex<N>& end) {
    TriangleEdge<N> edge;
    edge.x = toFixed(start.x);
    for (int i = 0; i < N; i++) edge.value[i] = toFixed(start.value[i]);
    int32_t dy = wrapSub(end.y, start.y);
    if (dy == 0) return edge;  // a flat edge is never walked: its steps stay 0
    // One division for all quantities of the edge; a step is exact only where dy divides 65536.
    int32_t perRow = FRACUNIT / dy;
    edge.xStep = wrapMul(wrapSub(end.x, start.x), perRow);
    for (int i = 0; i < N; i++)
        edge.valueStep[i] = wrapMul(wrapSub(end.value[i], start.value[i]), perRow);
    return edge;
}

template <int N>
void stepEdge(TriangleEdge<N>& edge) {
    edge.x = wrapAdd(edge.x, edge.xStep);
    for (int i = 0; i < N; i++) edge.value[i] = wrapAdd(edge.value[i], edge.valueStep[i]);
}

// Moves an edge that is at row `fromRow` (above the grid) down to row 0 in one go. Whole
// rows at a time, so row 0 gets exactly the values the row-by-row walk would have given it.
template <int N>
void advanceEdgeToRow0(TriangleEdge<N>& edge, int32_t fromRow) {
    edge.x = wrapSub(edge.x, wrapMul(edge.xStep, fromRow));
    for (int i = 0; i < N; i++)
        edge.value[i] = wrapSub(edge.value[i], wrapMul(edge.valueStep[i], fromRow));
}

template <int N, typename SpanFunction>
void walkRows(TriangleEdge<N>& left, TriangleEdge<N>& right, int32_t fromRow, int32_t toRow,
              SpanFunction& drawSpan) {
    for (int32_t y = fromRow; y < toRow; y++) {
        // Span ends are the edge positions rounded down, with no sub-cell correction.
        drawSpan(left.x >> FRACBITS, right.x >> FRACBITS, y, left, right);
        stepEdge(left);
        stepEdge(right);
    }
}

// Fills rows top..bottom − 1 of the triangle, clipped to rows 0..98: the top row is drawn,
// the middle vertex's row belongs to the lower half and the bottom row is never drawn.
// drawSpan(xLeft, xRight, y, leftEdge, rightEdge) is called once per row.
template <int N, typename SpanFunction>
void walkTriangle(TriangleVertex<N> top, TriangleVertex<N> middle, TriangleVertex<N> bottom,
                  SpanFunction drawSpan) {
    // Strict comparisons: vertices in the same row keep the order they came in.
    if (middle.y < top.y) std::swap(top, middle);
    if (bottom.y < top.y) std::swap(top, bottom);
    if (bottom.y < middle.y) std::swap(middle, bottom);
    if (top.y > TRIANGLE_ROW_LIMIT || bottom.y < 0) return;

    TriangleEdge<N> e0 = makeEdge(top, middle);
    TriangleEdge<N> e1 = makeEdge(middle, bottom);
    TriangleEdge<N> e2 = makeEdge(top, bottom);  // the long edge, walked through both halves

    int32_t yTop = top.y, yMiddle = middle.y, yBottom = bottom.y;
    // The limit moves only the row counts; the steps stay those of the whole edges.
    if (yMiddle > TRIANGLE_ROW_LIMIT) {
        yMiddle = yBottom = TRIANGLE_ROW_LIMIT;
    } else if (yBottom > TRIANGLE_ROW_LIMIT) {
        yBottom = TRIANGLE_ROW_LIMIT;
    }

    if (yMiddle < 0) {
        // The upper half lies wholly above the grid.
        advanceEdgeToRow0(e1, yMiddle);
        advanceEdgeToRow0(e2, yTop);
        yMiddle = 0;
    } else {
        if (yTop < 0) {
            advanceEdgeToRow0(e0, yTop);
            advanceEdgeToRow0(e2, yTop);
            yTop = 0;
        }
        // Equal steps: the long edge is taken as the left one.
        if (e0.xStep < e2.xStep) {
            walkRows(e0, e2, yTop, yMiddle, drawSpan);
        } else {
            walkRows(e2, e0, yTop, yMiddle, drawSpan);
        }
    }
    if (e1.xStep > e2.xStep) {
        walkRows(e1, e2, yMiddle, yBottom, drawSpan);
    } else {
        walkRows(e2, e1, yMiddle, yBottom, drawSpan);
    }
}

// The cells of a triangle's span that lie on the grid: the inclusive run xLeft..xRight cut
// to columns 0..159, in a row the triangles draw (0..98). Empty when first > last.
struct SpanCells {
    int32_t first, last;
};
inline SpanCells spanCellsOnGrid(int32_t xLeft, int32_t xRight, int32_t y) {
    if (y < 0 || y >= TRIANGLE_ROW_LIMIT || xLeft > GRID_LAST_COLUMN || xRight < 0 ||
        xRight < xLeft)
        return {0, -1};
    return {xLeft < 0 ? 0 : xLeft, xRight < GRID_LAST_COLUMN ? xRight : GRID_LAST_COLUMN};
}

// A span cut at column 0 starts with the value its unclipped run gives cell 0.
inline fixed16_t valueAtFirstCell(fixed16_t value, fixed16_t step, int32_t xLeft) {
    return xLeft < 0 ? wrapSub(value, wrapMul(step, xLeft)) : value;
}

// Cells after the first of a span, exactly: xRight − xLeft can exceed 32 bits for spans no
// triangle produces.
inline int64_t spanLength(int32_t xLeft, int32_t xRight) {
    return static_cast<int64_t>(xRight) - xLeft;
}

// The per-cell step that reaches the far end exactly to the last 16.16 unit.
inline fixed16_t exactSpanStep(fixed16_t from, fixed16_t to, int64_t length) {
    return static_cast<fixed16_t>(wrapSub(to, from) / length);
}

// The integer part of the average of a span's two ends, for a span of a single cell.
inline int32_t averageWhole(fixed16_t a, fixed16_t b) { return wrapAdd(a, b) >> (FRACBITS + 1); }

}  // namespace qf
