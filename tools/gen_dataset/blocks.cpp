// Block sets (faceted gems and glass orbs, each colour with its own symbol) and the particle sparks.
#include <algorithm>
#include <cmath>
#include <vector>
#include "gen.h"

static constexpr float pi = 3.14159265f;

// Colour 1..6: ruby, topaz, emerald, sapphire, amethyst, pearl.
static constexpr float hue[7][3] = {{0, 0, 0},      {228, 36, 48},   {250, 196, 30}, {36, 196, 76},
                             {48, 112, 245}, {176, 68, 232},  {222, 228, 240}};

static Col base(int colour) { return rgb(hue[colour][0], hue[colour][1], hue[colour][2]); }

// Symbol of a colour, as a signed distance around the centre (8, 8): circle, triangle, square,
// diamond, star, cross.
static float sd_symbol(int colour, float x, float y, float size) {
    float dx = x - 8.0f, dy = y - 8.0f;
    switch (colour) {
    case 1: return std::sqrt(dx * dx + dy * dy) - 3.9f * size;
    case 2: {
        float r = 5.0f * size;
        const Vec2 t[3] = {{8.0f, 8.0f - r},
                           {8.0f + r * 0.866f, 8.0f + r * 0.5f + 0.6f},
                           {8.0f - r * 0.866f, 8.0f + r * 0.5f + 0.6f}};
        return sd_polygon(t, 3, x, y + 0.6f);
    }
    case 3: return sd_round_box(x, y, 8, 8, 3.5f * size, 3.5f * size, 0.6f);
    case 4: return (std::fabs(dx) + std::fabs(dy) - 5.0f * size) * 0.7071f;
    case 5: {
        static constexpr float cs[10] = {0, 0.5878f, 0.9511f, 0.9511f, 0.5878f, 0, -0.5878f, -0.9511f, -0.9511f, -0.5878f};
        static constexpr float sn[10] = {-1, -0.8090f, -0.3090f, 0.3090f, 0.8090f, 1, 0.8090f, 0.3090f, -0.3090f, -0.8090f};
        Vec2 s[10];  // five points, from the top, clockwise
        for (int k = 0; k < 10; k++) {
            float r = (k % 2 ? 2.3f : 5.4f) * size;
            s[k] = {8.0f + r * cs[k], 8.3f + r * sn[k]};
        }
        return sd_polygon(s, 10, x, y);
    }
    default: {
        float arm = 4.6f * size, half = 1.55f * size;
        return std::min(sd_round_box(x, y, 8, 8, arm, half, 0.4f), sd_round_box(x, y, 8, 8, half, arm, 0.4f));
    }
    }
}

// Outward direction of the symbol's edge, by central differences.
static Vec2 sd_normal(int colour, float x, float y, float size) {
    const float e = 0.25f;
    float gx = sd_symbol(colour, x + e, y, size) - sd_symbol(colour, x - e, y, size);
    float gy = sd_symbol(colour, x, y + e, size) - sd_symbol(colour, x, y - e, size);
    float l = std::sqrt(gx * gx + gy * gy);
    return l > 1e-6f ? Vec2{gx / l, gy / l} : Vec2{0, 0};
}

static Col clamp255(Col c) { return rgb(clampf(c.r, 0, 255), clampf(c.g, 0, 255), clampf(c.b, 0, 255)); }

// Raised, faceted symbol: bright table, edges lit from the upper left.
static Col shade_symbol(int colour, float x, float y, float size, Col tone, Col around) {
    float d = sd_symbol(colour, x, y, size);
    Col white = rgb(255, 255, 255);
    if (d > 0.0f) {
        // Shadow cast to the lower right.
        float ds = sd_symbol(colour, x - 0.9f, y - 0.9f, size);
        return ds < 0 ? mix(around, rgb(0, 0, 0), 0.45f) : around;
    }
    Col table = mix(tone, white, colour == 6 ? 0.15f : 0.38f);
    if (d > -1.3f) {
        Vec2 n = sd_normal(colour, x, y, size);
        float lit = -0.6f * n.x - 0.8f * n.y;  // edges facing the upper-left light are bright
        return lit > 0 ? mix(table, white, 0.75f * lit) : mix(table, tone * 0.35f, -0.8f * lit);
    }
    return mix(table, white, clampf((8.0f - y) / 14.0f, 0, 0.35f));
}

