// The turn clock and the seeding of the random generator.
#pragma once
#include <sys/time.h>

extern int turn_interval_usec;  // microseconds per turn (20000 = 50 turns per second)

void time_init(void);
void random_init(void);
int is_next_turn(void);

// Where the clock reads the time of day; tests install their own to drive time without sleeping.
typedef void (*TimeSource)(struct timeval *now);
void timer_set_source(TimeSource source);  // nullptr restores gettimeofday
