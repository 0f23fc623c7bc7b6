// The sound system's heap blocks and the instruments registered with it.
#include "music/sound_instruments.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "base/sound_device.h"
#include "music/sound_errors.h"

namespace qf {

namespace {
std::optional<RegisteredInstrument> instruments[MAX_INSTRUMENTS];
std::vector<void*> blocks;
}  // namespace

SoundError soundAlloc(std::size_t size, void** pointer) {
    if (platformSoundCallRefused("soundAlloc")) return SOUND_ERROR_OUT_OF_MEMORY;
    // A block of 0 bytes is still a block that soundFree must accept.
    void* block = std::malloc(std::max<std::size_t>(size, 1));
    if (!block) return SOUND_ERROR_OUT_OF_MEMORY;
    blocks.push_back(block);
    *pointer = block;
    return SOUND_OK;
}

SoundError soundFree(void* pointer) {
    if (platformSoundCallRefused("soundFree")) return SOUND_ERROR_BAD_BLOCK;
    auto found = std::find(blocks.begin(), blocks.end(), pointer);
    if (found == blocks.end()) return SOUND_ERROR_BAD_BLOCK;
    blocks.erase(found);
    std::free(pointer);
    return SOUND_OK;
}

SoundError addInstrument(const uint8_t* sample, int sampleType, uint16_t length, uint16_t loopStart,
                         uint16_t loopEnd, uint8_t volume, int looping, int copySample,
                         uint16_t* handle) {
    if (platformSoundCallRefused("addInstrument")) return SOUND_ERROR_TOO_MANY_INSTRUMENTS;
    if (sampleType != SAMPLE_TYPE_8BIT) return SOUND_ERROR_SAMPLE_TYPE;
    auto free = std::find_if(std::begin(instruments), std::end(instruments),
                             [](const auto& slot) { return !slot.has_value(); });
    if (free == std::end(instruments)) return SOUND_ERROR_TOO_MANY_INSTRUMENTS;
    RegisteredInstrument& instrument = free->emplace(
        RegisteredInstrument{sample, {}, length, loopStart, loopEnd, volume, looping != 0});
    if (copySample) {
        instrument.copy.assign(sample, sample + length);
        instrument.sample = instrument.copy.data();
    }
    *handle = static_cast<uint16_t>(free - std::begin(instruments) + 1);
    return SOUND_OK;
}

SoundError removeInstrument(uint16_t handle) {
    if (platformSoundCallRefused("removeInstrument")) return SOUND_ERROR_BAD_INSTRUMENT;
    if (!registeredInstrument(handle)) return SOUND_ERROR_BAD_INSTRUMENT;
    instruments[handle - 1].reset();
    return SOUND_OK;
}

const RegisteredInstrument* registeredInstrument(uint16_t handle) {
    if (handle == 0 || handle > MAX_INSTRUMENTS || !instruments[handle - 1]) return nullptr;
    return &*instruments[handle - 1];
}

int registeredInstrumentCount() {
    return static_cast<int>(std::count_if(std::begin(instruments), std::end(instruments),
                                          [](const auto& slot) { return slot.has_value(); }));
}

int allocatedBlockCount() { return static_cast<int>(blocks.size()); }

void releaseInstrumentsAndBlocks() {
    for (auto& slot : instruments) slot.reset();
    for (void* block : blocks) std::free(block);
    blocks.clear();
}

}  // namespace qf
