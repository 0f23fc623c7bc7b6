// sound_timer.h: what else the platform hears of the sound system's timer thread.
#pragma once

namespace qf {

// Called on the timer's thread after each of its steps: a retrace may just have been told.
// Set before the timer starts; nullptr for none.
void setSoundTimerListener(void (*listener)());

}  // namespace qf
