// standard_streams.h: descriptors 0, 1 and 2 are open before a program opens anything.
//
// A program started with one of them closed (quarterframe >&-, a careless launcher) would hand
// that number to the next file or socket it opens, and then write its console lines into it:
// the X server's connection, a WAV file. As careful daemons and coreutils do, each closed one
// is opened on /dev/null first thing in main. One interface, beside system_services.h:
// platform/posix/ and platform/windows/ implement it, and the capture program under Node uses
// the POSIX one.
#pragma once

namespace qf {

// Opens /dev/null on whichever of the three is closed (on Windows there is nothing to open).
// When even that cannot be done the process ends with status 1 at once: whatever it opened
// next would become a standard stream.
void openStandardStreams();

}  // namespace qf
