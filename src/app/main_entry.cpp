// Program entry.
#include "app/app.h"

int main(int argc, char **argv) { return glyphfall_main(argc, argv); }
