// The switches of the real-time platform: how the window starts, and the two answers that end
// the program before anything opens. The show reads its own two switches and ignores these,
// as it ignores every argument it does not know.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PROGRAM_VERSION.h"
#include "base/platform.h"
#include "platform/sdl/sdl_platform.h"

namespace qf {

SdlOptions sdlOptions;

namespace {
// Whether monitor N exists is known once the display is open, which then says how many there
// are (sdl_window.cpp); any number an int holds is taken until then.
constexpr long MAX_MONITOR = INT_MAX;
constexpr const char* USAGE =
    "usage: quarterframe [-nosound] [-stereo] [-fullscreen | -window] [-display N]\n"
    "                    [-loop] [-part N]\n"
    "       quarterframe -h | --help | -help | --version\n"
    "\n"
    "A real-time audiovisual demo: it precalculates its pictures, then shows eight parts on\n"
    "a 320x200 screen of 256 colours while its own tracker song plays. It runs by itself for\n"
    "about 2 min 43 s with music, about 2 min 56 s with -nosound.\n"
    "\n"
    "switches:\n"
    "  -nosound     no music: silent, timed by the system clock\n"
    "  -stereo      the music in stereo (mono by default)\n"
    "  -fullscreen  start on the desktop's full screen\n"
    "  -window      start in a window (the default)\n"
    "  -display N   the window and the full screen on monitor N (from 1)\n"
    "  -loop        at the end start again, for party and kiosk screens; a key still ends it\n"
    "  -part N      start at part N (1..8) or at the part named cloud, title, inverted-box,\n"
    "               shadow-torus, crossed-planes, lit-torus, table or greetings\n"
    "Every other argument is ignored.\n"
    "\n"
    "keys:\n"
    "  Alt+Enter, F11  switch between the window and the full screen\n"
    "  Esc             end the show; so does any letter, digit, Enter, Space, Backspace,\n"
    "                  Tab, function, arrow or editing key, and closing the window\n"
    "  Print Screen    save the picture, 1280x960, as a PNG in the pictures folder\n"
    "                  (XDG_PICTURES_DIR, else ~/Pictures, else the current folder)\n"
    "  Shift, Ctrl, Alt, Super, the lock keys and the media keys pressed alone do nothing.\n";

bool equals(const char* argument, const char* word) {
    return argument && std::strcmp(argument, word) == 0;
}

// "-display N": a monitor number from 1, in digits only. Anything else is said and ignored.
int readMonitorNumber(const char* argument) {
    char* end = nullptr;
    long number = argument && std::isdigit(static_cast<unsigned char>(*argument))
                      ? std::strtol(argument, &end, 10)
                      : 0;
    if (number >= 1 && number <= MAX_MONITOR && end && *end == '\0')
        return static_cast<int>(number);
    platformErrorWrite(std::string("quarterframe: -display wants a monitor number from 1, not '") +
                       (argument ? argument : "") + "'; using the default monitor\n");
    return 0;
}
}  // namespace

void readSdlOptions(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (equals(argv[i], "-fullscreen")) sdlOptions.fullscreen = true;
        if (equals(argv[i], "-window")) sdlOptions.fullscreen = false;
        if (equals(argv[i], "-display")) sdlOptions.display = readMonitorNumber(argv[i + 1]);
    }
}

bool answerInformationSwitch(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (equals(argv[i], "-h") || equals(argv[i], "--help") || equals(argv[i], "-help")) {
            platformConsoleWrite(USAGE);
            return true;
        }
        if (equals(argv[i], "--version")) {
            platformConsoleWrite(std::string("quarterframe ") + PROGRAM_VERSION + "\n");
            return true;
        }
    }
    return false;
}

}  // namespace qf
