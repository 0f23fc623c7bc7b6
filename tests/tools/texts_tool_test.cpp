// The texts tool: good texts become escaped literals, texts that do not fit are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "tests/support/scratch_dir.h"

namespace qf {

namespace {

const std::string TOOL = std::string(QF_BINARY_DIR) + "/texts2cpp";

const char* GOOD =
    "# a comment\n"
    "credit: ABCDEFG\ncredit: HIJKL\n"
    "group: SDL\ngroup: GROUP-TWO\ngroup: G3X\ngroup: G4X\ngroup: G5X\ngroup: TEN_CHARS!\n"
    "person: P%1P\nperson: PERSON2\nperson: P3PP\nperson: P4PP\nperson: P5PP\nperson: "
    "\"ELEVEN\\\"\"\n"
    "event: AT TESTJAMS 99\n"
    "place: SOMEWHERE, NOWAY!\n";

// Runs the tool on the texts and returns its exit status, or -1 when it did not exit normally, so
// that a crash is not taken for the status 1 of a refusal.
int runTool(const std::string& texts, std::string* output = nullptr) {
    static const ScratchDir scratch;
    std::string in = scratch / "texts.txt", out = scratch / "texts.cpp";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the tool starts.
    std::ofstream(in) << texts;
    // The calls share one directory; without this, a refused text could leave an earlier call's
    // output to be read as its own.
    std::remove(out.c_str());
    int status = std::system((TOOL + " " + in + " " + out + " 2>/dev/null").c_str());
    if (output) {
        std::stringstream s;
        s << std::ifstream(out).rdbuf();
        *output = s.str();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Changes the first match in a copy of GOOD; `from` must occur there, since replace throws
// out_of_range when find gives npos.
std::string replaced(const std::string& from, const std::string& to) {
    std::string t = GOOD;
    t.replace(t.find(from), from.size(), to);
    return t;
}

TEST(TextsTool, GoodTextsBecomeEscapedLiterals) {
    std::string cpp;
    ASSERT_EQ(runTool(GOOD, &cpp), 0);
    EXPECT_NE(cpp.find("\"ABCDEFG\", \"HIJKL\""), std::string::npos);
    EXPECT_NE(cpp.find("\"P%1P\""), std::string::npos);
    // The name holds three quotes and one backslash, and each of these four characters gains a
    // backslash in the literal.
    EXPECT_NE(cpp.find(R"("\"ELEVEN\\\"\"")"), std::string::npos) << cpp;
}

TEST(TextsTool, RejectsTextsThatDoNotFit) {
    struct {
        const char* from;
        const char* to;
    } cases[] = {
        {"credit: ABCDEFG", "credit: ABCDEF"},        // 6 letters
        {"credit: HIJKL", "credit: HIJ1L"},           // a digit in a name
        {"group: SDL", "group: SD"},                  // too short
        {"group: SDL\n", ""},                         // five groups
        {"person: PERSON2", "person: PERSONTWELVE"},  // 12 characters
        {"person: P3PP", "person: p3pp"},             // lower case is not in the font
        {"person: P4PP", "person: P4`P"},             // 96 is past the font
        {"event: AT TESTJAMS 99", "event: IN TESTJAMS 99"},
        {"place: SOMEWHERE, NOWAY!", "place: SOMEWHERE, NOWAY"},
        {"place: SOMEWHERE, NOWAY!", "place: SOMEWHERE, NOWAY! "},
        {"# a comment", "greeting: HELLO"},
    };
    // Each case alters one spot of the text that passes above, so the refusal can be laid to that
    // change.
    for (auto c : cases) EXPECT_EQ(runTool(replaced(c.from, c.to)), 1) << c.to;
}

}  // namespace

}  // namespace qf
