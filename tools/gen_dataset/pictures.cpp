// The full-screen pictures (game screens, menu backdrop, title) and the pause panel.
#include <algorithm>
#include <cmath>
#include "gen.h"

using namespace lay;

// Paints the screens from the back forward: the backdrop, then smoked panels that mix with what
// lies beneath, then framed wells, previews and lettering. Later layers cover or blend with
// earlier ones, so the order of calls within a picture matters. Each full screen passes its own
// fixed seed to the backdrop and so gets its own sky. The pause panel is the exception, with no
// backdrop and with transparent corners.
static const Col gold_top = rgb(255, 248, 196), gold_bottom = rgb(244, 132, 28), plum = rgb(44, 10, 58);

// Night sky: deep gradient, two tinted nebula layers, stars and a faint rain of glyphs.
static void backdrop(Canvas &cv, uint32_t seed, int rain_columns) {
    // All random draws below come from this one generator in sequence, so adding or dropping one
    // changes the stars and glyphs that follow.
    Rng rng(seed);
    for (int y = 0; y < cv.h; y++)
        for (int x = 0; x < cv.w; x++) {
            float t = (float)y / (float)(cv.h - 1);
            Col c = t < 0.5f ? mix(rgb(5, 6, 26), rgb(16, 10, 46), t * 2) : mix(rgb(16, 10, 46), rgb(30, 10, 50), t * 2 - 1);
            float n1 = fbm((float)x / 70.0f, (float)y / 70.0f, seed * 7 + 1, 4);
            float n2 = fbm((float)x / 55.0f + 9.0f, (float)y / 55.0f, seed * 7 + 2, 4);
            n1 = smoothstep(0.45f, 0.85f, n1);
            n2 = smoothstep(0.5f, 0.9f, n2);
            c = c + rgb(10, 60, 90) * (n1 * 0.8f) + rgb(90, 20, 80) * (n2 * 0.7f);
            cv.at(x, y) = c;
        }
    for (int i = 0; i < 260; i++) {
        int x = rng.below(cv.w), y = rng.below(cv.h);
        // Cubing favours dim stars: a draw of 0.8 gives 0.51 and a plain dot, 0.9 gives 0.73 and a
        // small cross.
        float b = std::pow(rng.unit(), 3.0f);
        Col tint = rng.below(3) == 0 ? rgb(255, 230, 190) : rgb(200, 220, 255);
        cv.add(x, y, tint * (0.15f + 0.85f * b));
        if (b > 0.55f) {
            Col arm = tint * (0.3f * b);
            cv.add(x - 1, y, arm), cv.add(x + 1, y, arm), cv.add(x, y - 1, arm), cv.add(x, y + 1, arm);
        }
    }
    // Glyph rain: columns of characters, brightest at the falling head.
    for (int i = 0; i < rain_columns; i++) {
        int x = rng.below(cv.w / 8) * 8, len = 3 + rng.below(7), head = rng.below(cv.h + 60);
        float depth = 0.25f + 0.35f * rng.unit();
        for (int k = 0; k < len; k++) {
            int c = 33 + rng.below(94);
            // The head is the lowest glyph and the rest sit 12 pixels apart above it, so y may be
            // negative or past the bottom edge.
            int y = head - k * 12;
            float fade = depth * (1.0f - (float)k / (float)len);
            // Each glyph is drawn on a black scratch canvas first, so that its lit pixels can be
            // scaled and added to the sky as light instead of covering it.
            Canvas g(8, 12, Col(), 0.0f);
            draw_text(g, 0, 0, std::string(1, (char)c), TextStyle::faint);
            for (int gy = 0; gy < 12; gy++)
                for (int gx = 0; gx < 8; gx++) {
                    Col p = g.at(gx, gy);
                    if (p.r + p.g + p.b > 0) cv.add(x + gx, y + gy, p * (k == 0 ? fade * 1.6f : fade * 0.6f));
                }
        }
    }
    // Adding light can push channels past 255; clamping here keeps later mixes from starting with
    // overbright values.
    for (Col &p : cv.px) p = rgb(clampf(p.r, 0, 255), clampf(p.g, 0, 255), clampf(p.b, 0, 255));
}

