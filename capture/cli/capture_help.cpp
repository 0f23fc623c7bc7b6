// The help of every job: what it makes, in its own words, and the options it takes.
#include <csignal>
#include <cstdio>
#include <string>

#include "capture/cli/capture_option_table.h"
#include "capture/cli/capture_options.h"
#include "capture/cli/capture_report.h"

namespace qf {

namespace {
constexpr std::size_t HELP_WIDTH = 78;
constexpr std::size_t HELP_INDENT = 22;  // where the help of each option begins
constexpr std::size_t NAME_GAP = 2;
constexpr std::string_view DEFAULT_MARK = "{default}";

// "-q, --quiet", "--fps N".
std::string optionLabel(const CaptureOption& option) {
    std::string label;
    for (char c : std::string_view(option.names))
        label += c == ',' ? std::string(", ") : std::string(1, c);
    if (option.value) label += std::string(" ") + option.value;
    return label;
}

// The label, then the help and its default, wrapped into the help's column.
void printOption(const CaptureOption& option, FILE* out) {
    std::string line = "  " + optionLabel(option);
    line.append(line.size() + NAME_GAP > HELP_INDENT ? NAME_GAP : HELP_INDENT - line.size(), ' ');
    std::string text = option.help;
    if (std::size_t mark = text.find(DEFAULT_MARK); mark != std::string::npos)
        text.replace(mark, DEFAULT_MARK.size(), "default " + option.defaultText);
    else if (!option.defaultText.empty())
        text += " (default " + option.defaultText + ")";
    bool lineHasWords = false;
    auto breakLine = [&] {
        std::fprintf(out, "%s\n", line.c_str());
        line.assign(HELP_INDENT, ' ');
        lineHasWords = false;
    };
    for (std::size_t start = 0; start < text.size();) {
        std::size_t space = text.find_first_of(" \n", start);
        if (space == std::string::npos) space = text.size();
        std::string word = text.substr(start, space - start);
        start = space + 1;
        if (lineHasWords && line.size() + 1 + word.size() > HELP_WIDTH) breakLine();
        line += (lineHasWords ? " " : "") + word;
        lineHasWords = true;
        if (space < text.size() && text[space] == '\n') breakLine();
    }
    std::fprintf(out, "%s\n", line.c_str());
}

bool takesOptionsOf(CaptureKind kind, OptionGroup group) {
    for (const CaptureOption& option : captureOptionTable())
        if (option.takenBy(kind) && option.group == group) return true;
    return false;
}

void printOptionGroup(CaptureKind kind, OptionGroup group, FILE* out) {
    for (const CaptureOption& option : captureOptionTable())
        if (option.takenBy(kind) && option.group == group) printOption(option, out);
}
}  // namespace

void printCaptureHelp(CaptureKind kind, const char* about, FILE* out) {
    std::fputs(about, out);
    if (takesOptionsOf(kind, OptionGroup::STRETCH)) {
        std::fprintf(out,
                     "the stretch (the show always runs from its start, so it looks the same;\n"
                     "the output begins at the first frame at or after the start):\n");
        printOptionGroup(kind, OptionGroup::STRETCH, out);
    }
    if (takesOptionsOf(kind, OptionGroup::OUTPUT) || takesOptionsOf(kind, OptionGroup::FRAMES)) {
        std::fprintf(out, "options:\n");
        printOptionGroup(kind, OptionGroup::OUTPUT, out);
        printOptionGroup(kind, OptionGroup::FRAMES, out);
    }
    std::fprintf(out,
                 "exit status: 0 done, %d failure, %d usage, %d+N ended by signal N (%d\n"
                 "Ctrl-C, %d SIGTERM, %d SIGHUP)\n",
                 FAILURE_STATUS, USAGE_STATUS, SIGNAL_STATUS_BASE, SIGNAL_STATUS_BASE + SIGINT,
                 SIGNAL_STATUS_BASE + SIGTERM, SIGNAL_STATUS_BASE + SIGHUP);
}

}  // namespace qf
