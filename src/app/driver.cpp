// The program driver: start-up in order, the menu, shut-down and the hand-over.
#include "app/app.h"
#include <cstdio>

int glyphfall_main(int, char **) {
    fprintf(stderr, "glyphfall: the display is not built yet\n");
    return 1;
}