// Rounded panel of smoked glass: darkened sky, a sheen at the top, a bevelled rim.
static void panel(Canvas &cv, int x0, int y0, int x1, int y1, float radius, float dark) {
    float cx = (x0 + x1) / 2.0f, cy = (y0 + y1) / 2.0f, hw = (x1 - x0) / 2.0f, hh = (y1 - y0) / 2.0f;
    for (int y = y0 - 1; y <= y1 + 1; y++)
        for (int x = x0 - 1; x <= x1 + 1; x++) {
            if (!cv.inside(x, y)) continue;
            float d = sd_round_box(x + 0.5f, y + 0.5f, cx, cy, hw, hh, radius);
            // d is the signed distance to the rounded edge, negative inside. Along the straight
            // sides pixel centres lie half a pixel from the edge, so column x1 - 1 gets cover 1
            // and column x1 gets 0. That makes x1 and y1 exclusive and leaves only the corners
            // softened.
            float cover = clampf(0.5f - d, 0, 1);
            if (cover <= 0) continue;
            float t = (float)(y - y0) / (float)(y1 - y0);
            Col &p = cv.at(x, y);
            Col c;
            if (d > -1.0f) c = rgb(4, 3, 14);
            else if (d > -2.0f) c = mix(rgb(196, 186, 246), rgb(58, 46, 108), t);
            else if (d > -3.0f) c = rgb(6, 5, 20);
            else {
                // p still holds the backdrop here; dark = 0.6 keeps 40 percent of it and 1 would
                // hide it.
                c = mix(p, mix(rgb(24, 22, 66), rgb(8, 6, 30), t), dark);
                c = c + rgb(16, 16, 40) * (smoothstep(0.35f, 0.0f, t) * 0.8f);  // glassy sheen
            }
            p = mix(p, c, cover);
        }
}

// Bevelled metal frame five pixels wide around an inner rectangle, lit from the upper left.
static void frame(Canvas &cv, int left, int top, int w, int h) {
    constexpr int fw = 5;
    for (int y = top - fw; y < top + h + fw; y++)
        for (int x = left - fw; x < left + w + fw; x++) {
            if (!cv.inside(x, y) || (x >= left && x < left + w && y >= top && y < top + h)) continue;
            int ex = x < left ? left - x : x >= left + w ? x - (left + w) + 1 : 0;
            int ey = y < top ? top - y : y >= top + h ? y - (top + h) + 1 : 0;
            int e = std::max(ex, ey);
            // ex and ey count rings outward from 1 to 5, so sums of 9 or 10 drop three pixels from
            // each corner.
            if (ex + ey >= 2 * fw - 1) continue;  // clipped outer corners
            // Corners split along the diagonal: at the lower left, the left bar's side is lit and
            // the bottom bar's side, ties included, is shaded.
            bool lit = (ey >= ex && y < top) || (ex > ey && x < left);
            float t = (float)(y - top + fw) / (float)(h + 2 * fw);
            Col light = mix(rgb(222, 214, 255), rgb(134, 120, 200), t);
            Col shade = mix(rgb(92, 80, 150), rgb(34, 28, 70), t);
            static constexpr float ramp[fw + 1] = {0, 0, 1.0f, 0.82f, 0.64f, 0};
            Col c = e == 1 ? rgb(3, 3, 12) : e == fw ? rgb(8, 6, 24) : (lit ? light : shade) * ramp[e];
            cv.at(x, y) = c;
        }
}

// The well's own floor when the animated background is off: very dark, a faint dotted grid.
static void well_floor(Canvas &cv, int left, int top, int w, int h, uint32_t seed) {
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float t = (float)y / (float)h;
            Col c = mix(rgb(7, 8, 22), rgb(14, 9, 30), t);
            // Noise is sampled from the rectangle's own corner, so equal seeds and sizes give
            // equal floors wherever they are drawn. Subtracting 0.5 lets it darken as well as
            // brighten.
            c = c + rgb(6, 8, 16) * (fbm((float)x / 24.0f, (float)y / 24.0f, seed, 3) - 0.5f);
            bool gx = x % box == 0, gy = y % box == 0;
            if ((gx || gy) && (x + y) % 2 == 0) c = c + rgb(9, 10, 22);
            if (gx && gy) c = c + rgb(18, 20, 44);
            // There is no bounds test here, so the whole rectangle must lie on the canvas.
            cv.at(left + x, top + y) = c;
        }
}

static void well(Canvas &cv, int left, uint32_t seed) {
    frame(cv, left, board_top, well_w, well_h);
    well_floor(cv, left, board_top, well_w, well_h, seed);
}

// The next-piece preview: a small panel with a recessed, framed slot one block wide.
static void preview(Canvas &cv, int slot) {
    int x = nx_x0[slot], px0 = x - 30, px1 = x + 46;
    // Slot 2 gets the full 76 pixel panel; the other two are inset by 18 on both sides, to 40. The
    // panel comes first because the frame and floor are painted over it.
    panel(cv, px0 + (slot == 2 ? 0 : 18), 16, px1 - (slot == 2 ? 0 : 18), 102, 6, 0.6f);
    frame(cv, x, nx_y0, box, 3 * box);
    well_floor(cv, x, nx_y0, box, 3 * box, 77);
}

