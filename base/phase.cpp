// The phase being drawn and where its first pixel lies.
#include "base/phase.h"

#include "base/memory_plan.h"
#include "base/screen.h"

namespace qf {

Phase renderPhase;

void setRenderPhase(Phase phase) {
    renderPhase = phase;
    renderTarget = frameBuffer + phase.x + SCREEN_WIDTH * phase.y;
}

}  // namespace qf
