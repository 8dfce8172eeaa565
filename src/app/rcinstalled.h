// The installed run-control file: beside the program first, then where the program was installed.
#pragma once
#include <string>

// Where the installed run-control file was put at installation (tests point it elsewhere).
extern const char *rc_installed_file;

// The installed run-control file as seen from the program at path program, or "" when program
// has no directory part.
std::string rc_path_beside(const char *program);

// Loads an installed run-control file; its relative lines name files in its own directory.
int rc_load_installed(const char *path);

// Tries the installed run-control file beside program (when given), then at the compiled-in
// place; every place that failed is added to tried as ", place".
int rc_installed_find_load(const char *program, std::string *tried);

// A place tried for the run-control file, as the "tried" list names it: a file that is there was
// refused, and rc_load has said why.
std::string rc_tried(const char *path);

// The running program's own path, "" when the system does not say.
std::string program_path(void);
