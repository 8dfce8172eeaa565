// Median-cut colour quantisation, the 8-bit run-length PCX encoder and file output.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include "gen.h"

// Turns a canvas into an indexed picture, packs it as PCX and writes bytes to disk. quantize
// counts the distinct visible colours into a list, then splits that list into boxes, each a range
// that becomes one palette colour. A split sorts only inside its own range, so the ranges of the
// other boxes stay valid. pcx_encode turns the result into bytes, which the caller hands to
// write_file.
struct Entry {
    uint8_t c[3];
    uint32_t count;
};

struct Box {
    size_t lo, hi;  // range of entries
    int axis = 0;
    int range = 0;
};

static void measure(const std::vector<Entry> &e, Box &b) {
    int mn[3] = {255, 255, 255}, mx[3] = {0, 0, 0};
    for (size_t i = b.lo; i < b.hi; i++)
        for (int k = 0; k < 3; k++) {
            mn[k] = std::min(mn[k], (int)e[i].c[k]);
            mx[k] = std::max(mx[k], (int)e[i].c[k]);
        }
    static constexpr int weight[3] = {3, 4, 2};  // the eye is most sensitive to green
    // Starting at -1 lets a single colour, with range 0, still set axis. A red spread of 40 scores
    // 120 and a green spread of 35 scores 140, so green is chosen.
    b.range = -1;
    for (int k = 0; k < 3; k++)
        if ((mx[k] - mn[k]) * weight[k] > b.range) {
            b.range = (mx[k] - mn[k]) * weight[k];
            b.axis = k;
        }
}

static uint8_t to8(float v) { return (uint8_t)clampf(std::lround(v), 0, 255); }

// The key test happens on RGB565 values: keep every visible entry off the key's 565 value.
static void keep_off_key(uint8_t *p) {
    // Red and blue at 248 or more with green below 4 all map to the key; green 4 is the nearest
    // value that leaves it.
    if ((p[0] >> 3) == 31 && (p[1] >> 2) == 0 && (p[2] >> 3) == 31) p[1] = 4;
}

