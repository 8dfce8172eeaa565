// A fake time of day for the turn clock that moves on by a fixed step on every reading,
// with actions scripted at given readings (to push events while a screen loop runs).
// Sleeps never take real time: they are recorded, and move the clock when sleep_moves is set.
#pragma once
#include <sys/time.h>
#include <functional>
#include <map>
#include <vector>
#include "util/timer.h"

namespace step_clock {

inline long now_usec = 1000L * 1000000L;  // starts at 1000 s
inline long step_usec = 20000;            // one turn per reading by default
inline long readings = 0;
inline std::map<long, std::function<void()>> script;  // reading number -> action
inline std::function<void(long)> every_reading;       // called on every reading
inline bool sleep_moves = false;                      // a sleep moves the time of day on
inline std::vector<long> sleeps;                      // every sleep asked for, in microseconds

inline void source(struct timeval *tv) {
    tv->tv_sec = now_usec / 1000000L;
    tv->tv_usec = now_usec % 1000000L;
    now_usec += step_usec;
    readings++;
    if (every_reading) every_reading(readings);
    const auto it = script.find(readings);
    if (it != script.end()) it->second();
}

inline void sleeper(long usec) {
    sleeps.push_back(usec);
    if (sleep_moves) now_usec += usec;
}

// Installs the clock with the given step and restarts the turn clock from it.
inline void install(long step) {
    step_usec = step;
    timer_set_source(source);
    timer_set_sleeper(sleeper);
    time_init();
    readings = 0;
    sleeps.clear();
}

// Runs an action at the given number of readings from now.
inline void at(long reading, std::function<void()> action) { script[reading] = std::move(action); }

inline void remove() {
    timer_set_source(nullptr);
    timer_set_sleeper(nullptr);
    sleep_moves = false;
    sleeps.clear();
    script.clear();
    every_reading = nullptr;
}

}  // namespace step_clock
