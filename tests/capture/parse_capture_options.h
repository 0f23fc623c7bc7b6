// parse_capture_options.h: the tests' way into a job's command line: its arguments after the
// job's name, as the job's main receives them.
#pragma once

#include <string>
#include <vector>

#include "base/argv.h"
#include "capture/cli/capture_options.h"

namespace qf {

inline ParseOutcome parse(CaptureKind kind, std::vector<std::string> args, CaptureOptions& options,
                          std::string& error) {
    args.insert(args.begin(), "job");
    std::vector<char*> argv = argvOf(args);
    return parseCaptureOptions(kind, static_cast<int>(args.size()), argv.data(), options, error);
}

}  // namespace qf
