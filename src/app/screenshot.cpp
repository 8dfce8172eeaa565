// Screenshots of the virtual screen.
#include "app/app.h"

void make_screenshot(void) {}
