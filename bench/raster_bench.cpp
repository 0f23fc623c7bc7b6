// raster_bench.cpp: the drawing primitives, in grid cells per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/colour_cube.h"
#include "base/fixed.h"
#include "base/memory_plan.h"
#include "base/phase.h"
#include "base/screen.h"
#include "content/tables.h"
#include "display/palette.h"
#include "raster/raster.h"

namespace qf {

namespace {

// The tables the primitives read, filled once, and a frame buffer in phase 3.
struct RasterWorld {
    std::vector<uint8_t> frame = std::vector<uint8_t>(FRAME_BUFFER_BYTES);
    std::vector<uint8_t> blend = std::vector<uint8_t>(BLEND_TABLE_BYTES);
    std::vector<uint8_t> textures = std::vector<uint8_t>(TEXTURE_BANK_BYTES);
    std::vector<uint8_t> maps = std::vector<uint8_t>(MAP_BLOCK_BYTES);
    std::vector<uint8_t> images = std::vector<uint8_t>(IMAGE_BANK_BYTES);
    RasterWorld() {
        frameBuffer = frame.data();
        setRenderPhase({1, 1});
        BlendTable = blend.data();
        for (int k = 0; k < BLEND_TABLE_ROWS; k++)
            blendRows[k] = BlendTable + BLEND_TABLE_COLUMNS * k;
        TextureBank = textures.data();
        TunnelAngleMap = maps.data() + 2 * TEXTURE_BYTES;
        TunnelDistanceMap = maps.data() + 3 * TEXTURE_BYTES;
        imageA = images.data() + 6 * IMAGE_BYTES;
        fontImage = images.data() + 8 * IMAGE_BYTES;
        fillSinCosTables();
        fillBlendTable();
        fillTunnelMaps();
        for (std::size_t i = 0; i < textures.size(); i++)
            textures[i] = static_cast<uint8_t>((i * 7) % CUBE_COLOURS);
        for (std::size_t i = 0; i < images.size(); i++)
            images[i] = static_cast<uint8_t>(i % 5 ? i % CUBE_COLOURS : 0);
    }
    // Cells a set of triangles covers: black shading over white, counted.
    template <typename Draw>
    int64_t coveredCells(Draw draw) {
        for (int y = 0; y < GRID_HEIGHT; y++)
            for (int x = 0; x < GRID_WIDTH; x++)
                renderTarget[GRID_ROW_STRIDE * y + 2 * x] = CUBE_WHITE;
        draw();
        int64_t cells = 0;
        for (int y = 0; y < GRID_HEIGHT; y++)
            for (int x = 0; x < GRID_WIDTH; x++)
                cells += renderTarget[GRID_ROW_STRIDE * y + 2 * x] == CUBE_BLACK;
        return cells;
    }
};

RasterWorld& world() {
    static RasterWorld w;
    return w;
}

void reportCells(benchmark::State& state, int64_t cellsPerIteration) {
    state.SetItemsProcessed(state.iterations() * cellsPerIteration);
    state.counters["cells/s"] = benchmark::Counter(static_cast<double>(cellsPerIteration),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.counters["cells/call"] = static_cast<double>(cellsPerIteration);
}

// A large face across most of the grid, and a mesh's worth of small ones (about 36 cells each).
struct Face {
    int32_t x[3], y[3];
};
const Face LARGE_FACE = {{10, 20, 150}, {5, 95, 50}};  // about 6,000 cells
std::vector<Face> smallFaces() {
    std::vector<Face> faces;
    for (int i = 0; i < 200; i++) {
        int32_t x = (i * 37) % 150, y = (i * 23) % 90;
        faces.push_back({{x, x, x + 8}, {y, y + 8, y + 8}});
    }
    return faces;
}

template <bool Textured>
void drawFaces(const std::vector<Face>& faces) {
    for (const Face& f : faces) {
        if constexpr (Textured) {
            drawTexturedTriangle(f.x[0], f.y[0], 0, 0, 8, f.x[1], f.y[1], 60, 100, 88, f.x[2],
                                 f.y[2], 127, 20, 50);
        } else {
            drawBlendedTriangle(f.x[0], f.y[0], 0, f.x[1], f.y[1], 0, f.x[2], f.y[2], 0);
        }
    }
}

template <bool Textured>
void BM_Triangles(benchmark::State& state) {
    RasterWorld& w = world();
    std::vector<Face> faces = state.range(0) > 1 ? smallFaces() : std::vector<Face>{LARGE_FACE};
    // Each face's own cells: overlapping faces draw their shared cells twice.
    int64_t cells = 0;
    for (const Face& f : faces) cells += w.coveredCells([&] { drawFaces<false>({f}); });
    for (auto _ : state) {
        drawFaces<Textured>(faces);
        benchmark::ClobberMemory();
    }
    reportCells(state, cells);
}
BENCHMARK(BM_Triangles<true>)->Name("TexturedTriangle")->ArgName("faces")->Arg(1)->Arg(200);
BENCHMARK(BM_Triangles<false>)->Name("BlendedTriangle")->ArgName("faces")->Arg(1)->Arg(200);

void BM_TexturedSpan(benchmark::State& state) {
    world();
    const int32_t one = FRACUNIT;
    for (auto _ : state) {
        for (int32_t y = 0; y < 99; y++)
            drawTexturedSpan(-10, 170, y, 0, 127 * one, y * one, (y + 60) * one, 8 * one, 88 * one);
        benchmark::ClobberMemory();
    }
    reportCells(state, 99 * GRID_WIDTH);
}
BENCHMARK(BM_TexturedSpan)->Name("TexturedSpan");

void BM_BlendedSpan(benchmark::State& state) {
    world();
    const int32_t one = FRACUNIT;
    for (auto _ : state) {
        for (int32_t y = 0; y < 99; y++) drawBlendedSpan(-10, 170, y, 0, 12 * one);
        benchmark::ClobberMemory();
    }
    reportCells(state, 99 * GRID_WIDTH);
}
BENCHMARK(BM_BlendedSpan)->Name("BlendedSpan");

void BM_Sprite(benchmark::State& state) {
    world();
    for (auto _ : state) {
        drawSprite(16, 32, imageA);
        benchmark::ClobberMemory();
    }
    reportCells(state, 128 * 32);
}
BENCHMARK(BM_Sprite)->Name("Sprite");

void BM_Glyph(benchmark::State& state) {
    world();
    uint8_t glyph = 0;
    for (auto _ : state) {
        drawGlyph(40, 40, glyph);
        glyph = (glyph + 1) & 63;
        benchmark::ClobberMemory();
    }
    reportCells(state, 8 * 8);
}
BENCHMARK(BM_Glyph)->Name("Glyph");

void BM_Text(benchmark::State& state) {
    world();
    long value = 0;
    for (auto _ : state) {
        drawText(-1, 50, "POINTS %ld OF 99", value++ % 100000);  // 17 characters at most
        benchmark::ClobberMemory();
    }
    reportCells(state, 17 * 64);
}
BENCHMARK(BM_Text)->Name("Text");

void BM_Glow(benchmark::State& state) {
    world();
    auto size = static_cast<int16_t>(state.range(0));
    for (auto _ : state) {
        drawGlow(80, 50, size);
        benchmark::ClobberMemory();
    }
    reportCells(state, (size + 1) * (size + 1));  // cells tested
}
BENCHMARK(BM_Glow)->Name("Glow")->ArgName("size")->Arg(8)->Arg(32)->Arg(63);

}  // namespace

}  // namespace qf
