// gf_gen_dataset OUTDIR [--dump DIR]: writes the default data set "gf320" into OUTDIR.
// With --dump, also writes NAME.rgb (the intended 8-bit RGB pixels) for every picture.
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include "gen.h"

// Generates the assets in memory and writes them under the directory given on the command line.
// main fills the two directory strings, from which the put_ functions build their paths, so they
// must be set before generate runs. generate then calls those functions one after another and
// stops at the first failure. An empty dump_dir means that no raw pixel dumps are made.
static std::string out_dir, dump_dir;

static bool put_text(const std::string &name, const std::string &text) {
    return write_file(out_dir + "/" + name, std::vector<uint8_t>(text.begin(), text.end()));
}

// Quantises once, so the dump and the PCX file come from the same indexed picture and agree pixel
// for pixel.
static bool put_pcx(const std::string &name, const Canvas &cv) {
    Indexed im = quantize(cv);
    if (!dump_dir.empty()) {
        std::vector<uint8_t> rgb;
        // Each index picks three palette bytes, so transparent pixels, which quantize leaves at
        // index 255, come out as magenta 255, 0, 255.
        for (uint8_t i : im.idx) rgb.insert(rgb.end(), im.pal + i * 3, im.pal + i * 3 + 3);
        std::string base = name.substr(0, name.size() - 4);
        if (!write_file(dump_dir + "/" + base + ".rgb", rgb)) return false;
    }
    return write_file(out_dir + "/" + name, pcx_encode(im));
}

static bool put_sound(const std::string &name, const std::vector<int16_t> &s) {
    std::vector<uint8_t> b;
    // Low byte first and no header: -2 is 0xFFFE and is stored as FE FF. The cast to uint16_t
    // keeps the shift from working on a negative number.
    for (int16_t v : s) b.push_back((uint8_t)(v & 0xff)), b.push_back((uint8_t)((uint16_t)v >> 8));
    return write_file(out_dir + "/" + name, b);
}

