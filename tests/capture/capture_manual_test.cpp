// The installed manual page against the option table: the page names exactly the options that
// each job's --help names, with the same defaults.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "capture/cli/capture_option_table.h"
#include "capture/cli/capture_options.h"

namespace qf {

namespace {

// Reads the built page from the binary directory. When the file can't be opened the loop reads
// nothing and the result is empty, which NamesWhatEachJobsHelpNames checks first, so a missing
// page is told apart from a wrong one.
std::vector<std::string> manualLines() {
    std::ifstream in(QF_BINARY_DIR "/man/quarterframe-capture.1");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A roff line as it reads: no macro, no font changes, no quotes, plain hyphens.
std::string plain(std::string line) {
    // The hyphen step matters to longOptionsIn, which looks for two plain hyphens: "\-\-fps"
    // doesn't match there until it reads "--fps".
    line = std::regex_replace(line, std::regex(R"(^\.[A-Z]+ ?)"), "");
    line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    line = std::regex_replace(line, std::regex(R"(")"), "");
    return line;
}

// A name ends on a letter, so punctuation and values after it stay out: "--size=640x480" gives
// "--size". A name mentioned twice is held once.
std::set<std::string> longOptionsIn(const std::string& text) {
    std::set<std::string> names;
    std::regex option(R"(--[a-z][a-z-]*[a-z])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        names.insert(it->str());
    return names;
}

// The options a job's paragraph under JOBS lists.
std::set<std::string> manualJobOptions(const std::vector<std::string>& lines, const char* job) {
    std::string paragraph;
    bool in = false;
    for (const std::string& line : lines) {
        // The space after the name keeps a job from matching a longer word that begins with it.
        // The paragraph runs from here to the next .TP line.
        if (line.rfind(std::string(".BI ") + job + " ", 0) == 0)
            in = true;
        else if (in && line == ".TP")
            break;
        else if (in)
            paragraph += plain(line) + " ";
    }
    // Names in the prose before "Options:" don't count. Without that word the set is empty and
    // can't equal the job's help.
    std::size_t options = paragraph.find("Options:");
    return options == std::string::npos ? std::set<std::string>{}
                                        : longOptionsIn(paragraph.substr(options));
}

// The OPTIONS section: each entry's text by the long names in its tag.
std::map<std::string, std::string> manualEntries(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> entries;
    bool section = false;
    std::vector<std::string> current;
    for (std::size_t i = 0; i < lines.size(); i++) {
        const std::string& line = lines[i];
        if (line.rfind(".SH", 0) == 0) {
            section = line == ".SH OPTIONS";
            current.clear();
        } else if (section && line == ".TP" && i + 1 < lines.size()) {
            // The tag line is consumed here, so it doesn't end up in the entry's text. A tag with
            // two long names gives both the same text.
            std::set<std::string> names = longOptionsIn(plain(lines[++i]));
            current.assign(names.begin(), names.end());
        } else if (section && line == ".PP") {
            current.clear();
        } else if (section) {
            // Lines are joined with a space, so a "default 70" broken over two lines is still
            // found.
            for (const std::string& name : current) entries[name] += plain(line) + " ";
        }
    }
    return entries;
}

std::set<std::string> helpOptions(CaptureKind kind) {
    char* text = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    printCaptureHelp(kind, "", out);
    // Closing the stream brings text and size up to date, so it comes before they are read; the
    // buffer is then ours to free.
    std::fclose(out);
    std::istringstream help(std::string(text, size));
    std::free(text);
    std::set<std::string> names;
    // Matches an option's own line, two spaces in, with an optional short form such as "-q, ".
    // Names inside deeper-indented text are passed over.
    std::regex entry(R"(^  (-[a-z], )?(--[a-z-]+))");
    std::smatch m;
    for (std::string line; std::getline(help, line);)
        if (std::regex_search(line, m, entry)) names.insert(m[2]);
    return names;
}

TEST(CaptureManual, NamesWhatEachJobsHelpNames) {
    std::vector<std::string> lines = manualLines();
    ASSERT_FALSE(lines.empty()) << "no manual page in " QF_BINARY_DIR "/man";
    struct Job {
        CaptureKind kind;
        const char* name;
    } jobs[] = {{CaptureKind::VIDEO, "video"},
                {CaptureKind::AUDIO, "audio"},
                {CaptureKind::PNG, "png"},
                {CaptureKind::FRAMES, "frames"}};
    for (const Job& job : jobs) {
        std::set<std::string> help = helpOptions(job.kind);
        // Two empty sets would compare equal, so the help must name something first.
        EXPECT_FALSE(help.empty()) << job.name;
        EXPECT_EQ(manualJobOptions(lines, job.name), help) << job.name;
    }
}

TEST(CaptureManual, DescribesEveryOptionWithItsDefault) {
    std::map<std::string, std::string> entries = manualEntries(manualLines());
    entries.erase("--help");
    entries.erase("--version");
    std::set<std::string> described, declared;
    for (const auto& [name, text] : entries) described.insert(name);
    for (const CaptureOption& option : captureOptionTable()) {
        std::string name(option.longName());
        declared.insert(name);
        // The count() guard skips an option the page lacks; the comparison of names at the end
        // reports it.
        if (!option.defaultText.empty() && entries.count(name)) {
            EXPECT_NE(entries[name].find("default " + option.defaultText), std::string::npos)
                << name << " in the manual: " << entries[name];
        }
    }
    EXPECT_EQ(described, declared);
}

}  // namespace

}  // namespace qf
