// A tiny data set written to disk: description, palette, pictures, block sets, particles, fonts, samples.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tinydata {

constexpr int SCR_W = 80, SCR_H = 72, BOX = 4;

// The palette of every picture: entry 255 is magenta, the transparent colour.
inline void palette(uint8_t pal[768]) {
    for (int i = 0; i < 256; i++) {
        pal[i * 3] = static_cast<uint8_t>(i);
        pal[i * 3 + 1] = static_cast<uint8_t>(255 - i);
        pal[i * 3 + 2] = static_cast<uint8_t>((i * 7) & 255);
    }
    pal[765] = 255;
    pal[766] = 0;
    pal[767] = 255;
}
inline uint16_t rgb565(int i) {
    uint8_t pal[768];
    palette(pal);
    return static_cast<uint16_t>(((pal[i * 3] >> 3) << 11) | ((pal[i * 3 + 1] >> 2) << 5) | (pal[i * 3 + 2] >> 3));
}

// Palette index of pixel (x, y) of block colour c, frame k: solid, with a transparent top-left pixel.
inline int block_index(int set, int c, int k, int x, int y) {
    return (x == 0 && y == 0) ? 255 : 100 + 30 * set + 5 * c + k;
}

inline void put16(std::vector<uint8_t> &b, int v) {
    b.push_back(static_cast<uint8_t>(v & 255));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// An 8-bit, single-plane, run-length encoded PCX file.
inline bool write_pcx(const std::string &path, int w, int h, const std::function<int(int, int)> &index) {
    std::vector<uint8_t> b = {10, 5, 1, 8};
    put16(b, 0);
    put16(b, 0);
    put16(b, w - 1);
    put16(b, h - 1);
    put16(b, 72);
    put16(b, 72);
    b.resize(b.size() + 48, 0);
    b.push_back(0);
    b.push_back(1);
    put16(b, w);
    put16(b, 1);
    put16(b, 0);
    put16(b, 0);
    b.resize(128, 0);
    for (int y = 0; y < h; y++) {
        int x = 0;
        while (x < w) {
            const int v = index(x, y);
            int n = 1;
            while (x + n < w && n < 63 && index(x + n, y) == v) n++;
            if (n > 1 || v >= 0xC0) b.push_back(static_cast<uint8_t>(0xC0 | n));
            b.push_back(static_cast<uint8_t>(v));
            x += n;
        }
    }
    b.push_back(12);
    uint8_t pal[768];
    palette(pal);
    b.insert(b.end(), pal, pal + 768);
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(b.data(), 1, b.size(), f) == b.size();
    return fclose(f) == 0 && ok;
}

inline bool write_text(const std::string &path, const std::string &text) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    return fclose(f) == 0 && ok;
}

// The description that matches the pictures below (and the in-memory screen of the drawing tests).
inline std::string dataset_cfg(int sets, int particle_frames) {
    std::string s =
        "80 72\n4 4\n4 44 30\n8 8 8\n28 1 68 1 60 1\n26 20 66 20 60 20\n"
        "52 36 52 40\n52 46 52 50\n52 56 52 60\n40 66\n10 50\n";
    s += std::to_string(sets) + "\n30.0 20.0\n" + std::to_string(particle_frames) + "\n";
    for (int j = 0; j < particle_frames; j++) s += "0.1 ";
    return s + "\n";
}

struct Spec {
    int sets = 2;
    int particle_frames = 2;
    std::map<std::string, std::pair<int, int>> size;  // picture sizes that differ from the usual
    std::map<std::string, std::string> text;           // text files that differ from the usual
    std::set<std::string> missing;                     // files left out
};

inline int frames_of(int c) { return c == 2 ? 3 : 1; }

// Writes the data set into dir (which must exist); false when a file could not be written.
inline bool write(const std::string &dir, const Spec &spec = Spec()) {
    bool ok = true;
    auto want = [&](const std::string &name) { return !spec.missing.count(name); };
    auto text = [&](const std::string &name, const std::string &usual) {
        if (!want(name)) return;
        auto it = spec.text.find(name);
        ok = write_text(dir + "/" + name, it == spec.text.end() ? usual : it->second) && ok;
    };
    auto picture = [&](const std::string &name, int w, int h, const std::function<int(int, int)> &index) {
        if (!want(name)) return;
        auto it = spec.size.find(name);
        if (it != spec.size.end()) {
            w = it->second.first;
            h = it->second.second;
        }
        ok = write_pcx(dir + "/" + name, w, h, index) && ok;
    };

    text("dataset.cfg", dataset_cfg(spec.sets, spec.particle_frames));
    if (want("game.col")) {
        std::string col(8, 'H');
        for (int i = 0; i < 768; i++) col += static_cast<char>((i * 5) & 255);
        ok = write_text(dir + "/game.col", col) && ok;
    }
    picture("menu.pcx", SCR_W, SCR_H, [](int x, int y) { return (x + y) % 50; });
    picture("pmenu.pcx", 40, 30, [](int x, int y) { return (x == 0 || y == 0) ? 255 : 60; });
    picture("g1p.pcx", SCR_W, SCR_H, [](int x, int y) { return (x * 3 + y) % 60; });
    picture("g2p.pcx", SCR_W, SCR_H, [](int x, int y) { return (x + 2 * y) % 70; });
    picture("logo.pcx", SCR_W, SCR_H, [](int x, int) { return 80 + x % 10; });
    for (int s = 0; s < spec.sets; s++)
        for (int c = 1; c <= 6; c++) {
            char name[32];
            const int n = frames_of(c);
            snprintf(name, sizeof name, "s%02dp%d.pcx", s, c);
            picture(name, BOX, BOX * n, [=](int x, int y) { return block_index(s, c, y / BOX, x, y % BOX); });
            snprintf(name, sizeof name, "s%02dp%d.txt", s, c);
            std::string times = std::to_string(n) + "\n";
            for (int k = 0; k < n; k++) times += std::to_string(0.05 * (k + 1) + 0.01 * s) + "\n";
            text(name, times);
        }
    for (int j = 0; j < spec.particle_frames; j++)
        picture("pa" + std::to_string(j) + ".pcx", 6, 6, [j](int x, int y) { return x == y ? 255 : 200 + j; });
    // fontn: 2x3 glyphs; fonth: 3x3 glyphs, so the two are told apart by their widths.
    text("fontn.txt", "32 127 2 3 0 0 2 3 96 1 0\n");
    picture("fontn.pcx", 192, 3, [](int x, int) { return 20 + (x / 2) % 30; });
    text("fonth.txt", "32 127 3 3 0 0 3 3 96 1 0\n");
    picture("fonth.pcx", 288, 3, [](int x, int) { return 40 + (x / 3) % 30; });
    for (int i = 0; i < 3; i++) {
        const std::string name = "sfx" + std::to_string(i) + ".snd";
        if (want(name)) ok = write_text(dir + "/" + name, std::string(400, '\0')) && ok;
    }
    return ok;
}

}  // namespace tinydata
