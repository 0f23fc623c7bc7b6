// The platform without a window, run by a script: for tests and capture.
#include "platform/offline/offline_platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/platform.h"
#include "base/screen.h"

namespace qf {

namespace {

OfflineScript script;
uint8_t videoMemory[FRAME_BUFFER_BYTES];
Dac dac;
bool inMode13h;
int allocations;
std::string consoleLog;
std::string errorLog;

}  // namespace

OfflineScript& offlineScript() { return script; }

void resetOfflinePlatform() {
    script = OfflineScript{};
    std::memset(videoMemory, 0, sizeof videoMemory);
    dacReset(dac);
    inMode13h = false;
    allocations = 0;
    consoleLog.clear();
    errorLog.clear();
    resetOfflineSound();
    resetOfflinePasses();
}

const uint8_t* offlineVideoMemory() { return videoMemory; }
const Dac& offlineDac() { return dac; }
bool offlineInMode13h() { return inMode13h; }
int offlineAllocationCount() { return allocations; }
const std::string& offlineConsoleLog() { return consoleLog; }
const std::string& offlineErrorLog() { return errorLog; }

void* platformAllocate(std::size_t bytes) {
    if (allocations++ == script.failAllocation) return nullptr;
    return std::malloc(bytes);
}

void platformFree(void* block) { std::free(block); }

bool platformSetMode13h() {
    if (script.failMode13h) {
        platformErrorWrite("quarterframe: cannot open the display: no display in this test\n");
        return false;
    }
    inMode13h = true;
    std::memset(videoMemory, 0, sizeof videoMemory);
    return true;
}

void platformSetTextMode() { inMode13h = false; }

uint8_t* platformVideoMemory() { return videoMemory; }

void platformDacWriteIndex(uint8_t index) { dacWriteIndex(dac, index); }
void platformDacWriteData(uint8_t value) { dacWriteData(dac, value); }

void platformFramePresented() {
    if (script.framePresented) script.framePresented();
}

bool platformKeyWaiting() { return script.keyWaiting ? script.keyWaiting() : false; }

int32_t platformClock() { return script.clock ? script.clock() : 0; }

void platformConsoleWrite(std::string_view text) {
    consoleLog.append(text);
    if (script.echoConsole) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
}

void platformErrorWrite(std::string_view text) {
    errorLog.append(text);
    if (script.echoConsole) std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace qf
