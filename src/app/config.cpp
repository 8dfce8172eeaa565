// The run-control file and the configuration files.
#include "app/app.h"

char *sys_config_file, *usr_config_file, *topten_file;

int rc_find_load(void) { return 0; }
int rc_load(const char *) { return 0; }
char *fget_rc_line(FILE *) { return nullptr; }
int config_load(const char *) { return 0; }
int config_save(const char *) { return 0; }
int make_pdir(const char *) { return 0; }
