// show_texts.h: the words the overlays show that are ours to choose, from data/texts.txt,
// checked and embedded at build time. They are data: drawn as text, never as a format.
#pragma once

namespace qf {

// What fits each text's place on the screen, in characters. The texts tool holds data/texts.txt
// to these when it embeds the texts.
constexpr int GREETED_NAMES = 6;
constexpr int FIRST_CREDIT_LENGTH = 7;
constexpr int SECOND_CREDIT_LENGTH = 5;
constexpr int GROUP_NAME_MIN_LENGTH = 3;
constexpr int GROUP_NAME_MAX_LENGTH = 10;
constexpr int PERSON_NAME_MIN_LENGTH = 4;
constexpr int PERSON_NAME_MAX_LENGTH = 11;
constexpr int EVENT_LINE_LENGTH = 14;
constexpr int PLACE_LINE_LENGTH = 17;

struct ShowTexts {
    const char* firstCredit;
    const char* secondCredit;
    const char* groups[GREETED_NAMES];
    const char* people[GREETED_NAMES];
    const char* eventLine;
    const char* placeLine;
};

extern const ShowTexts SHOW_TEXTS;

}  // namespace qf
