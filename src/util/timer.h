// The turn clock and the seeding of the random generator.
#pragma once
#include <cstdint>
#include <sys/time.h>

extern int turn_interval_usec;  // microseconds per turn (20000 = 50 turns per second)

void time_init(void);
void random_init(void);
// A seed from the time of day the clock last read (time_init or is_next_turn), or the one fixed for
// this run: every seed comes through the clock's own source, and taking one costs no reading.
uint32_t clock_seed(void);
int is_next_turn(void);

// Microseconds from the clock's last reading to the next turn boundary; 0 when a turn is due.
long usec_to_next_turn(void);
// Sleeps for usec microseconds (nothing for 0 or less), so that a wait loop idles instead of spinning.
void turn_sleep(long usec);

// Where the clock reads the time of day; tests install their own to drive time without sleeping.
typedef void (*TimeSource)(struct timeval *now);
void timer_set_source(TimeSource source);  // nullptr restores gettimeofday
// Where turn_sleep goes; tests install their own to move a fake clock instead of sleeping.
typedef void (*Sleeper)(long usec);
void timer_set_sleeper(Sleeper sleeper);  // nullptr restores nanosleep

// Turns the clock has given since the program started, across every screen: one for each positive
// answer of is_next_turn. A scripted run counts its inputs in these turns.
long clock_turns(void);
// The seed clock_seed gives from now on, in place of the time (a scripted run replays the same
// pieces and the same computer every time), and back to the time.
void clock_fix_seed(uint32_t seed);
void clock_unfix_seed(void);
// The time of day in whole seconds as the clock last read it (the date of a recording, its name).
int64_t clock_seconds(void);
