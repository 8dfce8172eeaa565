// A temporary HOME directory per test.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Makes a new empty directory, points HOME at it and returns its path.
inline std::string test_home_reset() {
    char tmpl[] = "/tmp/gf-home-XXXXXX";
    const char *dir = mkdtemp(tmpl);
    if (!dir) {
        perror("mkdtemp");
        abort();
    }
    setenv("HOME", dir, 1);
    return dir;
}

inline std::string test_home() {
    const char *h = getenv("HOME");
    return h ? h : "";
}
