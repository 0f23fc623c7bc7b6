// job_entries.h: where each job of quarterframe-capture begins. Each takes its own argv
// (argv[0] = the job's name) and returns the exit status: 0 done, 1 failure, 2 usage.
#pragma once

namespace qf {

int runContentJob(int argc, char** argv);
int runFramesJob(int argc, char** argv);
int runSheetJob(int argc, char** argv);
int runVideoJob(int argc, char** argv);
int runAudioJob(int argc, char** argv);
int runPngJob(int argc, char** argv);

}  // namespace qf