// Faceted gem tile: dark rim, four pyramid facets, a recessed table with the raised symbol.
static Col gem_sample(int colour, float x, float y, float glint, float pulse) {
    Col b = base(colour) * pulse;
    Col white = rgb(255, 255, 255);
    float e = std::min(std::min(x, y), std::min(16.0f - x, 16.0f - y));
    Col c;
    if (e < 0.8f) {
        c = b * 0.28f;
    } else if (e < 3.0f) {
        float dx = x - 8.0f, dy = y - 8.0f;
        if (std::fabs(dy) > std::fabs(dx)) c = dy < 0 ? mix(b, white, 0.45f) : b * 0.45f;
        else c = dx < 0 ? mix(b, white, 0.22f) : b * 0.62f;
    } else {
        Col table = mix(b * 0.62f, b * 0.8f, clampf((y - 3.0f) / 10.0f, 0, 1));
        if (e < 3.8f) table = b * 0.38f;  // the inner step down into the table
        c = shade_symbol(colour, x, y, 1.12f, b, table);
    }
    // A diagonal band of light sweeping across the face.
    float band = std::fabs((x + y) - glint);
    if (band < 2.6f) c = mix(c, white, 0.7f * (1.0f - band / 2.6f));
    return clamp255(c);
}

// Glass orb: sphere shading, engraved symbol, specular highlight and an optional twinkle.
static Col orb_sample(int colour, float x, float y, float twinkle, float pulse, float &cover) {
    float dx = (x - 8.0f) / 7.6f, dy = (y - 8.0f) / 7.6f;
    float r2 = dx * dx + dy * dy;
    cover = r2 <= 1.0f ? 1.0f : 0.0f;
    if (r2 > 1.0f) return Col();
    float nz = std::sqrt(1.0f - r2);
    Col b = base(colour) * pulse;
    Col white = rgb(255, 255, 255);
    float diff = clampf(-0.45f * dx - 0.55f * dy + 0.7f * nz, 0, 1);
    Col c = mix(b * (colour == 6 ? 0.6f : 0.3f), b, 0.35f + 0.65f * diff);  // pearl stays pale
    // Light gathered inside the glass at the far side.
    float caustic = std::exp(-((dx - 0.35f) * (dx - 0.35f) + (dy - 0.45f) * (dy - 0.45f)) * 6.0f);
    c = mix(c, mix(b, white, 0.5f), 0.55f * caustic);
    c = mix(c, b * 0.25f, smoothstep(0.7f, 1.0f, std::sqrt(r2)) * 0.8f);  // rim
    // The symbol glows inside the glass, with a dark lower-right edge so it reads on pale orbs too.
    float ds = sd_symbol(colour, x, y, 0.88f);
    if (ds < 0) c = colour == 6 ? mix(c, rgb(70, 80, 120), 0.7f) : mix(c, white, 0.55f);
    else if (sd_symbol(colour, x - 0.8f, y - 0.8f, 0.88f) < 0) c = b * 0.25f;
    float hx = dx + 0.5f, hy = dy + 0.56f;
    float spec = std::exp(-(hx * hx + hy * hy) * 55.0f);
    c = mix(c, white, clampf(spec * 1.2f, 0, 1));
    if (twinkle > 0) {
        float tx = std::fabs(x - 11.5f), ty = std::fabs(y - 4.5f);
        float ray = std::exp(-tx * 1.6f) * std::exp(-ty * 0.35f) + std::exp(-ty * 1.6f) * std::exp(-tx * 0.35f);
        c = mix(c, white, clampf(ray * twinkle, 0, 1));
    }
    return clamp255(c);
}

struct Anim {
    enum Kind { still, glint, pulse, twinkle } kind;
    float hold;  // time of the resting frame
};

// Which colours move, and how: both animated and single-frame colours in every set.
static constexpr Anim anims[2][7] = {
    {{Anim::still, 1.0f}, {Anim::glint, 1.4f}, {Anim::still, 1.0f}, {Anim::glint, 2.1f},
     {Anim::still, 1.0f}, {Anim::pulse, 0.12f}, {Anim::glint, 1.1f}},
    {{Anim::still, 1.0f}, {Anim::twinkle, 1.5f}, {Anim::twinkle, 1.9f}, {Anim::still, 1.0f},
     {Anim::twinkle, 1.2f}, {Anim::still, 1.0f}, {Anim::pulse, 0.1f}},
};

