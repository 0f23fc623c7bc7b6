/*
 * Refuses the video job: prints a message and returns 1.
 */
#include <cstdio>

#include "tools/capture/capture_jobs.h"

int runVideoJob(int, char**) {
    std::fprintf(stderr, "quarterframe-capture: the video job is not available yet\n");
    return 1;
}
