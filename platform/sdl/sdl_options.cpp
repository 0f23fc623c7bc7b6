// The switches of the real-time platform: how the window starts, and the two answers that end
// the program before anything opens. The show reads its own switches and ignores these, as it
// ignores every argument it does not know; an argument that nearly spells a switch is still
// ignored, but said, since "--nosound" playing music is a surprise.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "PROGRAM_VERSION.h"
#include "base/platform.h"
#include "platform/sdl/sdl_platform.h"

namespace qf {

SdlOptions sdlOptions;

namespace {
constexpr long MAX_MONITOR = 64;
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
    "  Print Screen    save the picture, 1600x1200, as a PNG in the pictures folder\n"
    "                  (XDG_PICTURES_DIR, else ~/Pictures, else the current folder)\n"
    "  Shift, Ctrl, Alt, Super, the lock keys and the media keys pressed alone do nothing.\n";

bool equals(const char* argument, const char* word) {
    return argument && std::strcmp(argument, word) == 0;
}

// Every switch of the command line, the show's own among them: this platform sees the whole
// line first, so it is the one that can say which argument meant which switch.
struct Switch {
    const char* name;
    const char* value;  // what follows it, as the usage writes it; nullptr: nothing
};
constexpr Switch SWITCHES[] = {
    {"-nosound", nullptr}, {"-stereo", nullptr}, {"-fullscreen", nullptr}, {"-window", nullptr},
    {"-display", "N"},     {"-loop", nullptr},   {"-part", "N"},           {"-h", nullptr},
    {"--help", nullptr},   {"-help", nullptr},   {"--version", nullptr},
};
// Names at least this long also match with one slip (withinOneSlip).
constexpr std::size_t TYPO_MIN_LENGTH = 4;

// The word an argument spells: without its leading dashes or slashes and anything from '=',
// in lower case. "--Part=7" and "/part" spell "part".
std::string spelledWord(std::string_view argument) {
    std::size_t start = argument.find_first_not_of("-/");
    if (start == std::string_view::npos) return "";
    std::string word(argument.substr(start, argument.find('=', start) - start));
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

// Whether a becomes b by one slip of the fingers at most: a character changed, added or
// removed, or two neighbours swapped.
bool withinOneSlip(std::string_view a, std::string_view b) {
    if (a.size() > b.size()) std::swap(a, b);
    if (b.size() - a.size() > 1) return false;
    std::size_t i = std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin();
    if (i == a.size()) return true;
    if (a.size() < b.size()) return a.substr(i) == b.substr(i + 1);
    bool swapped = i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i];
    return a.substr(i + (swapped ? 2 : 1)) == b.substr(i + (swapped ? 2 : 1));
}

const Switch* switchNamed(const char* argument) {
    for (const Switch& s : SWITCHES)
        if (equals(argument, s.name)) return &s;
    return nullptr;
}

// The switch an argument that is none most likely meant, if any.
const Switch* switchMeant(const char* argument) {
    std::string word = spelledWord(argument);
    if (word.empty()) return nullptr;
    for (const Switch& s : SWITCHES)
        if (spelledWord(s.name) == word) return &s;
    for (const Switch& s : SWITCHES) {
        std::string name = spelledWord(s.name);
        if (name.size() >= TYPO_MIN_LENGTH && withinOneSlip(word, name)) return &s;
    }
    return nullptr;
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

std::string ignoredArgumentNotes(int argc, char** argv) {
    std::string notes;
    for (int i = 1; i < argc; i++) {
        if (!argv[i]) continue;
        if (const Switch* exact = switchNamed(argv[i])) {
            if (exact->value) i++;  // its value is no switch of its own
            continue;
        }
        const Switch* meant = switchMeant(argv[i]);
        if (!meant) continue;
        notes += std::string("quarterframe: ignored '") + argv[i] + "': the switch is " +
                 meant->name + (meant->value ? std::string(" ") + meant->value : "") + "\n";
    }
    return notes;
}

void readSdlOptions(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (equals(argv[i], "-fullscreen")) sdlOptions.fullscreen = true;
        if (equals(argv[i], "-window")) sdlOptions.fullscreen = false;
        if (equals(argv[i], "-display")) sdlOptions.display = readMonitorNumber(argv[i + 1]);
    }
    std::string notes = ignoredArgumentNotes(argc, argv);
    if (!notes.empty()) platformErrorWrite(notes);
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
