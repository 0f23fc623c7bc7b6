/*
 * Refuses the sheet job: prints a message and returns 1.
 */
#include <cstdio>

#include "tools/capture/capture_jobs.h"

int runSheetJob(int, char**) {
    std::fprintf(stderr, "quarterframe-capture: the sheet job is not available yet\n");
    return 1;
}
