// capture_report.h: the one voice of quarterframe-capture. Every message goes to the error
// stream as "quarterframe-capture: " and the message; a usage error names its job and says
// where its options are told.
#pragma once

#include <string>

namespace qf {

void captureError(const std::string& message);
// Each line of messages as a message of its own ("" says nothing).
void captureErrors(const std::string& messages);
// The usage error and a hint; returns 2, the usage status. usage: the job's own usage text
// instead of the hint.
int captureUsage(const char* job, const std::string& error, const char* usage = nullptr);

}  // namespace qf
