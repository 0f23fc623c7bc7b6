// The overlays: which lines of text and pictures each position shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scenes/part_overlay.h"
#include "scenes/show_texts.h"
#include "tests/scenes/scene_fixture.h"

namespace qf {

namespace {

using PartOverlayTest = SceneFixture;

// Compares the text lines and sprites chosen for each overlay and position with tables of expected
// values. linesOf turns the raw output of overlayLines into a vector of Line, which holds its text
// as a std::string, so that comparison goes by content and not by pointer. namePage builds the
// expected form of a full page of names, and the last test checks that the texts themselves fit
// the screen positions.
struct Line {
    int x, y;
    std::string text;
    bool operator==(const Line&) const = default;
};
// GoogleTest uses this operator to print a readable line when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Line& l) {
    return o << "(" << l.x << ", " << l.y << ", \"" << l.text << "\")";
}

// Only the first n entries of the buffer are read, since overlayLines reports how many it filled.
std::vector<Line> linesOf(Overlay overlay, int32_t position) {
    OverlayLine lines[MAX_OVERLAY_LINES];
    int n = overlayLines(overlay, position, lines);
    std::vector<Line> out;
    for (int i = 0; i < n; i++) out.push_back({lines[i].x, lines[i].y, lines[i].text});
    return out;
}

// The heading stands at y 16 and six names follow in steps of 10, from 26 to 76. An x of −1 marks
// a centred line.
std::vector<Line> namePage(const char* heading, const char* const* names) {
    std::vector<Line> page = {{-1, 16, heading}};
    for (int i = 0; i < 6; i++) page.push_back({-1, 26 + 10 * i, names[i]});
    return page;
}

TEST_F(PartOverlayTest, LinesByPattern) {
    const ShowTexts& t = SHOW_TEXTS;
    const std::vector<Line> closing = {{-1, 31, "AND ALL OF YOU"},
                                       {-1, 41, "WHO WERE WITH US"},
                                       {-1, 51, t.eventLine},
                                       {-1, 61, t.placeLine}};
    // Positions outside a pattern's range, such as −1 and 10 for the greetings, must give no
    // lines, as must overlays that carry no text.
    struct {
        Overlay overlay;
        int32_t position;
        std::vector<Line> lines;
    } cases[] = {
        {Overlay::CREDITS, 0, {}},
        {Overlay::CREDITS, 1, {{16, 84, t.firstCredit}}},
        {Overlay::CREDITS, 2, {{104, 84, t.secondCredit}}},
        {Overlay::CREDITS, 3, {}},
        {Overlay::GREETINGS, 1, {}},
        {Overlay::GREETINGS, 2, {{-1, 42, "WE GREET:"}}},
        {Overlay::GREETINGS, 3, {{-1, 42, "WE GREET:"}}},
        {Overlay::GREETINGS, 4, namePage("( GROUPS )", t.groups)},
        {Overlay::GREETINGS, 7, namePage("( PEOPLE )", t.people)},
        {Overlay::GREETINGS, 9, closing},
        {Overlay::GREETINGS, 10, {}},
        {Overlay::GREETINGS, -1, {}},
        {Overlay::PICTURES, 1, {}},
        {Overlay::NONE, 2, {}},
    };
    for (auto& c : cases)
        EXPECT_EQ(linesOf(c.overlay, c.position), c.lines)
            << static_cast<int>(c.overlay) << "/" << c.position;
}

TEST_F(PartOverlayTest, TitleSpriteByPattern) {
    // The picture changes between positions 2 and 3, and a position before the start still gets
    // the first one. Only the pointers are compared, not the pixels.
    EXPECT_EQ(overlaySprite(Overlay::PICTURES, -1), imageA);
    EXPECT_EQ(overlaySprite(Overlay::PICTURES, 2), imageA);
    EXPECT_EQ(overlaySprite(Overlay::PICTURES, 3), imageB);
    EXPECT_EQ(overlaySprite(Overlay::PICTURES, 5), imageB);
    EXPECT_EQ(overlaySprite(Overlay::CREDITS, 1), nullptr);
    EXPECT_EQ(overlaySprite(Overlay::GREETINGS, 4), nullptr);
}

// Centred, the event line starts at column 24 and the place line at 12: both fit the grid.
TEST_F(PartOverlayTest, OurTextsFitTheirPlaces) {
    // Characters are 8 wide, so seven of them from x 16 end before 72, clear of the second credit
    // at 104, whose five end before 144.
    EXPECT_EQ(std::strlen(SHOW_TEXTS.firstCredit), 7u);
    EXPECT_EQ(std::strlen(SHOW_TEXTS.secondCredit), 5u);
    // Half of a character's width is 4, so 14 characters start at 80 − 56 = 24. The cast keeps the
    // sum signed: a text of more than 20 characters would give a negative column and not a huge
    // one.
    EXPECT_EQ(80 - 4 * static_cast<int>(std::strlen(SHOW_TEXTS.eventLine)), 24);
    EXPECT_EQ(80 - 4 * static_cast<int>(std::strlen(SHOW_TEXTS.placeLine)), 12);
    EXPECT_EQ(std::string(SHOW_TEXTS.eventLine).substr(0, 3), "AT ");
}

}  // namespace

}  // namespace qf
