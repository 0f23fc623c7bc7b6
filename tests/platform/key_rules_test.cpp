// The key rules every platform shares: what counts as a key waiting, what toggles fullscreen.
#include "platform/common/key_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace qf {
namespace {

struct KeyCase {
    const char* name;
    KeyPress press;
    bool keyWaiting;
    bool fullscreen;
};

KeyPress key(KeyKind kind, int functionNumber = 0) { return {kind, functionNumber}; }
KeyPress withAlt(KeyPress press) {
    press.altHeld = true;
    return press;
}
KeyPress repeated(KeyPress press) {
    press.repeat = true;
    return press;
}
KeyPress heldAtFocus(KeyPress press) {
    press.heldAtFocus = true;
    return press;
}

const KeyCase KEY_CASES[] = {
    {"printable", key(KeyKind::PRINTABLE), true, false},
    {"enter", key(KeyKind::ENTER), true, false},
    {"escape", key(KeyKind::ESCAPE), true, false},
    {"backspace", key(KeyKind::BACKSPACE), true, false},
    {"tab", key(KeyKind::TAB), true, false},
    {"f1", key(KeyKind::FUNCTION, 1), true, false},
    {"f12", key(KeyKind::FUNCTION, 12), true, false},
    {"arrow", key(KeyKind::ARROW), true, false},
    {"editing", key(KeyKind::EDITING), true, false},
    {"modifier alone", key(KeyKind::MODIFIER), false, false},
    {"lock", key(KeyKind::LOCK), false, false},
    {"gui", key(KeyKind::GUI), false, false},
    {"media", key(KeyKind::MEDIA), false, false},
    {"other", key(KeyKind::OTHER), false, false},
    {"alt+letter", withAlt(key(KeyKind::PRINTABLE)), true, false},
    {"alt+f4", withAlt(key(KeyKind::FUNCTION, 4)), true, false},
    {"alt+tab", withAlt(key(KeyKind::TAB)), false, false},
    {"alt+enter", withAlt(key(KeyKind::ENTER)), false, true},
    {"f11", key(KeyKind::FUNCTION, 11), false, true},
    {"alt+f11", withAlt(key(KeyKind::FUNCTION, 11)), false, true},
    {"repeat of a letter", repeated(key(KeyKind::PRINTABLE)), false, false},
    {"repeat of escape", repeated(key(KeyKind::ESCAPE)), false, false},
    {"repeat of f11", repeated(key(KeyKind::FUNCTION, 11)), false, false},
    {"repeat of alt+enter", repeated(withAlt(key(KeyKind::ENTER))), false, false},
    {"letter held at focus", heldAtFocus(key(KeyKind::PRINTABLE)), false, false},
    {"enter held at focus", heldAtFocus(key(KeyKind::ENTER)), false, false},
    {"alt+enter held at focus", heldAtFocus(withAlt(key(KeyKind::ENTER))), false, false},
};

class KeyRules : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyRules, AnswersBothQuestions) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(countsAsKeyWaiting(c.press), c.keyWaiting);
    EXPECT_EQ(togglesFullscreen(c.press), c.fullscreen);
}

std::string caseName(const testing::TestParamInfo<KeyCase>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; p++) {
        bool alnum = (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9');
        name += alnum ? *p : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Presses, KeyRules, testing::ValuesIn(KEY_CASES), caseName);

}  // namespace
}  // namespace qf
