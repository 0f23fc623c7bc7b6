// capture_option_table.h: every option of the video, audio and png jobs, declared once: its
// names, the jobs that take it, its value, its range or choices, its default and its help. The
// parser, the help and the manual page's test all read this one table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "capture/cli/capture_options.h"

namespace qf {

// The jobs an option belongs to.
enum CaptureJobs : unsigned {
    VIDEO_JOB = 1u << static_cast<unsigned>(CaptureKind::VIDEO),
    AUDIO_JOB = 1u << static_cast<unsigned>(CaptureKind::AUDIO),
    PNG_JOB = 1u << static_cast<unsigned>(CaptureKind::PNG),
    FRAMES_JOB = 1u << static_cast<unsigned>(CaptureKind::FRAMES),
    SHEET_JOB = 1u << static_cast<unsigned>(CaptureKind::SHEET),
    CONTENT_JOB = 1u << static_cast<unsigned>(CaptureKind::CONTENT),
    PICTURE_JOBS = VIDEO_JOB | PNG_JOB,
    SOUND_JOBS = VIDEO_JOB | AUDIO_JOB,
    EVERY_CAPTURE_JOB = VIDEO_JOB | AUDIO_JOB | PNG_JOB,
    EVERY_JOB = EVERY_CAPTURE_JOB | FRAMES_JOB | SHEET_JOB | CONTENT_JOB,
};

enum class OptionGroup { STRETCH, OUTPUT, FRAMES };

// The long names that messages and help texts name, each written here once: the table
// declares its options with them and every text that names one says it through them.
inline constexpr char FROM_OPTION[] = "--from";
inline constexpr char TO_OPTION[] = "--to";
inline constexpr char FROM_POSITION_OPTION[] = "--from-position";
inline constexpr char TO_POSITION_OPTION[] = "--to-position";
inline constexpr char PART_OPTION[] = "--part";
inline constexpr char CRF_OPTION[] = "--crf";
inline constexpr char LOSSLESS_OPTION[] = "--lossless";
inline constexpr char PRESET_OPTION[] = "--preset";
inline constexpr char LOG_OPTION[] = "--log";
inline constexpr char CLOCK_OPTION[] = "--clock";
inline constexpr char PASSES_OPTION[] = "--passes";
inline constexpr char FOR_OPTION[] = "--for";
inline constexpr char SIZE_OPTION[] = "--size";
inline constexpr char FPS_OPTION[] = "--fps";
inline constexpr char STEREO_OPTION[] = "--stereo";
inline constexpr char LOUDNESS_OPTION[] = "--loudness";
inline constexpr char CHAPTERS_OPTION[] = "--chapters";
inline constexpr char METADATA_OPTION[] = "--metadata";

struct CaptureOption {
    const char* names;  // as CLI11 takes them: "--fps", "-q,--quiet"
    unsigned jobs;
    OptionGroup group;
    const char* value;        // the value's name in the help, "N"; nullptr for a switch
    int low = 0, high = 0;    // a whole number's range
    std::string defaultText;  // what the help and the manual page give as the default
    // One paragraph, wrapped by the help, a newline in it beginning a line of its own;
    // "{default}" stands for "default " and the default, which otherwise ends it in brackets.
    std::string help;
    // Reads the value into the options; false when it is not one this option takes. Switches
    // get an empty value.
    bool (*set)(const CaptureOption& option, std::string_view value, CaptureOptions& options);
    // What a bad value is told it should be ("a whole number K from 0 to 1000000"); nullptr
    // for the plain "bad value".
    const char* wants = nullptr;

    bool takenBy(CaptureKind kind) const { return jobs & (1u << static_cast<unsigned>(kind)); }
    // The long name, "--quiet".
    std::string_view longName() const;
};

const std::vector<CaptureOption>& captureOptionTable();

// x264's presets, fastest first.
const std::vector<std::string>& x264Presets();

}  // namespace qf
