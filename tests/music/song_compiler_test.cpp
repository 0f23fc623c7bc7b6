// songc, the song compiler, run as the build runs it: a small song in, module files out; a
// slip in the source stops it with the line at fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/music/song_openmpt.h"
#include "tests/support/scratch_dir.h"

namespace qf {

namespace {

const std::string SONG_HEAD = R"(song "fixture"
speed 4
tempo 130
channels 3
panning -64 64 0
order 1 0
instrument 1 "sine pad"
  file PAD.SMP
  volume 50
  synth tone
  rate 16744
  cycle 64
  wave triangle
  loop-cycles 2
  voices 0
  voice-gains 1
  cutoff 4
  slope 2
  attack-cycles 1
  attack-cutoff 4
  fade-in 0.001
  peak 0.8
end
instrument 2 "empty slot"
end
)";

const std::string SONG_PATTERNS = R"(pattern 0 "first"
columns 2 0
00 | C#4 01 40 H44 | ... .. .. ...
17 | ^^^ .. .. ... | B-7 01 .. D0F   # comments may follow a row
end
pattern 1
columns 1
63 | ... .. 12 ...
end
)";

struct CompileRun {
    int status;
    std::string errors;
};

// This test's own files, removed when its process ends.
std::string tempPath(const std::string& name) {
    static const ScratchDir scratch;
    return (scratch / name).string();
}

CompileRun compile(const std::string& source) {
    std::string in = tempPath("song.txt");
    std::ofstream(in) << source;
    std::string command = std::string(QF_BINARY_DIR "/songc ") + in + " " + tempPath("image.bin") +
                          " " + tempPath("song.s3m") + " 2>" + tempPath("errors.txt") +
                          " >/dev/null";
    int status = std::system(command.c_str());
    std::ifstream err(tempPath("errors.txt"));
    std::string errors((std::istreambuf_iterator<char>(err)), {});
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, errors};
}

int cell(openmpt_module* mod, int pattern, int row, int channel, int what) {
    return openmpt_module_get_pattern_row_channel_command(mod, pattern, row, channel, what);
}

}  // namespace

TEST(SongCompiler, WritesTheCellsAsWritten) {
    ASSERT_EQ(compile(SONG_HEAD + SONG_PATTERNS).status, 0);
    OpenmptModule mod = openS3m(readFileBytes(tempPath("song.s3m").c_str()));
    ASSERT_TRUE(mod);
    EXPECT_EQ(openmpt_module_get_num_orders(mod.get()), 2);
    EXPECT_EQ(openmpt_module_get_order_pattern(mod.get(), 0), 1);
    EXPECT_EQ(openmpt_module_get_num_channels(mod.get()), 3);
    EXPECT_EQ(openmpt_module_get_current_speed(mod.get()), 4);
    EXPECT_EQ(openmpt_module_get_current_tempo(mod.get()), 130);
    EXPECT_EQ(sampleName(mod.get(), 1), "empty slot");

    constexpr int NOTE = OPENMPT_MODULE_COMMAND_NOTE,
                  INSTRUMENT = OPENMPT_MODULE_COMMAND_INSTRUMENT,
                  VOLUME = OPENMPT_MODULE_COMMAND_VOLUME,
                  PARAMETER = OPENMPT_MODULE_COMMAND_PARAMETER;
    constexpr int C_SHARP_4 = 62, B_7 = 61 + 3 * 12 + 11, NOTE_CUT = 254;
    struct Expected {
        int pattern, row, channel, what, value;
    };
    const Expected expected[] = {
        {0, 0, 2, NOTE, C_SHARP_4},  {0, 0, 2, INSTRUMENT, 1},   {0, 0, 2, VOLUME, 40},
        {0, 0, 2, PARAMETER, 0x44},  {0, 17, 2, NOTE, NOTE_CUT}, {0, 17, 0, NOTE, B_7},
        {0, 17, 0, PARAMETER, 0x0F}, {1, 63, 1, VOLUME, 12},     {0, 1, 2, NOTE, 0},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(cell(mod.get(), e.pattern, e.row, e.channel, e.what), e.value)
            << "pattern " << e.pattern << " row " << e.row << " channel " << e.channel;
}

TEST(SongCompiler, StopsAtTheLineAtFault) {
    struct Case {
        const char* what;
        std::string source;
        int line;
    };
    auto withRow = [](const std::string& row) {
        return SONG_HEAD + "pattern 0\ncolumns 0 1\n" + row + "\nend\npattern 1\nend\n";
    };
    auto replaced = [](const std::string& from, const std::string& to) {
        std::string s = SONG_HEAD + SONG_PATTERNS;
        return s.replace(s.find(from), from.size(), to);
    };
    const Case cases[] = {
        {"a note past B", withRow("00 | H-4 01 .. ... | ... .. .. ..."), 28},
        {"an undefined instrument", withRow("00 | C-4 03 .. ... | ... .. .. ..."), 28},
        {"volume over 64", withRow("00 | C-4 01 65 ... | ... .. .. ..."), 28},
        {"a lower-case effect", withRow("00 | C-4 01 .. h44 | ... .. .. ..."), 28},
        {"a missing cell", withRow("00 | C-4 01 .. ..."), 28},
        {"rows out of order",
         withRow("05 | C-4 01 .. ... | ... .. .. ...\n04 | ... .. .. ... | ... .. .. ..."), 29},
        {"a channel past the last", replaced("columns 1", "columns 3"), 32},
        {"an unknown synthesis parameter", replaced("  peak 0.8", "  peak 0.8\n  resonance 2"), 7},
        {"a synthesis parameter left out", replaced("  slope 2\n", ""), 7},
        {"an unterminated instrument", SONG_HEAD.substr(0, SONG_HEAD.rfind("end")), 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompileRun run = compile(c.source);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find("song.txt:" + std::to_string(c.line) + ":"), std::string::npos)
            << run.errors;
    }
    CompileRun undefined = compile(replaced("order 1 0", "order 1 0 2"));
    EXPECT_EQ(undefined.status, 1);
    EXPECT_NE(undefined.errors.find("pattern 2"), std::string::npos) << undefined.errors;
}

}  // namespace qf
