// The arguments the show ignores but that nearly spell one of its switches, and the one line
// each gives on the error stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/sdl_platform.h"

namespace qf {
namespace {

std::string notesFor(std::vector<std::string> args) {
    args.insert(args.begin(), "quarterframe");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return ignoredArgumentNotes(static_cast<int>(argv.size()), argv.data());
}

TEST(SdlOptions, AnArgumentThatNearlySpellsASwitchIsNamedWithIt) {
    struct Case {
        std::vector<std::string> args;
        const char* notes;
    } cases[] = {
        // The switches as they are, and their values, say nothing.
        {{}, ""},
        {{"-nosound", "-stereo", "-fullscreen", "-window", "-loop"}, ""},
        {{"-part", "7", "-display", "2"}, ""},
        {{"-part", "--loop"}, ""},  // the value of -part, however it reads: -part says why
        // Arguments that spell no switch are ignored without a word.
        {{"show.mp4", "7", "-", "--", "-x", "-partial"}, ""},
        // Dashes, case, slashes and '=' values.
        {{"--nosound"}, "quarterframe: ignored '--nosound': the switch is -nosound\n"},
        {{"-NoSound"}, "quarterframe: ignored '-NoSound': the switch is -nosound\n"},
        {{"/nosound"}, "quarterframe: ignored '/nosound': the switch is -nosound\n"},
        {{"--part=7"}, "quarterframe: ignored '--part=7': the switch is -part N\n"},
        {{"-part=7"}, "quarterframe: ignored '-part=7': the switch is -part N\n"},
        {{"--display=2"}, "quarterframe: ignored '--display=2': the switch is -display N\n"},
        {{"-version"}, "quarterframe: ignored '-version': the switch is --version\n"},
        {{"--HELP"}, "quarterframe: ignored '--HELP': the switch is --help\n"},
        // One letter wrong, missing or extra, or two swapped, in names long enough to tell.
        {{"-fulscreen"}, "quarterframe: ignored '-fulscreen': the switch is -fullscreen\n"},
        {{"-nosoumd"}, "quarterframe: ignored '-nosoumd': the switch is -nosound\n"},
        {{"-loops"}, "quarterframe: ignored '-loops': the switch is -loop\n"},
        {{"-sterep"}, "quarterframe: ignored '-sterep': the switch is -stereo\n"},
        {{"-nosuond"}, "quarterframe: ignored '-nosuond': the switch is -nosound\n"},
        {{"-lopo"}, "quarterframe: ignored '-lopo': the switch is -loop\n"},
        {{"-nosuodn", "-lp", "-wnidwo"}, ""},  // more than one slip, or too short to tell
        // One line each, in order, between switches that say nothing.
        {{"--stereo", "-loop", "--window"},
         "quarterframe: ignored '--stereo': the switch is -stereo\n"
         "quarterframe: ignored '--window': the switch is -window\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(notesFor(c.args), c.notes) << ::testing::PrintToString(c.args);
}

}  // namespace
}  // namespace qf
