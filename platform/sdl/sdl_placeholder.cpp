#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

void* platformAllocate(std::size_t bytes) { return std::malloc(bytes); }
void platformFree(void* block) { std::free(block); }
bool platformSetMode13h() {
    platformErrorWrite("quarterframe: cannot open the display: not built yet\n");
    return false;
}
void platformSetTextMode() {}
uint8_t* platformVideoMemory() { return nullptr; }
void platformDacWriteIndex(uint8_t) {}
void platformDacWriteData(uint8_t) {}
void platformFramePresented() {}
// A loop that polls for a key ends at its first check.
bool platformKeyWaiting() { return true; }
int32_t platformClock() { return 0; }
void platformConsoleWrite(std::string_view t) { std::fwrite(t.data(), 1, t.size(), stdout); }
void platformErrorWrite(std::string_view t) { std::fwrite(t.data(), 1, t.size(), stderr); }
