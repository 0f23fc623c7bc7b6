/*
 * Refuses the content job: prints a message and returns 1.
 */
#include <cstdio>

#include "tools/capture/capture_jobs.h"

int runContentJob(int, char**) {
    std::fprintf(stderr, "quarterframe-capture: the content job is not available yet\n");
    return 1;
}
