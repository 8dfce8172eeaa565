// The installed run-control file: beside the program first, then where the program was installed.
#include "app/rcinstalled.h"
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include "app/app.h"
#include "util/global.h"

// Both come from the build: the file's place seen from the program's directory, and its place
// under the installation prefix.
#ifndef GF_RC_FROM_PROGRAM
#define GF_RC_FROM_PROGRAM "../share/games/glyphfall/glyphfall.rc"
#endif
#ifndef GF_RC_INSTALLED
#define GF_RC_INSTALLED "/usr/share/games/glyphfall/glyphfall.rc"
#endif

const char *rc_installed_file = GF_RC_INSTALLED;

static std::string dir_of(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string rc_path_beside(const char *program) {
    std::string p = program ? program : "";
    if (p.find('/') == std::string::npos) return "";
    std::string dir = dir_of(p), rel = GF_RC_FROM_PROGRAM;
    // Each leading "../" steps up from the program's directory, so the place reads plainly.
    while (rel.compare(0, 3, "../") == 0 && dir != "/" && dir != "." && dir_of(dir) != dir) {
        const std::string last = dir.substr(dir.rfind('/') + 1);
        if (last == ".." || last == ".") break;
        dir = dir_of(dir);
        rel.erase(0, 3);
    }
    return dir == "/" ? "/" + rel : dir + "/" + rel;
}

// A relative line names a file in base; "." is base itself.
static void rebase(char **line, const std::string &base) {
    if (!*line || (*line)[0] == '\0' || (*line)[0] == '/') return;
    std::string full = strcmp(*line, ".") == 0 ? base : base + "/" + *line;
    free(*line);
    *line = static_cast<char *>(malloc_verify(full.size() + 1));
    memcpy(*line, full.c_str(), full.size() + 1);
}

int rc_load_installed(const char *path) {
    if (!rc_load(path)) return 0;
    const std::string base = dir_of(path);
    for (char **line : {&sys_config_file, &usr_config_file, &datadir, &topten_file}) rebase(line, base);
    return 1;
}

int rc_installed_find_load(const char *program, std::string *tried) {
    const std::string beside = rc_path_beside(program);
    if (!beside.empty()) {
        if (rc_load_installed(beside.c_str())) return 1;
        *tried += ", " + rc_tried(beside.c_str());
    }
    if (beside == rc_installed_file) return 0;
    if (rc_load_installed(rc_installed_file)) return 1;
    *tried += ", " + rc_tried(rc_installed_file);
    return 0;
}

std::string program_path(void) {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    return std::string(buf, static_cast<size_t>(n));
}
