// capture_signals.h: Ctrl-C (SIGINT) and SIGTERM end a capture cleanly instead of killing it:
// the show stops at its next pass and the job decides what happens to the partial output.
#pragma once

namespace qf {

// Catches SIGINT and SIGTERM (a second one of either kills as usual) and ignores SIGPIPE, so
// a dead encoder shows up as a failed write.
void installCaptureSignalHandlers();

// The signal that asked the capture to stop, or 0.
int captureStopSignal();

// Tests: forget a signal seen before.
void clearCaptureStopSignal();

}  // namespace qf