Indexed quantize(const Canvas &cv) {
    Indexed out;
    out.w = cv.w;
    out.h = cv.h;
    out.idx.assign((size_t)cv.w * cv.h, 255);
    std::map<uint32_t, uint32_t> hist;
    // Colours use 24 bits, so the all-ones value can mark transparent pixels.
    std::vector<uint32_t> key((size_t)cv.w * cv.h, 0xffffffffu);
    for (size_t i = 0; i < key.size(); i++) {
        if (cv.alpha[i] < 0.5f) continue;
        uint32_t k = (uint32_t)to8(cv.px[i].r) << 16 | (uint32_t)to8(cv.px[i].g) << 8 | to8(cv.px[i].b);
        key[i] = k;
        hist[k]++;
    }
    std::vector<Entry> e;
    for (auto &[k, n] : hist) e.push_back({{(uint8_t)(k >> 16), (uint8_t)(k >> 8), (uint8_t)k}, n});

    std::vector<Box> boxes;
    if (!e.empty()) {
        boxes.push_back({0, e.size()});
        measure(e, boxes[0]);
    }
    // Stops at 255 because index 255 is kept for transparency. With 255 or fewer distinct colours
    // the loop ends once every box holds one, so they are kept exactly, apart from the change in
    // keep_off_key.
    while (boxes.size() < 255) {
        size_t best = boxes.size();
        for (size_t i = 0; i < boxes.size(); i++)
            if (boxes[i].hi - boxes[i].lo > 1 && boxes[i].range > 0 &&
                (best == boxes.size() || boxes[i].range > boxes[best].range))
                best = i;
        if (best == boxes.size()) break;
        Box b = boxes[best];
        int ax = b.axis;
        std::stable_sort(e.begin() + (long)b.lo, e.begin() + (long)b.hi,
                         [ax](const Entry &x, const Entry &y) { return x.c[ax] < y.c[ax]; });
        uint64_t total = 0, run = 0;
        for (size_t i = b.lo; i < b.hi; i++) total += e[i].count;
        size_t cut = b.lo + 1;
        // Cuts at the median by pixel count: with counts 1, 2, 6, 1 the total is 10 and run
        // reaches 9 at the third, so the cut falls after it. Stopping before the last entry leaves
        // the right half non-empty.
        for (size_t i = b.lo; i < b.hi - 1; i++) {
            run += e[i].count;
            cut = i + 1;
            if (run * 2 >= total) break;
        }
        Box l{b.lo, cut}, r{cut, b.hi};
        measure(e, l);
        measure(e, r);
        boxes[best] = l;
        boxes.push_back(r);
    }
    for (size_t bi = 0; bi < boxes.size(); bi++) {
        double s[3] = {0, 0, 0}, n = 0;
        for (size_t i = boxes[bi].lo; i < boxes[bi].hi; i++) {
            for (int k = 0; k < 3; k++) s[k] += (double)e[i].c[k] * e[i].count;
            n += e[i].count;
        }
        for (int k = 0; k < 3; k++) out.pal[bi * 3 + k] = to8((float)(s[k] / n));
        keep_off_key(&out.pal[bi * 3]);
    }
    out.pal[765] = 255, out.pal[766] = 0, out.pal[767] = 255;

    std::map<uint32_t, uint8_t> nearest;
    for (auto &en : e) {
        uint32_t k = (uint32_t)en.c[0] << 16 | (uint32_t)en.c[1] << 8 | en.c[2];
        int bestd = 1 << 30, besti = 0;
        // Searches the colours of all boxes, since another box's average can lie closer than that
        // of the colour's own. Index 255 is not among them, so visible pixels never become
        // transparent.
        for (size_t p = 0; p < boxes.size(); p++) {
            int dr = en.c[0] - out.pal[p * 3], dg = en.c[1] - out.pal[p * 3 + 1], db = en.c[2] - out.pal[p * 3 + 2];
            int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (d < bestd) bestd = d, besti = (int)p;
        }
        nearest[k] = (uint8_t)besti;
    }
    for (size_t i = 0; i < key.size(); i++)
        if (key[i] != 0xffffffffu) out.idx[i] = nearest[key[i]];
    return out;
}

static void put16(std::vector<uint8_t> &o, size_t at, int v) {
    o[at] = (uint8_t)(v & 0xff);
    o[at + 1] = (uint8_t)((v >> 8) & 0xff);
}

std::vector<uint8_t> pcx_encode(const Indexed &im) {
    int bpl = (im.w + 1) & ~1;  // even bytes per line; the odd pixel is padding
    std::vector<uint8_t> o(128, 0);
    o[0] = 10, o[1] = 5, o[2] = 1, o[3] = 8;
    put16(o, 8, im.w - 1);
    put16(o, 10, im.h - 1);
    put16(o, 12, 72);
    put16(o, 14, 72);
    o[65] = 1;
    put16(o, 66, bpl);
    put16(o, 68, 1);
    std::vector<uint8_t> line((size_t)bpl);
    for (int y = 0; y < im.h; y++) {
        for (int x = 0; x < bpl; x++) line[(size_t)x] = x < im.w ? im.idx[(size_t)y * im.w + x] : 0;
        for (int x = 0; x < bpl;) {
            int k = 1;
            while (x + k < bpl && k < 63 && line[(size_t)(x + k)] == line[(size_t)x]) k++;
            uint8_t v = line[(size_t)x];
            // The two top bits mark a count, so a value from 0xC0 up needs one even when single:
            // 200 becomes C1 C8, while a lone 5 is just 05. Six bits remain, hence the limit of
            // 63.
            if (k > 1 || v >= 0xC0) o.push_back((uint8_t)(0xC0 | k));
            o.push_back(v);
            x += k;
        }
    }
    o.push_back(12);
    o.insert(o.end(), im.pal, im.pal + 768);
    return o;
}

bool write_file(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; buffered data may
    // also fail only at this point.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "gf_gen_dataset: cannot write %s\n", path.c_str());
    return ok;
}
