// The handheld's form of the drawing's vector loop, built for tests on machines with vector registers.
#pragma once
#include <cstdint>

#if defined(__SSE2__) || defined(__ARM_NEON)
// v_row_put one pixel at a time, as a processor without vector registers runs it.
void v_row_put_plain(uint16_t *d, const uint16_t *s, int n, uint16_t key);
#endif
