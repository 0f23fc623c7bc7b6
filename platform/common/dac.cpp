// The VGA DAC as a port pair, shared by every platform.
#include "platform/common/dac.h"

#include <cstring>

namespace qf {

void dacReset(Dac& dac) {
    std::memset(dac.entries, 0, sizeof dac.entries);
    dac.writeIndex = 0;
    dac.component = 0;
}

void dacWriteIndex(Dac& dac, uint8_t index) {
    dac.writeIndex = index;
    dac.component = 0;
}

void dacWriteData(Dac& dac, uint8_t value) {
    // The DAC keeps only 6 bits of each component.
    dac.entries[3 * dac.writeIndex + dac.component] = value & 63;
    if (++dac.component == 3) {
        dac.component = 0;
        dac.writeIndex = (dac.writeIndex + 1) & (DAC_ENTRIES - 1);
    }
}

}  // namespace qf
