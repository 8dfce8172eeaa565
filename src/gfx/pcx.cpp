// PCX images (8-bit palettised in, 24-bit screenshots out) and ".col" palette files.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "util/global.h"
#include "util/savefile.h"

static constexpr long header_size = 128;
static constexpr long palette_block = 769;  // marker byte and 256 RGB triples
static constexpr long long max_pixels = 1LL << 26;  // far beyond any picture of the game

struct FileCloser {  // closes the stream on every path out of a reader
    FILE *f;
    ~FileCloser() {
        if (f)
            fclose(f);
    }
};

struct PcxHeader {
    int manufacturer, version, encoding, bpp;
    int xmin, ymin, xmax, ymax;
    int planes, bytes_per_line;
};

static uint16_t rgb565(int r, int g, int b) { return (uint16_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

static long file_length(FILE *f) {
    if (fseek(f, 0, SEEK_END) != 0)
        return -1;
    const long len = ftell(f);
    if (fseek(f, 0, SEEK_SET) != 0)
        return -1;
    return len;
}

static void read_header(FILE *f, PcxHeader *h) {
    h->manufacturer = fget_u8(f);
    h->version = fget_u8(f);
    h->encoding = fget_u8(f);
    h->bpp = fget_u8(f);
    h->xmin = fget_u16l(f);
    h->ymin = fget_u16l(f);
    h->xmax = fget_u16l(f);
    h->ymax = fget_u16l(f);
    fget_u16l(f);  // resolution
    fget_u16l(f);
    fseek(f, 48, SEEK_CUR);  // 16-colour palette
    fget_u8(f);              // reserved
    h->planes = fget_u8(f);
    h->bytes_per_line = fget_u16l(f);
    fget_u16l(f);  // palette information
    fget_u16l(f);  // screen size
    fget_u16l(f);
    fseek(f, 54, SEEK_CUR);  // filler
}

// Decodes width * height pixels from the run-length data, reading at most `avail` bytes: image
// data that would run into the palette block means the file ended early.
static int decode(FILE *f, long avail, const std::array<uint16_t, 256> &table, int width, int height,
                  int bytes_per_line, uint16_t *out) {
    long long remaining = (long long)width * height;
    long long x = 0;
    while (remaining > 0) {
        if (avail-- <= 0)
            return 0;
        const int byte = fget_u8(f) & 0xFF;
        int count = 1, value = byte;
        if (byte >= 0xC0) {
            if (avail-- <= 0)
                return 0;
            count = byte & 0x3F;
            value = fget_u8(f) & 0xFF;
        }
        for (; count > 0 && remaining > 0; count--) {
            if (x < width) {
                *out++ = table[value];
                remaining--;
            }
            if (++x == bytes_per_line)
                x = 0;
        }
    }
    return 1;
}

int pcx_load(Bitmap *b, const char *name) {
    b->w = b->h = -1;
    b->pixels = nullptr;
    FileCloser fc{file_open(name, "rb")};
    return fc.f && pcx_read(b, fc.f);
}

int pcx_read(Bitmap *b, FILE *f) {
    b->w = b->h = -1;
    b->pixels = nullptr;
    const long len = file_length(f);
    if (len < header_size + palette_block)
        return 0;
    PcxHeader h;
    read_header(f, &h);
    if (h.encoding != 1 || h.manufacturer != 10 || h.bpp != 8 || h.planes != 1)
        return 0;
    if (fseek(f, len - palette_block, SEEK_SET) != 0 || fget_u8(f) != 12)
        return 0;
    std::array<uint16_t, 256> table;
    for (auto &entry : table) {
        const int r = fget_u8(f) & 0xFF, g = fget_u8(f) & 0xFF, bl = fget_u8(f) & 0xFF;
        entry = rgb565(r, g, bl);
    }
    if (fseek(f, header_size, SEEK_SET) != 0)
        return 0;
    b->key = table[255];
    const int width = h.xmax - h.xmin + 1, height = h.ymax - h.ymin + 1;
    const long data = len - header_size - palette_block;
    // A run-length byte pair gives at most 63 pixels: more pixels than that cannot be in the file.
    const long long pixels = (long long)width * height;
    if (width <= 0 || height <= 0 || pixels > 32LL * data || (long long)width * (height + 10) > max_pixels)
        return 0;
    auto *buf = static_cast<uint16_t *>(calloc_verify((size_t)width * (height + 10), sizeof(uint16_t)));
    if (!decode(f, data, table, width, height, h.bytes_per_line, buf)) {
        free(buf);
        return 0;
    }
    b->w = width;
    b->h = height;
    b->pixels = buf;
    return 1;
}

int pcx_rle_line(const unsigned char *line, int n, unsigned char *out) {
    int o = 0;
    for (int i = 0; i < n;) {
        const unsigned char v = line[i];
        int k = 1;
        while (k < 63 && i + k < n && line[i + k] == v)
            k++;
        if (k >= 2) {
            out[o++] = (unsigned char)(0xC0 | k);
            out[o++] = v;
        } else {
            if (v >= 0xC0)
                out[o++] = 0xC1;
            out[o++] = v;
        }
        i += k;
    }
    return o;
}

static void write_header(FILE *f, int width, int height) {
    fput_u8(f, 10);
    fput_u8(f, 5);
    fput_u8(f, 1);
    fput_u8(f, 8);
    fput_u16l(f, 0);
    fput_u16l(f, 0);
    fput_u16l(f, width - 1);
    fput_u16l(f, height - 1);
    fput_u16l(f, 0);
    fput_u16l(f, 0);
    for (int i = 0; i < 48; i++)
        fput_u8(f, 0);
    fput_u8(f, 0);
    fput_u8(f, 3);
    fput_u16l(f, width);
    fput_u16l(f, 1);
    fput_u16l(f, scr_x_size);
    fput_u16l(f, scr_y_size);
    for (int i = 0; i < 54; i++)
        fput_u8(f, 0);
}

static void write_picture(FILE *f, int width, int height, const uint16_t *pixels, const unsigned char *pal) {
    write_header(f, width, height);
    auto *line = static_cast<unsigned char *>(malloc_verify((size_t)width * 3));
    auto *enc = static_cast<unsigned char *>(malloc_verify((size_t)width * 2));
    for (int y = 0; y < height; y++) {
        const uint16_t *row = pixels + (size_t)y * width;
        for (int x = 0; x < width; x++) {
            const uint16_t p = row[x];
            line[x] = (unsigned char)((p >> 8) & 0xF8);
            line[width + x] = (unsigned char)((p >> 3) & 0xFC);
            line[2 * width + x] = (unsigned char)((p << 3) & 0xFF);
        }
        for (int plane = 0; plane < 3; plane++) {
            const int n = pcx_rle_line(line + (size_t)plane * width, width, enc);
            for (int i = 0; i < n; i++)
                fput_u8(f, enc[i]);
        }
    }
    free(enc);
    free(line);
    fput_u8(f, 12);
    for (int i = 0; i < 768; i++)
        fput_u8(f, pal ? pal[i] * 4 : 0);
}

// The picture is made in memory and replaces the file whole, so a full disk leaves the previous one.
// A picture without pixels or with no area is not written at all.
int pcx_save(int width, int height, const uint16_t *pixels, const unsigned char *pal, const char *path) {
    if (width <= 0 || height <= 0 || !pixels)
        return EINVAL;
    char *data = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&data, &size);
    if (!f)
        return errno;
    write_picture(f, width, height, pixels, pal);
    const int err = fclose(f) == 0 ? file_replace(path, data, size) : ENOMEM;
    free(data);
    return err;
}

// A file too short to hold the whole palette is refused rather than read past its end.
unsigned char *pal_parse(const unsigned char *file, long len, const char *name) {
    if (len < 8 + 768) {
        fprintf(stderr, "pal_load(): %s is too short for a palette\n", name);
        return nullptr;
    }
    auto *pal = static_cast<unsigned char *>(malloc_verify(768));
    for (int i = 0; i < 768; i++)
        pal[i] = (unsigned char)(file[8 + i] >> 2);
    return pal;
}

unsigned char *pal_load(const char *name) {
    unsigned char *file = file_load(name);
    if (!file)
        return nullptr;
    unsigned char *pal = pal_parse(file, fload_len, name);
    free(file);
    return pal;
}