static void title(Canvas &cv, int y, const std::string &s, int scale, int bold, float glow) {
    // Bold strokes need room on both sides, so each step of bold widens the pitch by two: scale 4
    // with bold 1 gives 26.
    int pitch = scale * 6 + 2 * bold;
    draw_big_text(cv, (scr_w - big_text_width(s, scale, pitch)) / 2 + bold, y, s, scale, pitch, gold_top,
                  gold_bottom, plum, bold, glow);
}

Canvas picture_game(int players) {
    Canvas cv(scr_w, scr_h);
    backdrop(cv, players == 1 ? 11 : 12, 26);
    if (players == 1) {
        panel(cv, 10, 24, 110, 140, 7, 0.6f);
        preview(cv, 2);
        well(cv, board_left[2], 5);
        draw_big_text(cv, 226, 128, "Glyph", 2, 12, gold_top, gold_bottom, plum, 0, 0.0f);
        draw_big_text(cv, 233, 154, "Fall", 2, 12, gold_top, gold_bottom, plum, 0, 0.0f);
    } else {
        preview(cv, 0);
        preview(cv, 1);
        well(cv, board_left[0], 5);
        well(cv, board_left[1], 6);
        draw_big_text(cv, 21, 116, "P1", 2, 12, gold_top, gold_bottom, plum, 0, 0.0f);
        draw_big_text(cv, 275, 116, "P2", 2, 12, gold_top, gold_bottom, plum, 0, 0.0f);
        draw_text(cv, 152, 114, "VS", TextStyle::highlight);
    }
    return cv;
}

Canvas picture_menu() {
    Canvas cv(scr_w, scr_h);
    backdrop(cv, 21, 34);
    title(cv, 14, "Glyph Fall", 3, 0, 0.08f);
    panel(cv, 24, 62, 296, 180, 9, 0.6f);
    panel(cv, 100, diffy - 7, 220, diffy + box + 6, 6, 0.93f);  // dark enough that no glyph of the rain shows between the boxes
    return cv;
}

Canvas picture_pause() {
    Canvas cv(pmenu_w, pmenu_h, Col(), 0.0f);
    float cx = pmenu_w / 2.0f, cy = pmenu_h / 2.0f;
    for (int y = 0; y < pmenu_h; y++)
        for (int x = 0; x < pmenu_w; x++) {
            // Half extents equal to the centre make the panel fill the canvas. Pixels along the
            // straight edges have d = -0.5 and pass the test below, so only the rounded corners
            // stay transparent.
            float d = sd_round_box(x + 0.5f, y + 0.5f, cx, cy, cx, cy, 11.0f);
            if (d > -0.35f) continue;  // outside stays transparent
            float t = (float)y / (float)(pmenu_h - 1);
            Col c = mix(rgb(30, 26, 74), rgb(8, 6, 28), t);
            c = c + rgb(16, 16, 40) * (smoothstep(0.4f, 0.0f, t) * 0.8f);
            if (d > -1.5f) c = rgb(4, 3, 14);
            else if (d > -2.5f) c = mix(rgb(222, 214, 255), rgb(90, 76, 150), t);
            else if (d > -3.5f) c = mix(rgb(150, 136, 210), rgb(50, 40, 100), t);
            else if (d > -4.5f) c = rgb(5, 4, 16);
            cv.blend(x, y, c, 1.0f);
        }
    return cv;
}

Canvas picture_logo() {
    Canvas cv(scr_w, scr_h);
    backdrop(cv, 31, 40);
    // Gems tumbling down around the title, each with a faint trail: x, y, colour, size.
    static constexpr int gems[][4] = {{22, 14, 1, 24}, {88, 36, 3, 20},  {148, 6, 2, 28},
                                      {214, 30, 5, 22}, {276, 10, 4, 26}, {30, 162, 4, 22},
                                      {96, 178, 6, 26}, {204, 170, 1, 20}, {266, 160, 3, 28}};
    for (const auto &g : gems) {
        int size = g[3];
        // The trail reaches twice the gem's size upward and fades from about 0.18 to nearly 0. It
        // is drawn before its gem and may run above the screen.
        for (int k = 1; k <= 2 * size; k++)
            for (int x = size / 5; x < size - size / 5; x++)
                cv.blend(g[0] + x, g[1] - k, rgb(150, 170, 255), 0.18f * (1.0f - (float)k / (2.0f * size + 1)));
        cv.blit(gem_picture(0, g[2], size), g[0], g[1]);
    }
    title(cv, 80, "Glyph Fall", 4, 1, 0.12f);
    std::string sub = "match the glyphs, watch them fall";
    draw_text(cv, (scr_w - text_width(sub)) / 2, 140, sub, TextStyle::normal);
    std::string key = "Press any key";
    draw_text(cv, (scr_w - text_width(key)) / 2, 216, key, TextStyle::highlight);
    return cv;
}
