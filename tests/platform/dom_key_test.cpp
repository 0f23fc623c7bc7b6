// The page's keys in the key rules' terms: DOM KeyboardEvent.code, whatever the layout.
#include "platform/web/dom_key.h"

#include <gtest/gtest.h>

namespace qf {
namespace {

struct DomCase {
    const char* code;
    KeyKind kind;
    int functionNumber;
};

TEST(DomKey, CodesMapOntoTheirKinds) {
    const DomCase cases[] = {
        {"KeyA", KeyKind::PRINTABLE, 0},
        {"Digit7", KeyKind::PRINTABLE, 0},
        {"Space", KeyKind::PRINTABLE, 0},
        {"Slash", KeyKind::PRINTABLE, 0},
        {"Numpad5", KeyKind::PRINTABLE, 0},
        {"NumpadAdd", KeyKind::PRINTABLE, 0},
        {"IntlBackslash", KeyKind::PRINTABLE, 0},
        {"Enter", KeyKind::ENTER, 0},
        {"NumpadEnter", KeyKind::ENTER, 0},
        {"Escape", KeyKind::ESCAPE, 0},
        {"Backspace", KeyKind::BACKSPACE, 0},
        {"Tab", KeyKind::TAB, 0},
        {"F1", KeyKind::FUNCTION, 1},
        {"F11", KeyKind::FUNCTION, 11},
        {"F24", KeyKind::FUNCTION, 24},
        {"F25", KeyKind::OTHER, 0},
        {"F", KeyKind::OTHER, 0},
        {"ArrowLeft", KeyKind::ARROW, 0},
        {"PageDown", KeyKind::EDITING, 0},
        {"Delete", KeyKind::EDITING, 0},
        {"ShiftLeft", KeyKind::MODIFIER, 0},
        {"ControlRight", KeyKind::MODIFIER, 0},
        {"AltRight", KeyKind::MODIFIER, 0},
        {"CapsLock", KeyKind::LOCK, 0},
        {"NumLock", KeyKind::LOCK, 0},
        {"MetaLeft", KeyKind::GUI, 0},
        {"OSRight", KeyKind::GUI, 0},
        {"ContextMenu", KeyKind::GUI, 0},
        {"AudioVolumeUp", KeyKind::MEDIA, 0},
        {"MediaPlayPause", KeyKind::MEDIA, 0},
        {"", KeyKind::OTHER, 0},
        {"Unidentified", KeyKind::OTHER, 0},
    };
    for (const DomCase& c : cases) {
        KeyPress press = domKeyPress(c.code, false, false);
        EXPECT_EQ(press.kind, c.kind) << c.code;
        EXPECT_EQ(press.functionNumber, c.functionNumber) << c.code;
    }
}

TEST(DomKey, TheDesktopsRulesHoldOnThePage) {
    EXPECT_TRUE(countsAsKeyWaiting(domKeyPress("Escape", false, false)));
    EXPECT_TRUE(countsAsKeyWaiting(domKeyPress("KeyQ", false, false)));
    EXPECT_FALSE(countsAsKeyWaiting(domKeyPress("KeyQ", true, false))) << "a repeat";
    EXPECT_FALSE(countsAsKeyWaiting(domKeyPress("ShiftLeft", false, false)));
    EXPECT_TRUE(togglesFullscreen(domKeyPress("Enter", false, true)));
    EXPECT_TRUE(togglesFullscreen(domKeyPress("NumpadEnter", false, true)));
    EXPECT_TRUE(togglesFullscreen(domKeyPress("F11", false, false)));
    EXPECT_FALSE(countsAsKeyWaiting(domKeyPress("F11", false, false)));
    EXPECT_TRUE(countsAsKeyWaiting(domKeyPress("Enter", false, false)));
}

}  // namespace
}  // namespace qf
