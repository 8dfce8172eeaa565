// Shared helpers of the fuzz targets: inputs as memory streams or as files, quiet readers.
#pragma once
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The readers print a line for every damaged input: sent to /dev/null unless GF_FUZZ_VERBOSE is
// set. Sanitizer reports write to the descriptor and are not affected.
static inline void fuzz_quiet(void) {
    if (getenv("GF_FUZZ_VERBOSE")) return;
    FILE *null = fopen("/dev/null", "w");
    if (!null) return;
    stderr = null;
    stdout = null;
}

// A read-only, seekable stream over the bytes (a zero-length input still gives a stream).
static inline FILE *fuzz_stream(const uint8_t *data, size_t size) {
    static const uint8_t nothing = 0;
    if (size == 0) return fmemopen((void *)&nothing, 0, "rb");
    return fmemopen((void *)data, size, "rb");
}

// Splits data at its first zero byte: the part before it and the part after it.
struct FuzzParts {
    const uint8_t *a, *b;
    size_t a_len, b_len;
};
static inline FuzzParts fuzz_split(const uint8_t *data, size_t size) {
    const void *zero = memchr(data, 0, size);
    const size_t n = zero ? (size_t)((const uint8_t *)zero - data) : size;
    return {data, n < size ? data + n + 1 : data + size, n, n < size ? size - n - 1 : 0};
}

// A directory of this process for readers that take a file name; made once, emptied by the OS.
static inline const std::string &fuzz_dir(void) {
    static std::string dir;
    if (dir.empty()) {
        const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string tmpl = std::string(base) + "/gf-fuzz-XXXXXX";
        if (!mkdtemp(&tmpl[0])) abort();
        dir = tmpl;
    }
    return dir;
}

// Writes the bytes to name inside fuzz_dir() and returns the file's path.
static inline std::string fuzz_file(const char *name, const uint8_t *data, size_t size) {
    const std::string path = fuzz_dir() + "/" + name;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f || fwrite(data, 1, size, f) != size) abort();
    fclose(f);
    return path;
}
