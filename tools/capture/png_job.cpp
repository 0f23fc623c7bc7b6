/*
 * Refuses the png job: prints a message and returns 1.
 */
#include <cstdio>

#include "tools/capture/capture_jobs.h"

int runPngJob(int, char**) {
    std::fprintf(stderr, "quarterframe-capture: the png job is not available yet\n");
    return 1;
}
