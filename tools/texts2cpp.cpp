// texts2cpp: checks the show's own texts (data/texts.txt) and turns them into the ShowTexts
// record of scenes/show_texts.h. A text the font cannot show, or one that would not fit its
// place on the screen, stops the build here rather than showing up wrong.
// usage: texts2cpp INPUT.txt OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "scenes/show_texts.h"

namespace qf {

namespace {

// Both bounds are inclusive. Lowercase letters start at 97 and so fall outside.
constexpr char FIRST_FONT_CHARACTER = 32;  // space
constexpr char LAST_FONT_CHARACTER = 95;   // '_'

// What one key demands. The count is exact rather than an upper limit, and both lengths are
// inclusive.
struct Rule {
    int count;      // lines with this key
    int minLength;  // per line, in characters
    int maxLength;
    bool lettersOnly;
    const char* prefix;
    const char* what;
};

// credit: the two names the show is signed with; event and place close the greetings.
constexpr int CREDIT_LENGTHS[2] = {FIRST_CREDIT_LENGTH, SECOND_CREDIT_LENGTH};
// The keys here are also the ones the reader in main accepts. A new key needs a matching place in
// the output format at the end of main as well.
const std::map<std::string, Rule> RULES = {
    {"credit", {2, SECOND_CREDIT_LENGTH, FIRST_CREDIT_LENGTH, true, "", "credit name"}},
    {"group",
     {GREETED_NAMES, GROUP_NAME_MIN_LENGTH, GROUP_NAME_MAX_LENGTH, false, "", "group name"}},
    {"person",
     {GREETED_NAMES, PERSON_NAME_MIN_LENGTH, PERSON_NAME_MAX_LENGTH, false, "", "person name"}},
    {"event", {1, EVENT_LINE_LENGTH, EVENT_LINE_LENGTH, false, "AT ", "event line"}},
    {"place", {1, PLACE_LINE_LENGTH, PLACE_LINE_LENGTH, false, "", "place line"}},
};

struct Line {
    int number;
    std::string text;
};

std::string inputName;
// Set by fail() and never cleared. It is tested once, after all the checks, so one run reports
// every fault found.
bool failed = false;

void fail(int line, const std::string& why) {
    std::fprintf(stderr, "%s:%d: %s\n", inputName.c_str(), line, why.c_str());
    failed = true;
}

// A nonzero wantLength demands exactly that length and overrides the rule's range; 0 selects the
// range. The checks are independent, so one text can draw several messages.
void checkText(const Rule& rule, const Line& line, int wantLength) {
    const std::string& t = line.text;
    int length = static_cast<int>(t.size());
    bool lengthOk =
        wantLength ? length == wantLength : length >= rule.minLength && length <= rule.maxLength;
    if (!lengthOk) {
        std::string allowed =
            wantLength ? std::to_string(wantLength)
            : rule.minLength == rule.maxLength
                ? std::to_string(rule.minLength)
                : std::to_string(rule.minLength) + " to " + std::to_string(rule.maxLength);
        fail(line.number, std::string(rule.what) + " \"" + t + "\" has " + std::to_string(length) +
                              " characters, " + allowed + " wanted");
    }
    // Bytes above 127 are refused whether char is signed or not: they compare either below 32 or
    // above 95. One message per text is enough, hence the break.
    for (char c : t)
        if (c < FIRST_FONT_CHARACTER || c > LAST_FONT_CHARACTER) {
            fail(line.number, std::string(rule.what) + " \"" + t +
                                  "\": the font has capitals, digits, space and punctuation only");
            break;
        }
    if (!t.empty() && (t.front() == ' ' || t.back() == ' '))
        fail(line.number, std::string(rule.what) + " \"" + t + "\" begins or ends with a space");
    // An empty prefix compares zero characters and passes. A text shorter than its prefix fails:
    // "AT" against "AT " is unequal.
    if (t.compare(0, std::string(rule.prefix).size(), rule.prefix) != 0)
        fail(line.number,
             std::string(rule.what) + " \"" + t + "\" must begin with \"" + rule.prefix + "\"");
    // Stricter than the font check, since digits, spaces and punctuation are refused here too.
    if (rule.lettersOnly)
        for (char c : t)
            if (c < 'A' || c > 'Z') {
                fail(line.number, std::string(rule.what) + " \"" + t + "\" must be letters only");
                break;
            }
}

// Quote and backslash both lie in the font's range, so they can reach this point and need
// escaping: A"B becomes "A\"B". Control characters need no care because checkText has already
// refused them.
std::string literal(const std::string& t) {
    std::string out = "\"";
    for (char c : t) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

}  // namespace qf

// Lines are first collected by key, then checked against RULES, and the output is opened only once
// nothing has failed.
int main(int argc, char** argv) {
    using namespace qf;
    if (argc != 3) {
        std::fprintf(stderr, "usage: texts2cpp INPUT.txt OUTPUT.cpp\n");
        return 2;
    }
    inputName = argv[1];
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "texts2cpp: cannot read %s\n", argv[1]);
        return 1;
    }

