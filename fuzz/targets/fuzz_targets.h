// fuzz_targets.h: one entry per parser of outside bytes, each taking one input of any bytes.
//
// An entry returns 0 for every input; a fault it finds ends the process (a sanitizer report,
// or fuzzCheck's abort), which is what both the fuzzers and the regression tests look for.
// The same entries run under libFuzzer (fuzz/libfuzzer_main) and in the ordinary test suite,
// which replays fuzz/corpus/<name>/ and fuzz/regressions/<name>/ through them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qf {

// decodePackedImage: the first byte is the radius argument, the rest the stream.
int fuzzPackedImage(const uint8_t* data, std::size_t size);
// The build-time readers of data/: PBM pictures, the font's glyph sheet, the table texture's
// parameters and the song source.
int fuzzPbmReader(const uint8_t* data, std::size_t size);
int fuzzGlyphSheet(const uint8_t* data, std::size_t size);
int fuzzTableTexture(const uint8_t* data, std::size_t size);
int fuzzSongSource(const uint8_t* data, std::size_t size);
// loadModuleImage and freeModuleImage on the input as a ModuleImage.
int fuzzModuleImage(const uint8_t* data, std::size_t size);
// The S3M file written from the loaded input, as the player is handed it.
int fuzzS3mWriter(const uint8_t* data, std::size_t size);

}  // namespace qf
