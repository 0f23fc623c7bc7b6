// The song compiler's source reader on any text: a SongError with its line, or a song whose
// patterns pack into well-formed S3M rows that name only its channels and instruments.
#include <string>

#include "fuzz/targets/fuzz_check.h"
#include "fuzz/targets/fuzz_targets.h"
#include "tools/songc/song_source.h"

namespace qf {

namespace {
constexpr uint8_t CHANNEL_BITS = 0x1F, HAS_NOTE = 0x20, HAS_VOLUME = 0x40, HAS_COMMAND = 0x80;

void checkPacked(const std::vector<uint8_t>& packed, const SongSource& song) {
    std::size_t at = 0;
    for (int row = 0; row < SONG_ROWS; row++) {
        for (;;) {
            FUZZ_CHECK(at < packed.size());
            uint8_t what = packed[at++];
            if (what == 0) break;
            FUZZ_CHECK((what & CHANNEL_BITS) < song.channelCount);
            std::size_t bytes = (what & HAS_NOTE ? 2 : 0) + (what & HAS_VOLUME ? 1 : 0) +
                                (what & HAS_COMMAND ? 2 : 0);
            FUZZ_CHECK(bytes > 0 && packed.size() - at >= bytes);
            if (what & HAS_NOTE) FUZZ_CHECK(packed[at + 1] <= song.instruments.size());
            at += bytes;
        }
    }
    FUZZ_CHECK(at == packed.size());
}
}  // namespace

int fuzzSongSource(const uint8_t* data, std::size_t size) {
    SongSource song;
    try {
        song = parseSong(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const SongError& e) {
        FUZZ_CHECK(e.line >= 0);
        return 0;
    }
    FUZZ_CHECK(song.channelCount >= 1 && song.channelCount <= S3M_MAX_CHANNELS);
    FUZZ_CHECK(!song.orders.empty());
    for (uint8_t order : song.orders) FUZZ_CHECK(order < song.patterns.size());
    for (const SongPattern& pattern : song.patterns)
        checkPacked(packPattern(pattern, song.channelCount), song);
    return 0;
}

}  // namespace qf