    std::map<std::string, std::vector<Line>> texts;
    std::string raw;
    for (int number = 1; std::getline(in, raw); number++) {
        // A file with CRLF line ends can leave a '\r' here, which would count as a character and
        // fail the font check.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // '#' starts a comment only in the first column; later in a line it is part of the text.
        if (raw.empty() || raw[0] == '#') continue;
        // Only the first colon separates, so "group: A:B" gives the text "A:B". Without a colon,
        // substr takes the whole line as key and the test below rejects it.
        std::size_t colon = raw.find(':');
        std::string key = raw.substr(0, colon);
        if (colon == std::string::npos || !RULES.count(key)) {
            fail(number, "expected one of credit:, group:, person:, event:, place:");
            continue;
        }
        // Spaces after the colon are dropped, but trailing ones stay and are reported by
        // checkText. A key with nothing after it yields an empty text.
        std::size_t start = raw.find_first_not_of(' ', colon + 1);
        texts[key].push_back({number, start == std::string::npos ? "" : raw.substr(start)});
    }

    for (const auto& [key, rule] : RULES) {
        // operator[] adds an empty list for a key that never appeared, so it is reported as 0
        // lines.
        const std::vector<Line>& lines = texts[key];
        if (static_cast<int>(lines.size()) != rule.count) {
            fail(0, std::to_string(lines.size()) + " " + key + ": lines, " +
                        std::to_string(rule.count) + " wanted");
            // Skipping the texts on a wrong count also keeps i within the two entries of
            // CREDIT_LENGTHS.
            continue;
        }
        for (std::size_t i = 0; i < lines.size(); i++) {
            checkText(rule, lines[i], key == "credit" ? CREDIT_LENGTHS[i] : 0);
        }
    }
    // Stopping here leaves an earlier output file untouched, and guarantees that the fixed indexes
    // [0] and [1] used below exist.
    if (failed) return 1;

    FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "texts2cpp: cannot write %s\n", argv[2]);
        return 1;
    }
    auto list = [&](const char* key) {
        std::string s;
        for (const Line& l : texts[key]) s += (s.empty() ? "" : ", ") + literal(l.text);
        return s;
    };
    // The initializer is positional, so this order must match the members of ShowTexts. Texts are
    // passed as arguments, never as part of the format, so a '%' in one is harmless.
    std::fprintf(out,
                 "// Generated by texts2cpp from data/texts.txt. Edit that file, not this one.\n"
                 "#include \"scenes/show_texts.h\"\n\n"
                 "namespace qf {\n"
                 "const ShowTexts SHOW_TEXTS = {\n"
                 "    %s, %s,\n    {%s},\n    {%s},\n    %s,\n    %s,\n};\n"
                 "}  // namespace qf\n",
                 literal(texts["credit"][0].text).c_str(), literal(texts["credit"][1].text).c_str(),
                 list("group").c_str(), list("person").c_str(),
                 literal(texts["event"][0].text).c_str(), literal(texts["place"][0].text).c_str());
    // fclose writes out what is still buffered, so a failure at that point also gives a failing
    // exit status.
    return std::fclose(out) ? 1 : 0;
}
