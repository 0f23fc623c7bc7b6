// capture_presets.h: --for NAME, a video's settings for where it goes, chosen once here.
// A preset sets every setting any preset sets, so the last --for wins whole; options given
// after it override it, and those given before it are refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "capture/cli/capture_options.h"

namespace qf {

// For a video site, which re-encodes whatever it is given: the size sites give their better
// encodes, the most frames per second they play, the loudness they play at, and an x264
// setting chosen for quality first (measured; the figures are in the video job's help).
constexpr int UPLOAD_WIDTH = 3840, UPLOAD_HEIGHT = 2160;
constexpr int UPLOAD_FPS = 60;
constexpr double UPLOAD_LOUDNESS_LUFS = -14.0;
constexpr const char* UPLOAD_X264_PRESET = "superfast";
constexpr int UPLOAD_CRF = 22;

struct CapturePreset {
    const char* name;
    const char* purpose;
    const char* measured;  // what its x264 setting was measured to give; "" for none
    void (*set)(CaptureOptions& options);  // what it changes of the defaults
};

// upload, web (today's defaults, for a page of one's own), archive (--lossless).
const std::vector<CapturePreset>& capturePresets();

// The options whose settings every preset sets anew, as the command line names them.
const std::vector<std::string_view>& presetOptionNames();

// Sets what the preset sets; false (options untouched) for an unknown name.
bool applyCapturePreset(std::string_view name, CaptureOptions& options);

// What the preset sets, in the options' own words: "3840x2160, 60 fps, stereo, ...".
std::string describeCapturePreset(std::string_view name);

}  // namespace qf
