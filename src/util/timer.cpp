// The turn clock and the seeding of the random generator.
#include "util/timer.h"

int turn_interval_usec = 20000;

void time_init(void) {}
void random_init(void) {}
int is_next_turn(void) { return 1; }
void timer_set_source(TimeSource) {}
