// The whole silent show, three times in a row in one process: the same frames every time and
// no memory left behind between runs.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <vector>

#include "base/screen.h"
#include "platform/offline/offline_platform.h"
#include "show/frame_loop.h"
#include "tests/support/offline_run.h"

namespace qf {

namespace {

uint64_t fnv1a(const uint8_t* data, std::size_t n, uint64_t h = 1469598103934665603ull) {
    for (std::size_t i = 0; i < n; i++) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

// Fills hashes (reserved by the caller, so that it does not move the heap) and returns the
// heap in use after the run.
std::size_t runAndHash(std::vector<uint64_t>& hashes) {
    resetOfflinePlatform();
    offlineScript().clock = passClock(260);
    offlineScript().framePresented = [&] {
        uint64_t h = fnv1a(offlineVideoMemory(), FRAME_BUFFER_BYTES);
        hashes.push_back(fnv1a(offlineDac().entries, DAC_BYTES, h));
    };
    EXPECT_EQ(runShow({"quarterframe", "-nosound"}), 0);
    return mallinfo2().uordblks;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapIsMeasurable = false;  // the sanitizer's allocator keeps its own books
#else
constexpr bool kHeapIsMeasurable = true;
#endif

TEST(DeterminismTest, ThreeRunsDrawTheSameFramesAndKeepTheHeapFlat) {
    // The cube map's workers each take an arena of their own, and how many are alive at once
    // depends on the machine's load: a run with more of them makes new arenas, whose headers
    // count as heap in use. With one arena the count is the show's own allocations alone.
    mallopt(M_ARENA_MAX, 1);
    std::vector<uint64_t> first, second, third;
    for (auto* v : {&first, &second, &third}) v->reserve(1 << 15);
    runAndHash(first);
    std::size_t heapAfterSecond = runAndHash(second);
    std::size_t heapAfterThird = runAndHash(third);

    ASSERT_GT(first.size(), 12000u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, third);
    if (kHeapIsMeasurable) {
        EXPECT_LE(heapAfterThird, heapAfterSecond + 4096);
    }
}

}  // namespace

}  // namespace qf
