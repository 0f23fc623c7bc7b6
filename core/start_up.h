// start_up.h: the start-up sequence, from the command line to the first pass.
#pragma once

struct ModuleImage;
extern ModuleImage* loadedModule;  // the loaded module, kept for the shutdown

// Start-up step 12: the sound system calls in their order, ending with the retrace timer.
void startMusic();
