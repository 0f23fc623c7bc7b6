// start_up.h: the start-up sequence, from the command line to the first pass.
#pragma once

namespace qf {

struct ModuleImage;
extern ModuleImage* loadedModule;  // the loaded module, kept for the shutdown

// Start-up steps 2 to 9: every block allocated, every table and picture made, all in text
// mode. The cube map's march runs on cubeMapThreads threads (0: all cores); the result never
// depends on it.
void precalculate(int cubeMapThreads = 0);
// Its first part, steps 2 to 7: the blocks, the tables and the blend table, no pictures yet.
void precalculateTables();

// Start-up step 12: the sound system calls in their order, ending with the retrace timer.
void startMusic();

}  // namespace qf
