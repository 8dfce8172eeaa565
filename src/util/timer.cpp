// The turn clock and the seeding of the random generator.
#include "util/timer.h"
#include <cstdlib>
#include <ctime>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

int turn_interval_usec = 20000;

static struct timeval lastturntv;
static struct timeval lastreading;  // the time of day that is_next_turn last saw
static TimeSource time_source;
static Sleeper sleeper;
static long turns_given;
static int seed_fixed;
static uint32_t fixed_seed;

static void time_now(struct timeval *now) {
    if (time_source)
        time_source(now);
    else
        gettimeofday(now, nullptr);
}

void timer_set_source(TimeSource source) { time_source = source; }

void timer_set_sleeper(Sleeper s) { sleeper = s; }

void time_init(void) {
    time_now(&lastturntv);
    lastreading = lastturntv;
}

void random_init(void) {
    srand(clock_seed());  // time_init has just read the clock
}

long clock_turns(void) { return turns_given; }

// Both read the time of the clock's last look rather than looking again: a test's clock that moves
// on with every look sees the same looks with or without them.
uint32_t clock_seed(void) {
    if (seed_fixed) return fixed_seed;
    return static_cast<uint32_t>(lastreading.tv_sec ^ lastreading.tv_usec);
}

void clock_fix_seed(uint32_t seed) {
    fixed_seed = seed;
    seed_fixed = 1;
}

void clock_unfix_seed(void) { seed_fixed = 0; }

int64_t clock_seconds(void) { return static_cast<int64_t>(lastreading.tv_sec); }

// Only the microsecond parts are compared, so any gap looks shorter than a second.
static long usec_since_last_turn(const struct timeval &now) {
    long elapsed = static_cast<long>(now.tv_usec) - static_cast<long>(lastturntv.tv_usec);
    if (elapsed < 0) elapsed += 1000000;
    return elapsed;
}

// The clock advances one interval per positive answer, letting a late caller catch up poll by poll.
int is_next_turn(void) {
    struct timeval now;
    time_now(&now);
    lastreading = now;
    const long elapsed = usec_since_last_turn(now);
    if (elapsed < turn_interval_usec) return 0;
    lastturntv.tv_usec += turn_interval_usec;
    if (lastturntv.tv_usec > 1000000) {
        lastturntv.tv_usec -= 1000000;
        lastturntv.tv_sec += 1;
    }
    turns_given++;
    return static_cast<int>(elapsed / turn_interval_usec);
}

// Reads no clock: a fake clock in a test sees exactly the readings it saw before.
long usec_to_next_turn(void) {
    const long left = turn_interval_usec - usec_since_last_turn(lastreading);
    return left > 0 ? left : 0;
}

void turn_sleep(long usec) {
    if (usec <= 0) return;
    if (sleeper) {
        sleeper(usec);
        return;
    }
#ifdef __EMSCRIPTEN__
    // In a page the game's loop gives the browser its turn while it waits: drawing, keys, sound.
    emscripten_sleep(static_cast<unsigned>((usec + 999) / 1000));
    return;
#endif
    struct timespec ts;
    ts.tv_sec = usec / 1000000;
    ts.tv_nsec = (usec % 1000000) * 1000;
    nanosleep(&ts, nullptr);
}
