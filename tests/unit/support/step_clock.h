// A fake time of day for the turn clock that moves on by a fixed step on every reading.
#pragma once
#include <sys/time.h>
#include "util/timer.h"

namespace step_clock {

inline long now_usec = 1000L * 1000000L;  // starts at 1000 s
inline long step_usec = 20000;            // one turn per reading by default
inline long readings = 0;

inline void source(struct timeval *tv) {
    tv->tv_sec = now_usec / 1000000L;
    tv->tv_usec = now_usec % 1000000L;
    now_usec += step_usec;
    readings++;
}

// Installs the clock with the given step and restarts the turn clock from it.
inline void install(long step) {
    step_usec = step;
    readings = 0;
    timer_set_source(source);
    time_init();
}

inline void remove() { timer_set_source(nullptr); }

}  // namespace step_clock
