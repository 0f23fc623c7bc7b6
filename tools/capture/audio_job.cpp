/*
 * Refuses the audio job: prints a message and returns 1.
 */
#include <cstdio>

#include "tools/capture/capture_jobs.h"

int runAudioJob(int, char**) {
    std::fprintf(stderr, "quarterframe-capture: the audio job is not available yet\n");
    return 1;
}
