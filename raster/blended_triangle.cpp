// blended_triangle.cpp: see-through triangles that darken or brighten what lies beneath,
// through the BlendTable's brightness ramp chosen by an interpolated level.
#include "base/fixed.h"
#include "raster/grid.h"
#include "raster/raster.h"
#include "raster/triangle_edges.h"

namespace qf {

void drawBlendedSpan(int32_t xLeft, int32_t xRight, int32_t y, int32_t levelLeft,
                     int32_t levelRight) {
    SpanCells cells = spanCellsOnGrid(xLeft, xRight, y);
    if (cells.first > cells.last) return;
    if (xLeft == xRight) {
        uint8_t* cell = gridCell(xLeft, y);
        *cell = shadingRow(averageWhole(levelLeft, levelRight))[*cell];
        return;
    }

    fixed16_t dlevel = exactSpanStep(levelLeft, levelRight, spanLength(xLeft, xRight));
    fixed16_t level = valueAtFirstCell(levelLeft, dlevel, xLeft);
    uint8_t* cell = gridCell(cells.first, y);
    for (int32_t x = cells.first; x <= cells.last; x++) {
        *cell = shadingRow(level >> FRACBITS)[*cell];
        cell += GRID_COLUMN_STRIDE;
        level = wrapAdd(level, dlevel);
    }
}

void drawBlendedTriangle(int32_t xA, int32_t yA, int32_t levelA, int32_t xB, int32_t yB,
                         int32_t levelB, int32_t xC, int32_t yC, int32_t levelC) {
    // No facing test: a shadow draws whichever way its vertices run.
    using Vertex = TriangleVertex<1>;
    using Edge = TriangleEdge<1>;
    walkTriangle(Vertex{xA, yA, {levelA}}, Vertex{xB, yB, {levelB}}, Vertex{xC, yC, {levelC}},
                 [](int32_t xLeft, int32_t xRight, int32_t y, const Edge& left, const Edge& right) {
                     drawBlendedSpan(xLeft, xRight, y, left.value[0], right.value[0]);
                 });
}

}  // namespace qf
