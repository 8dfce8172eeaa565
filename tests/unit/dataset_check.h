// Helpers for the data set tests: the generator, file reading, an independent PCX decoder, ImageMagick.
#pragma once
#include <sys/wait.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "support/target_command.h"

namespace dscheck {

inline const std::string set_dir = std::string(GF_DATA_DIR) + "/gf320";
inline const std::string generator = std::string(GF_DATA_DIR) + "/../tools/gf_gen_dataset";
// The generator as the start of a shell command line.
inline const std::string generator_cmd = target_command::shell_for(generator);

// Every picture of the data set with the size it must have (0 = checked elsewhere).
struct PictureSpec {
    const char *name;
    int w, h;
};
inline const std::vector<PictureSpec> full_screen = {
    {"g1p.pcx", 320, 240}, {"g2p.pcx", 320, 240}, {"menu.pcx", 320, 240}, {"logo.pcx", 320, 240}};

inline std::vector<std::string> all_pictures() {
    std::vector<std::string> v = {"g1p.pcx", "g2p.pcx", "menu.pcx", "logo.pcx", "pmenu.pcx", "fontn.pcx", "fonth.pcx"};
    for (int s = 0; s < 2; s++)
        for (int c = 1; c <= 6; c++) {
            char n[32];
            std::snprintf(n, sizeof n, "s%02dp%d.pcx", s, c);
            v.push_back(n);
        }
    for (int k = 0; k < 5; k++) v.push_back("pa" + std::to_string(k) + ".pcx");
    return v;
}

inline std::vector<uint8_t> read_bytes(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline std::string read_text(const std::string &path) {
    std::vector<uint8_t> b = read_bytes(path);
    return std::string(b.begin(), b.end());
}

// Runs a shell command and returns its standard output; status receives the exit status.
inline std::vector<uint8_t> run(const std::string &cmd, int *status = nullptr) {
    std::vector<uint8_t> out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.insert(out.end(), buf, buf + n);
    int st = pclose(p);
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

// An 8-bit PCX decoded by the rules of the format, keeping the header fields the game relies on.
struct Pcx {
    bool ok = false;
    int manufacturer = 0, version = 0, encoding = 0, bpp = 0, planes = 0;
    int w = 0, h = 0, bpl = 0;
    int palette_marker = 0;
    std::vector<uint8_t> idx;  // w * h palette indices
    std::vector<uint8_t> pal;  // 768 bytes
    size_t data_bytes_used = 0;
    size_t data_bytes = 0;

    uint8_t r(int i) const { return pal[(size_t)i * 3]; }
    uint8_t g(int i) const { return pal[(size_t)i * 3 + 1]; }
    uint8_t b(int i) const { return pal[(size_t)i * 3 + 2]; }
    uint16_t rgb565(int i) const { return (uint16_t)((r(i) >> 3) << 11 | (g(i) >> 2) << 5 | (b(i) >> 3)); }
};

inline Pcx decode_pcx(const std::vector<uint8_t> &f) {
    Pcx p;
    if (f.size() < 128 + 769) return p;
    auto u16 = [&f](size_t at) { return f[at] | f[at + 1] << 8; };
    p.manufacturer = f[0], p.version = f[1], p.encoding = f[2], p.bpp = f[3], p.planes = f[65];
    p.w = u16(8) - u16(4) + 1;
    p.h = u16(10) - u16(6) + 1;
    p.bpl = u16(66);
    p.palette_marker = f[f.size() - 769];
    p.pal.assign(f.end() - 768, f.end());
    size_t end = f.size() - 769, at = 128;
    p.data_bytes = end - 128;
    p.idx.assign((size_t)p.w * p.h, 0);
    for (int y = 0; y < p.h; y++) {
        int x = 0;
        while (x < p.bpl) {  // runs stay within a line in these files
            if (at >= end) return p;
            int count = 1, v = f[at++];
            if (v >= 0xC0) {
                count = v & 0x3f;
                if (at >= end) return p;
                v = f[at++];
            }
            for (int k = 0; k < count; k++, x++)
                if (x < p.w) p.idx[(size_t)y * p.w + x] = (uint8_t)v;
            if (x > p.bpl) return p;
        }
    }
    p.data_bytes_used = at - 128;
    p.ok = true;
    return p;
}

// The RGB triples ImageMagick reads from a file.
inline std::vector<uint8_t> magick_rgb(const std::string &path) {
    return run("convert '" + path + "' -depth 8 rgb:- 2>/dev/null");
}

}  // namespace dscheck
