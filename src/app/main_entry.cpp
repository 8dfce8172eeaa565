// Program entry.
#include <cstdio>
#include <exception>
#include <new>
#include "app/app.h"

// Nothing leaves the program by an exception: running out of memory ends it with one line.
int main(int argc, char **argv) {
    try {
        return glyphfall_main(argc, argv);
    } catch (const std::bad_alloc &) {
        fputs("glyphfall: out of memory\n", stderr);
    } catch (const std::exception &e) {
        fprintf(stderr, "glyphfall: %s\n", e.what());
    }
    return 1;
}
