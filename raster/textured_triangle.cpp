// textured_triangle.cpp: affinely mapped, light-shaded triangles from the TextureBank.
#include "base/fixed.h"
#include "raster/grid.h"
#include "raster/raster.h"
#include "raster/triangle_edges.h"

namespace qf {

namespace {

// The TextureBank read as one map of 128 columns × 512 rows, addressed modulo 64 KB; u is not
// wrapped by itself, so a u past 127 reads on into the next row.
constexpr int32_t TEXTURE_BANK_ROW_MASK = 511;
constexpr int32_t TEXTURE_BANK_OFFSET_MASK = 0xFFFF;
// Light is eight times the shading level: the level is light / 8.
constexpr int LIGHT_LEVEL_SHIFT = FRACBITS + 3;
// u and v share one small division per span: q = 8192 / n, applied as (Δ·q) >> 13.
constexpr int SPAN_STEP_BITS = 13;
constexpr int32_t SPAN_STEP_ONE = 1 << SPAN_STEP_BITS;

enum { U, V, LIGHT, TEXTURED_VALUES };

inline uint8_t texel(int32_t u, int32_t v) {
    return TextureBank[(u + TEXTURE_SIZE * (v & TEXTURE_BANK_ROW_MASK)) & TEXTURE_BANK_OFFSET_MASK];
}

}  // namespace

void drawTexturedSpan(int32_t xLeft, int32_t xRight, int32_t y, int32_t uLeft, int32_t uRight,
                      int32_t vLeft, int32_t vRight, int32_t lightLeft, int32_t lightRight) {
    SpanCells cells = spanCellsOnGrid(xLeft, xRight, y);
    if (cells.first > cells.last) return;
    if (xLeft == xRight) {
        int32_t level = wrapAdd(lightLeft, lightRight) >> (LIGHT_LEVEL_SHIFT + 1);
        *gridCell(xLeft, y) =
            shadingRow(level)[texel(averageWhole(uLeft, uRight), averageWhole(vLeft, vRight))];
        return;
    }

    // Steps from the whole span, before clipping. The u and v steps fall short of the exact
    // quotient by the rounding of q, and their products wrap where a span is steep.
    int64_t n = spanLength(xLeft, xRight);
    int32_t q = static_cast<int32_t>(SPAN_STEP_ONE / n);
    fixed16_t du = wrapMul(wrapSub(uRight, uLeft), q) >> SPAN_STEP_BITS;
    fixed16_t dv = wrapMul(wrapSub(vRight, vLeft), q) >> SPAN_STEP_BITS;
    fixed16_t dlight = exactSpanStep(lightLeft, lightRight, n);

    fixed16_t u = valueAtFirstCell(uLeft, du, xLeft);
    fixed16_t v = valueAtFirstCell(vLeft, dv, xLeft);
    fixed16_t light = valueAtFirstCell(lightLeft, dlight, xLeft);
    uint8_t* cell = gridCell(cells.first, y);
    for (int32_t x = cells.first; x <= cells.last; x++) {
        // Texels are opaque: the cell's old value is never read.
        *cell = shadingRow(light >> LIGHT_LEVEL_SHIFT)[texel(u >> FRACBITS, v >> FRACBITS)];
        cell += GRID_COLUMN_STRIDE;
        u = wrapAdd(u, du);
        v = wrapAdd(v, dv);
        light = wrapAdd(light, dlight);
    }
}

void drawTexturedTriangle(int32_t xA, int32_t yA, int32_t uA, int32_t vA, int32_t lightA,
                          int32_t xB, int32_t yB, int32_t uB, int32_t vB, int32_t lightB,
                          int32_t xC, int32_t yC, int32_t uC, int32_t vC, int32_t lightC) {
    // Facing test on the vertices as given: clockwise on the screen (y down) is a back face.
    // Three vertices on one line are not rejected.
    int32_t cross = wrapSub(wrapMul(wrapSub(xB, xA), wrapSub(yC, yA)),
                            wrapMul(wrapSub(xC, xA), wrapSub(yB, yA)));
    if (cross > 0) return;

    using Vertex = TriangleVertex<TEXTURED_VALUES>;
    using Edge = TriangleEdge<TEXTURED_VALUES>;
    walkTriangle(Vertex{xA, yA, {uA, vA, lightA}}, Vertex{xB, yB, {uB, vB, lightB}},
                 Vertex{xC, yC, {uC, vC, lightC}},
                 [](int32_t xLeft, int32_t xRight, int32_t y, const Edge& left, const Edge& right) {
                     drawTexturedSpan(xLeft, xRight, y, left.value[U], right.value[U],
                                      left.value[V], right.value[V], left.value[LIGHT],
                                      right.value[LIGHT]);
                 });
}

}  // namespace qf