// One frame of a block, `size` pixels square, into rows oy.. of img; 4 x 4 samples per pixel.
static void render_block(Canvas &img, int oy, int size, int set, int colour, float glint, float pulse,
                         float twinkle) {
    float unit = 16.0f / (float)size;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            Col sum;
            float cover = 0;
            for (int sy = 0; sy < 4; sy++)
                for (int sx = 0; sx < 4; sx++) {
                    float fx = ((float)x + (sx + 0.5f) / 4.0f) * unit, fy = ((float)y + (sy + 0.5f) / 4.0f) * unit;
                    float cv = 1.0f;
                    Col c = set == 0 ? gem_sample(colour, fx, fy, glint, pulse)
                                     : orb_sample(colour, fx, fy, twinkle, pulse, cv);
                    sum = sum + c * cv;
                    cover += cv;
                }
            size_t i = (size_t)(oy + y) * img.w + x;
            if (cover >= 16.0f * 0.4f) {
                // Edge pixels of an orb darken towards its outline instead of blending with a backdrop.
                img.px[i] = mix(rgb(8, 8, 16), sum * (1.0f / cover), cover / 16.0f);
                img.alpha[i] = 1.0f;
            }
        }
}

// A block's outline: every covered pixel at the edge of its shape is drawn near black, so that a block
// stands out even where a background is as bright as its own colour (green sparks, the blue wave).
static void outline_block(Canvas &img, int oy, int size) {
    auto covered = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < size && y < size && img.alpha[(size_t)(oy + y) * img.w + x] >= 0.5f;
    };
    std::vector<size_t> edge;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            if (covered(x, y) && !(covered(x - 1, y) && covered(x + 1, y) && covered(x, y - 1) && covered(x, y + 1)))
                edge.push_back((size_t)(oy + y) * img.w + x);
    for (size_t i : edge) img.px[i] = rgb(10, 10, 16);
}

BlockImage block_image(int set, int colour) {
    Anim a = anims[set][colour];
    int frames = a.kind == Anim::still ? 1 : a.kind == Anim::glint ? 8 : 6;
    BlockImage bi{Canvas(16, 16 * frames, Col(), 0.0f), {}};
    for (int f = 0; f < frames; f++) {
        float glint = -10.0f, pulse = 1.0f, twinkle = 0.0f;
        if (a.kind == Anim::glint && f > 0) glint = -2.0f + (float)(f - 1) * 34.0f / 6.0f;
        if (a.kind == Anim::pulse) pulse = 1.0f + 0.22f * std::sin((float)f * 2.0f * pi / (float)frames);
        if (a.kind == Anim::twinkle && f > 0) twinkle = std::sin((float)f * pi / (float)frames) * 1.6f;
        bi.times.push_back(a.kind == Anim::pulse ? a.hold : f == 0 ? a.hold : 0.05f);
        render_block(bi.img, f * 16, 16, set, colour, glint, pulse, twinkle);
        outline_block(bi.img, f * 16, 16);
    }
    return bi;
}

Canvas gem_picture(int set, int colour, int size) {
    Canvas cv(size, size, Col(), 0.0f);
    render_block(cv, 0, size, set, colour, -10.0f, 1.0f, 0.0f);
    outline_block(cv, 0, size);
    return cv;
}

Canvas particle_frame(int k) {
    // Frame sizes from the last shown (a fading ember) to the first (a bright four-ray spark).
    static constexpr int size[lay::particle_frames] = {2, 3, 5, 7, 9};
    int n = size[k];
    Canvas cv(n, n, Col(), 0.0f);
    float c = (float)(n - 1) / 2.0f, heat = (float)k / (lay::particle_frames - 1);
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            float dx = std::fabs((float)x - c), dy = std::fabs((float)y - c);
            float glow = std::exp(-(dx * dx + dy * dy) / (0.5f + 1.2f * heat * heat + 0.2f * (float)n));
            float ray = k >= 3 ? (std::exp(-dx * 2.5f) * std::exp(-dy * 0.5f) + std::exp(-dy * 2.5f) * std::exp(-dx * 0.5f)) * 0.8f
                               : 0.0f;
            float v = clampf(glow + ray, 0, 1.2f);
            if (k <= 1) v = 0.35f + 0.4f * heat + (dx + dy < 0.6f ? 0.2f : 0.0f);
            if (v < 0.22f) continue;
            // Hot white core, golden glow, cooling to deep orange and ember red.
            Col hot = rgb(255, 255, 235), gold = rgb(255, 200, 70), ember = rgb(200, 60, 20);
            Col col = v > 0.8f ? mix(gold, hot, clampf((v - 0.8f) / 0.3f, 0, 1))
                               : mix(ember, gold, clampf((v - 0.22f) / 0.58f, 0, 1));
            col = mix(col * (0.55f + 0.45f * heat), col, heat);
            cv.px[(size_t)y * n + x] = col;
            cv.alpha[(size_t)y * n + x] = 1.0f;
        }
    return cv;
}
