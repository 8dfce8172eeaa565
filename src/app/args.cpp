// The command line.
#include "app/app.h"

int process_args(int, char **) { return 1; }
