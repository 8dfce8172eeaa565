// The turn clock and the seeding of the random generator.
#include "util/timer.h"
#include <cstdlib>

int turn_interval_usec = 20000;

static struct timeval lastturntv;
static TimeSource time_source;

static void time_now(struct timeval *now) {
    if (time_source)
        time_source(now);
    else
        gettimeofday(now, nullptr);
}

void timer_set_source(TimeSource source) { time_source = source; }

void time_init(void) { time_now(&lastturntv); }

void random_init(void) {
    srand(static_cast<unsigned>(lastturntv.tv_sec ^ lastturntv.tv_usec));
}

// Only the microsecond parts are compared, so any gap looks shorter than a second; the clock
// advances one interval per positive answer, letting a late caller catch up poll by poll.
int is_next_turn(void) {
    struct timeval now;
    time_now(&now);
    long elapsed = static_cast<long>(now.tv_usec) - static_cast<long>(lastturntv.tv_usec);
    if (elapsed < 0) elapsed += 1000000;
    if (elapsed < turn_interval_usec) return 0;
    lastturntv.tv_usec += turn_interval_usec;
    if (lastturntv.tv_usec > 1000000) {
        lastturntv.tv_usec -= 1000000;
        lastturntv.tv_sec += 1;
    }
    return static_cast<int>(elapsed / turn_interval_usec);
}
