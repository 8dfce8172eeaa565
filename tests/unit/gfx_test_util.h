// Helpers for the drawing and image tests: a guarded virtual screen, a data set in the test's
// HOME, and hand-made PCX files.
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "support/test_home.h"
#include "util/global.h"

// A virtual screen of w x h pixels inside a larger buffer whose margins hold a canary value, so a
// test sees any write before or after the screen.
struct GuardedScreen {
    static constexpr size_t margin = 4096;
    static constexpr uint16_t canary = 0xA5A5;
    std::vector<uint16_t> buf;
    int w, h;
    GuardedScreen(int w_, int h_, uint16_t fill = 0) : buf(margin * 2 + (size_t)w_ * h_, canary), w(w_), h(h_) {
        scr_x_size = w;
        scr_y_size = h;
        vscr = buf.data() + margin;
        std::fill(vscr, vscr + (size_t)w * h, fill);
    }
    ~GuardedScreen() { vscr = nullptr; }
    uint16_t at(int x, int y) const { return vscr[(size_t)y * w + x]; }
    bool margins_intact() const {
        for (size_t i = 0; i < margin; i++)
            if (buf[i] != canary || buf[buf.size() - 1 - i] != canary)
                return false;
        return true;
    }
    // Number of pixels that differ from v.
    int count_not(uint16_t v) const {
        int n = 0;
        for (int i = 0; i < w * h; i++)
            n += vscr[i] != v;
        return n;
    }
};

// Points the data-set routines at HOME/ds and returns that directory.
inline std::string use_test_dataset() {
    static std::string dir;
    dir = test_home();
    datadir = const_cast<char *>(dir.c_str());
    strcpy(dataset, "ds");
    std::string ds = dir + "/ds";
    mkdir(ds.c_str(), 0755);
    return ds;
}

inline void write_bytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

inline std::vector<uint8_t> read_bytes(const std::string &path) {
    std::vector<uint8_t> out;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    int c;
    while ((c = fgetc(f)) != EOF)
        out.push_back((uint8_t)c);
    fclose(f);
    return out;
}

// A hand-made 8-bit PCX: header fields, already encoded image data, then marker and palette.
struct PcxSpec {
    int manufacturer = 10, version = 5, encoding = 1, bpp = 8;
    int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    int planes = 1, bytes_per_line = 1;
    int marker = 12;
    std::vector<uint8_t> data;
    std::vector<uint8_t> palette = std::vector<uint8_t>(768, 0);  // 256 x r, g, b
};

inline void put16(std::vector<uint8_t> &v, size_t at, int value) {
    v[at] = (uint8_t)(value & 0xFF);
    v[at + 1] = (uint8_t)((value >> 8) & 0xFF);
}

inline std::vector<uint8_t> build_pcx(const PcxSpec &s) {
    std::vector<uint8_t> v(128, 0);
    v[0] = (uint8_t)s.manufacturer;
    v[1] = (uint8_t)s.version;
    v[2] = (uint8_t)s.encoding;
    v[3] = (uint8_t)s.bpp;
    put16(v, 4, s.xmin);
    put16(v, 6, s.ymin);
    put16(v, 8, s.xmax);
    put16(v, 10, s.ymax);
    v[65] = (uint8_t)s.planes;
    put16(v, 66, s.bytes_per_line);
    put16(v, 68, 1);
    v.insert(v.end(), s.data.begin(), s.data.end());
    v.push_back((uint8_t)s.marker);
    v.insert(v.end(), s.palette.begin(), s.palette.end());
    return v;
}

inline void set_pal(PcxSpec &s, int index, int r, int g, int b) {
    s.palette[3 * index] = (uint8_t)r;
    s.palette[3 * index + 1] = (uint8_t)g;
    s.palette[3 * index + 2] = (uint8_t)b;
}

inline uint16_t rgb565_of(int r, int g, int b) { return (uint16_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

// Runs a shell command and returns its standard output; *status gets the exit status.
inline std::string run_command(const std::string &cmd, int *status = nullptr) {
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) {
        if (status)
            *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int rc = pclose(p);
    if (status)
        *status = rc;
    return out;
}
