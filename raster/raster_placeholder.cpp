// Placeholder until the rasterizers land: draws nothing.
#include "raster/raster.h"

void drawTexturedTriangle(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                          int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void drawTexturedSpan(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                      int32_t) {}
void drawBlendedTriangle(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                         int32_t) {}
void drawBlendedSpan(int32_t, int32_t, int32_t, int32_t, int32_t) {}
void drawSprite(int16_t, int16_t, const uint8_t*) {}
void drawGlyph(int16_t, int16_t, uint8_t) {}
void drawText(int16_t, int16_t, const char*, ...) {}
void drawGlow(int16_t, int16_t, int16_t) {}
