// capture_report.h: the one voice of quarterframe-capture and its exit statuses. Every message
// goes to the error stream as "quarterframe-capture: " and the message; a usage error names its
// job and says where its options are told.
#pragma once

#include <string>

namespace qf {

constexpr int FAILURE_STATUS = 1;
constexpr int USAGE_STATUS = 2;
constexpr int SIGNAL_STATUS_BASE = 128;  // + the signal that ended the capture, as a shell says

// 128 + the signal that stopped the capture (130 for Ctrl-C, 143 SIGTERM, 129 SIGHUP).
int interruptedStatus();

void captureError(const std::string& message);
// Each line of messages as a message of its own ("" says nothing).
void captureErrors(const std::string& messages);
// The usage error and a hint; returns USAGE_STATUS. usage: the job's own usage text instead
// of the hint.
int captureUsage(const char* job, const std::string& error, const char* usage = nullptr);

}  // namespace qf
