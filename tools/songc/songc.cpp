// songc: compiles the song's text source into the show's ModuleImage and a standard .s3m.
// usage: songc SONG.txt MODULE_IMAGE.bin SONG.s3m
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "music/s3m/s3m_module.h"
#include "tools/songc/module_image_writer.h"
#include "tools/songc/sample_synth.h"
#include "tools/songc/song_source.h"

namespace qf {

namespace {

// The limit is inclusive, so an image of exactly 65,536 bytes passes. Only the module image is
// held to it, not the .s3m.
constexpr std::size_t MAX_IMAGE_BYTES = 64 * 1024;

// Header fields are copied as they stand, while each instrument is synthesized and each pattern
// packed. Source order must be kept: instruments[i] is slot i + 1, and the orders refer to
// patterns by position.
S3mModule compileSong(const SongSource& song) {
    S3mModule m;
    m.songName = song.title;
    m.orders = song.orders;
    m.channelCount = song.channelCount;
    m.flags = song.flags;
    m.globalVolume = song.globalVolume;
    m.initialSpeed = song.speed;
    m.initialTempo = song.tempo;
    // Copies all S3M_MAX_CHANNELS entries whatever channelCount is, so the destination needs room
    // for the full array.
    std::copy(std::begin(song.panning), std::end(song.panning), m.channelPanning);
    for (const SongInstrument& ins : song.instruments)
        m.instruments.push_back(synthesizeInstrument(ins));
    for (const SongPattern& p : song.patterns)
        m.patterns.push_back(packPattern(p, song.channelCount));
    return m;
}

bool writeFile(const char* path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

}  // namespace qf

// Both outputs are built in memory from one S3mModule before either is written, so a song that
// fails to parse or is too large leaves existing files alone. Wrong usage exits with 2, other
// reported failures with 1.
int main(int argc, char** argv) {
    using namespace qf;
    if (argc != 4) {
        std::fprintf(stderr, "usage: songc SONG.txt MODULE_IMAGE.bin SONG.s3m\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "songc: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), {});
    try {
        S3mModule module = compileSong(parseSong(text));
        std::vector<uint8_t> image = writeModuleImage(module);
        if (image.size() > MAX_IMAGE_BYTES) {
            std::fprintf(stderr, "songc: the module image is %zu bytes, over the %zu allowed\n",
                         image.size(), MAX_IMAGE_BYTES);
            return 1;
        }
        std::vector<uint8_t> s3m = writeS3m(module);
        if (s3m.empty()) {
            std::fprintf(stderr, "songc: the song does not fit an S3M file\n");
            return 1;
        }
        // The || stops at the first failure: the .s3m is not attempted if the image fails, but an
        // image already written stays if the .s3m fails.
        if (!writeFile(argv[2], image) || !writeFile(argv[3], s3m)) {
            std::fprintf(stderr, "songc: cannot write the output\n");
            return 1;
        }
        std::size_t sampleBytes = 0;
        for (const auto& ins : module.instruments) sampleBytes += ins.sample.size();
        std::printf("songc: %zu orders, %zu patterns, %zu sample bytes, image %zu bytes\n",
                    module.orders.size(), module.patterns.size(), sampleBytes, image.size());
    } catch (const SongError& e) {
        // SongError is itself a std::exception, so this handler must come first or the line number
        // would be lost.
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], e.line, e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "songc: %s\n", e.what());
        return 1;
    }
    return 0;
}
