// platform.h: the seam between the show and the machine it runs on.
//
// The show was written for DOS and a VGA card: a heap, BIOS mode switches, the DAC ports,
// video memory, the keyboard status test, clock() and the console. Each platform supplies
// these few calls; which one is picked at link time (platform/sdl for the real-time show,
// platform/offline for tests and capture, platform/web for the page). Nothing outside
// platform/ includes SDL or Emscripten, and no platform reads the show's globals: what a
// platform needs to know of the show's passes reaches it through the calls below, and of its
// song through platformSongPositionBegins (base/sound_device.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qf {

// Heap blocks of the memory plan. nullptr when the block cannot be had.
void* platformAllocate(std::size_t bytes);
void platformFree(void* block);

// BIOS mode 13h: a 320×200 picture with a 256-entry DAC. False when no display can be opened;
// the platform has then said why on the error stream.
bool platformSetMode13h();
// BIOS text mode 3: the picture is gone and the terminal is usable again. Safe to repeat.
void platformSetTextMode();
// The 64000 bytes that mode 13h shows, one byte per pixel, 320 per row, top row first.
uint8_t* platformVideoMemory();

// The DAC: an index register (port 0x3C8) and a data register (port 0x3C9) taking red, green,
// blue in 6 bits each, advancing the index after every blue.
void platformDacWriteIndex(uint8_t index);
void platformDacWriteData(uint8_t value);

// Called right after a whole frame has been copied into video memory: the moment at which the
// picture in video memory and the DAC are complete. The platform decides here when the next
// pass runs: at once, or once its display wants another picture (the desktop's rests here).
void platformFramePresented();

// What a pass of the frame loop computed: its number (framesDrawn), the tick, the music
// time, the part and the tick within it.
struct PassRecord {
    int32_t pass;
    uint16_t tick;
    uint16_t musicTime;
    int16_t partIndex;
    uint16_t partTick;
};

// The frame loop, pass by pass. A pass begins (`pass` counts from 1 at every start of the
// loop, which first says 0 for its own readings): the clock() readings until the next call
// belong to it. Then, before it draws, what it computed (the desktop paces the show by its
// ticks). A platform that needs neither does nothing with them.
void platformPassBegun(int32_t pass);
void platformPassRecorded(const PassRecord& record);

// The keyboard status test: a key press (never read), a closed window or a quit request waits.
bool platformKeyWaiting();

// clock(): a monotonic clock in ticks of 1/18.2 s, 0 near program start.
int32_t platformClock();

// The processor cores the show may use for work that runs on several threads.
int platformCoreCount();

// The console: standard output and the standard error stream.
void platformConsoleWrite(std::string_view text);
void platformErrorWrite(std::string_view text);

}  // namespace qf
