/*
 * Refuses the frames job: prints a message and returns 1.
 */
#include <cstdio>

#include "tools/capture/capture_jobs.h"

int runFramesJob(int, char**) {
    std::fprintf(stderr, "quarterframe-capture: the frames job is not available yet\n");
    return 1;
}
