// The --for presets: each sets the whole of a video's settings for where it goes.
#include "capture/cli/capture_presets.h"

#include <algorithm>
#include <cstdio>

#include "capture/cli/capture_option_table.h"
#include "capture/run/loudness_meter.h"

namespace qf {

namespace {
void setUpload(CaptureOptions& o) {
    o.width = UPLOAD_WIDTH;
    o.height = UPLOAD_HEIGHT;
    o.fps = UPLOAD_FPS;
    o.stereo = true;
    o.preset = UPLOAD_X264_PRESET;
    o.crf = UPLOAD_CRF;
    // A build that cannot measure leaves the sound as it is.
    if (loudnessMeterAvailable()) o.loudness = UPLOAD_LOUDNESS_LUFS;
    o.chapters = true;
    o.metadata = true;
}
void setWeb(CaptureOptions&) {}
void setArchive(CaptureOptions& o) { o.lossless = true; }
}  // namespace

const std::vector<CapturePreset>& capturePresets() {
    static const std::vector<CapturePreset> presets = {
        {"upload", "a video site, which re-encodes it",
         "Its x264 setting puts quality first, for a site that re-encodes: 116 Mbit/s, luma "
         "SSIM 0.988 against the exact frames (1:00 to 1:20). The whole show: 2.0 GB (100 "
         "Mbit/s), SSIM 0.990, 7.8 cores' CPU time a second of show: 1.07x real time on 15 "
         "idle cores. Superfast CRF 18: 155 Mbit/s, 0.993; veryfast CRF 22: 83 Mbit/s, 0.982 "
         "but 18 cores' CPU time.",
         setUpload},
        {"web", "a page of one's own: the defaults", "", setWeb},
        {"archive", "the exact frames and sound", "", setArchive},
    };
    return presets;
}

const std::vector<std::string_view>& presetOptionNames() {
    static const std::vector<std::string_view> names = {
        SIZE_OPTION, FPS_OPTION,      STEREO_OPTION,   LOSSLESS_OPTION, PRESET_OPTION,
        CRF_OPTION,  LOUDNESS_OPTION, CHAPTERS_OPTION, METADATA_OPTION};
    return names;
}

bool applyCapturePreset(std::string_view name, CaptureOptions& o) {
    const std::vector<CapturePreset>& presets = capturePresets();
    auto preset = std::find_if(presets.begin(), presets.end(),
                               [&](const CapturePreset& p) { return name == p.name; });
    if (preset == presets.end()) return false;
    // Every setting any preset sets goes back to its default first: the last --for wins whole
    // (the settings of presetOptionNames()).
    const CaptureOptions defaults;
    o.width = defaults.width;
    o.height = defaults.height;
    o.fps = defaults.fps;
    o.stereo = defaults.stereo;
    o.lossless = defaults.lossless;
    o.preset = defaults.preset;
    o.crf = defaults.crf;
    o.loudness = defaults.loudness;
    o.chapters = defaults.chapters;
    o.metadata = defaults.metadata;
    preset->set(o);
    return true;
}

std::string describeCapturePreset(std::string_view name) {
    CaptureOptions o;
    if (!applyCapturePreset(name, o)) return "";
    std::string text = std::to_string(o.width) + "x" + std::to_string(o.height) + ", " +
                       std::to_string(o.fps) + " fps, " + (o.stereo ? "stereo" : "mono") + ", " +
                       (o.lossless ? std::string("lossless")
                                   : "x264 " + o.preset + " CRF " + std::to_string(o.crf));
    if (o.loudness) {
        char loudness[32];
        std::snprintf(loudness, sizeof loudness, ", %g LUFS", *o.loudness);
        text += loudness;
    }
    if (o.chapters) text += ", chapters";
    if (o.metadata) text += ", credits";
    return text;
}

}  // namespace qf
