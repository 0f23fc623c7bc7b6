// start_up.h: the start-up sequence, from the command line to the first pass.
#pragma once

namespace qf {

struct ModuleImage;
extern ModuleImage* loadedModule;  // the loaded module, kept for the shutdown

// Everything made before the screen changes: every block allocated, every table and picture
// made, all in text mode. The cube map's march runs on cubeMapThreads threads (0: all cores); the
// result never depends on it.
void precalculate(int cubeMapThreads = 0);
// Its first part: the blocks, the tables and the blend table, no pictures yet.
void precalculateTables();

// The sound system calls in their order, ending with the retrace timer.
void startMusic();

}  // namespace qf