static std::string fmt(const char *f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

// Master palette: a grey ramp and eight hue ramps for 0..159; 160..255 a fire ramp that the
// background effects replace at run time.
static bool put_palette() {
    // An eight-byte signature, then 16 + 8 * 18 + 96 = 256 entries of three bytes each. The first
    // two groups must keep their sum of 160, or the fire ramp moves off its place.
    std::vector<uint8_t> b = {'G', 'F', '3', '2', '0', 'P', 'A', 'L'};
    static constexpr float hues[8][3] = {{1, 0.2f, 0.2f}, {1, 0.6f, 0.1f}, {1, 0.9f, 0.2f}, {0.3f, 1, 0.4f},
                                         {0.2f, 0.9f, 1}, {0.3f, 0.45f, 1}, {0.7f, 0.35f, 1}, {1, 0.4f, 0.85f}};
    for (int i = 0; i < 16; i++)
        for (int k = 0; k < 3; k++) b.push_back((uint8_t)(i * 17));
    for (int h = 0; h < 8; h++)
        for (int i = 0; i < 18; i++) {
            float v = (float)(i + 1) / 18.0f;
            for (int k = 0; k < 3; k++) {
                // Up to v = 0.75 the hue rises from near black to full strength, above that it
                // fades to white. For the first hue at i = 8, v is 0.5 and red is 1 * 0.5 / 0.75 =
                // 0.667, stored as 170.
                float c = v < 0.75f ? hues[h][k] * v / 0.75f : hues[h][k] + (1 - hues[h][k]) * (v - 0.75f) / 0.25f;
                b.push_back((uint8_t)std::lround(clampf(c * 255.0f, 0, 255)));
            }
        }
    for (int i = 0; i < 96; i++) {
        float v = (float)i / 95.0f;
        // Red fills over the first third, green over the second, blue over the last. At i = 48, v
        // is 0.505, which gives 255, 132, 0.
        b.push_back((uint8_t)std::lround(clampf(v * 3.0f, 0, 1) * 255));
        b.push_back((uint8_t)std::lround(clampf(v * 3.0f - 1.0f, 0, 1) * 255));
        b.push_back((uint8_t)std::lround(clampf(v * 3.0f - 2.0f, 0, 1) * 255));
    }
    return write_file(out_dir + "/game.col", b);
}

static std::string font_description() {
    // first last cell_w cell_h grid_x grid_y glyph_w glyph_h cols gap spare
    return "32 126\n" + std::to_string(lay::glyph_w) + " " + std::to_string(lay::glyph_h) + "\n0 0\n" +
           std::to_string(lay::glyph_w) + " " + std::to_string(lay::glyph_h) + "\n" +
           std::to_string(lay::font_cols) + " " + std::to_string(lay::glyph_gap) + " 0\n";
}

// The lines carry no labels, so a value is known by its position alone and the order here is part
// of the format.
static std::string dataset_description() {
    using namespace lay;
    std::string s;
    auto line = [&s](std::initializer_list<int> v) {
        std::string l;
        for (int x : v) l += (l.empty() ? "" : " ") + std::to_string(x);
        s += l + "\n";
    };
    line({scr_w, scr_h});
    line({box, box});
    line({board_left[0], board_left[1], board_left[2]});
    line({board_top, board_top, board_top});
    line({nx_t_x0[0], nx_t_y0, nx_t_x0[1], nx_t_y0, nx_t_x0[2], nx_t_y0});
    line({nx_x0[0], nx_y0, nx_x0[1], nx_y0, nx_x0[2], nx_y0});
    line({lay::statx[0], lay::staty[0], lay::statx[1], lay::staty[1]});
    line({lay::statx[2], lay::staty[2], lay::statx[3], lay::staty[3]});
    line({lay::statx[4], lay::staty[4], lay::statx[5], lay::staty[5]});
    line({diffx, diffy});
    line({ts_x0, ts_x1});
    line({no_of_sets});
    s += fmt("%.1f", gravity) + " " + fmt("%.1f", maxdefspd) + "\n";
    line({particle_frames});
    for (int k = 0; k < particle_frames; k++) s += (k ? " " : "") + fmt("%.3f", particle_time[k]);
    return s + "\n";
}

static bool generate() {
    bool ok = put_palette();
    ok = ok && put_pcx("menu.pcx", picture_menu()) && put_pcx("pmenu.pcx", picture_pause());
    ok = ok && put_pcx("g1p.pcx", picture_game(1)) && put_pcx("g2p.pcx", picture_game(2));
    ok = ok && put_pcx("logo.pcx", picture_logo());
    for (int set = 0; ok && set < lay::no_of_sets; set++)
        for (int c = 1; ok && c <= 6; c++) {
            BlockImage b = block_image(set, c);
            char name[32];
            std::snprintf(name, sizeof name, "s%02dp%d", set, c);
            std::string times = std::to_string(b.times.size()) + "\n";
            for (size_t k = 0; k < b.times.size(); k++) times += (k ? " " : "") + fmt("%.3f", b.times[k]);
            ok = put_pcx(std::string(name) + ".pcx", b.img) && put_text(std::string(name) + ".txt", times + "\n");
        }
    for (int k = 0; ok && k < lay::particle_frames; k++)
        ok = put_pcx("pa" + std::to_string(k) + ".pcx", particle_frame(k));
    ok = ok && put_pcx("fontn.pcx", font_sheet(TextStyle::normal)) && put_text("fontn.txt", font_description());
    ok = ok && put_pcx("fonth.pcx", font_sheet(TextStyle::highlight)) && put_text("fonth.txt", font_description());
    ok = ok && put_sound("sfx0.snd", sound_blow()) && put_sound("sfx1.snd", sound_land()) &&
         put_sound("sfx2.snd", sound_gameover());
    return ok && put_text("dataset.cfg", dataset_description());  // last: marks a complete set
}

int main(int argc, char **argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--dump")) {
        std::fprintf(stderr, "usage: gf_gen_dataset OUTDIR [--dump DIR]\n");
        return 2;
    }
    out_dir = argv[1];
    if (argc == 4) dump_dir = argv[3];
    // The result is ignored because the directory may exist already; if it cannot be used, the
    // first write fails and generate returns false.
    mkdir(out_dir.c_str(), 0755);
    if (!dump_dir.empty()) mkdir(dump_dir.c_str(), 0755);
    return generate() ? 0 : 1;
}
