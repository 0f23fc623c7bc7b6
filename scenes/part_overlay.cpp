// The last stage of a frame: the credits, pictures and greetings in front of everything.
#include "scenes/part_overlay.h"

#include "base/memory_plan.h"
#include "raster/raster.h"
#include "scenes/show_texts.h"

namespace qf {

namespace {

constexpr int16_t CREDIT_ROW = 84;
constexpr int16_t FIRST_CREDIT_COLUMN = 16;
constexpr int16_t SECOND_CREDIT_COLUMN = 104;
constexpr int16_t SPRITE_COLUMN = 16;  // 128 cells wide: centred on the grid
constexpr int16_t SPRITE_ROW = 32;
constexpr int32_t FIRST_IMAGE_PATTERNS = 3;
constexpr int16_t GREETING_HEADING_ROW = 16;
constexpr int16_t GREETING_FIRST_NAME_ROW = 26;
constexpr int16_t GREETING_LINE_SPACING = 10;
constexpr int16_t WE_GREET_ROW = 42;
constexpr int16_t CLOSING_FIRST_ROW = 31;

// Greetings, two patterns per page.
void greetingPage(int32_t positionInPart, OverlayLine* lines, int* count) {
    auto add = [&](int16_t y, const char* text) { lines[(*count)++] = {CENTRED, y, text}; };
    auto names = [&](const char* heading, const char* const* list) {
        add(GREETING_HEADING_ROW, heading);
        for (int i = 0; i < GREETED_NAMES; i++)
            add(static_cast<int16_t>(GREETING_FIRST_NAME_ROW + GREETING_LINE_SPACING * i), list[i]);
    };
    switch (positionInPart) {
    case 2:
    case 3: add(WE_GREET_ROW, "WE GREET:"); break;
    case 4:
    case 5: names("( GROUPS )", SHOW_TEXTS.groups); break;
    case 6:
    case 7: names("( PEOPLE )", SHOW_TEXTS.people); break;
    case 8:
    case 9:
        add(CLOSING_FIRST_ROW, "AND ALL OF YOU");
        add(CLOSING_FIRST_ROW + GREETING_LINE_SPACING, "WHO WERE WITH US");
        add(CLOSING_FIRST_ROW + 2 * GREETING_LINE_SPACING, SHOW_TEXTS.eventLine);
        add(CLOSING_FIRST_ROW + 3 * GREETING_LINE_SPACING, SHOW_TEXTS.placeLine);
        break;
    default: break;
    }
}

}  // namespace

int overlayLines(Overlay overlay, int32_t positionInPart, OverlayLine lines[MAX_OVERLAY_LINES]) {
    int count = 0;
    if (overlay == Overlay::CREDITS) {
        if (positionInPart == 1)
            lines[count++] = {FIRST_CREDIT_COLUMN, CREDIT_ROW, SHOW_TEXTS.firstCredit};
        else if (positionInPart == 2)
            lines[count++] = {SECOND_CREDIT_COLUMN, CREDIT_ROW, SHOW_TEXTS.secondCredit};
    } else if (overlay == Overlay::GREETINGS) {
        greetingPage(positionInPart, lines, &count);
    }
    return count;
}

const uint8_t* overlaySprite(Overlay overlay, int32_t positionInPart) {
    if (overlay != Overlay::PICTURES) return nullptr;
    return positionInPart < FIRST_IMAGE_PATTERNS ? imageA : imageB;
}

void drawPartOverlay(Overlay overlay, int32_t positionInPart) {
    if (const uint8_t* sprite = overlaySprite(overlay, positionInPart))
        drawSprite(SPRITE_COLUMN, SPRITE_ROW, sprite);
    OverlayLine lines[MAX_OVERLAY_LINES];
    int count = overlayLines(overlay, positionInPart, lines);
    // The texts are data: drawn through "%s", so a '%' in a name shows as '%'.
    for (int i = 0; i < count; i++) drawText(lines[i].x, lines[i].y, "%s", lines[i].text);
}

}  // namespace qf
