// The SDL display: video mode, full screen, window scale and the copies of the virtual screen.
#include "gfx/gfxout.h"
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int scr_bytes_pp;
int scr_x_size, scr_y_size;

static SDL_Color colors[256];  // display palette as last set
static SDL_Surface *screen;
static int full_screen;
static int window_scale = 1;  // the scale asked for, 1 to gfx_scale_max
static int shown_scale = 1;   // the scale of the mode in use: smaller when the display had no room
static const char *const wnd_caption = "Glyph Fall";
static SDL_Rect last_update;
static int locked;  // set by screen_lock when it actually took the surface lock
static int forced_depth;  // 0: the display's own depth
// A 32-bit display gets its pixels from these two tables, one per byte of an RGB565 pixel, so that
// SDL never converts the picture on its own at every frame; where the tables are plain arithmetic,
// SSE2 does that arithmetic eight pixels at a time instead.
static Rgb32Tables rgb_tables;
static Rgb32Form rgb_form;
static bool rgb_form_found;
static bool fast_conversion_allowed = true;

int gfx_display_info(DisplayInfo *d) {
    if (!screen)
        return 0;
    if (d) {
        d->pixels = static_cast<uint16_t *>(screen->pixels);
        d->w = screen->w;
        d->h = screen->h;
        d->pitch_px = screen->pitch / screen->format->BytesPerPixel;
        d->bits_per_pixel = screen->format->BitsPerPixel;
        d->fullscreen = (screen->flags & SDL_FULLSCREEN) != 0;
    }
    return 1;
}

DisplayRect gfx_last_update(void) { return {last_update.x, last_update.y, last_update.w, last_update.h}; }

DisplayColor gfx_color(int i) {
    assert(i >= 0 && i < 256);
    const SDL_Color &c = colors[i];
    return {c.r, c.g, c.b, c.unused};
}

void gfx_color_put(int i, DisplayColor c) {
    assert(i >= 0 && i < 256);
    colors[i] = SDL_Color{c.r, c.g, c.b, c.unused};
}

void gfx_force_depth(int bits) { forced_depth = bits; }

void gfx_allow_fast_conversion(int on) { fast_conversion_allowed = on != 0; }

// 32 bits when the display has them (the game converts its 16-bit picture itself); 16 otherwise,
// where any conversion is SDL's.
static int mode_depth(void) {
    if (forced_depth) return forced_depth;
#ifdef __EMSCRIPTEN__
    return 32;  // a browser canvas has 32-bit pixels only (and SDL there fills in no pixel format)
#endif
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    return info && info->vfmt && info->vfmt->BitsPerPixel == 32 ? 32 : 16;
}

#ifdef __EMSCRIPTEN__
// Where the 8 bits of a colour go in a pixel of the given mask.
static uint32_t channel(uint32_t mask, uint32_t value8) {
    int shift = 0;
    while (mask && !(mask & 1u << shift)) shift++;
    return value8 << shift & mask;
}

// The browser's SDL converts no pictures, so the tables come from the canvas's masks: each 5- or
// 6-bit part widened to 8 bits by repeating its top bits, and the alpha byte opaque.
static int conversion_tables_make(void) {
    const SDL_PixelFormat *f = screen->format;
    const uint32_t opaque = ~(f->Rmask | f->Gmask | f->Bmask);
    for (uint32_t b = 0; b < 256; b++) {
        const uint32_t red = b >> 3, green_top = b & 7;  // the high byte: RRRRRGGG
        const uint32_t green_low = b >> 5, blue = b & 0x1F;  // the low byte: GGGBBBBB
        rgb_tables.hi[b] = channel(f->Rmask, red << 3 | red >> 2) | channel(f->Gmask, green_top << 5 | green_top >> 1) |
                           opaque;
        rgb_tables.lo[b] = channel(f->Gmask, green_low << 2) | channel(f->Bmask, blue << 3 | blue >> 2);
    }
    rgb_form_found = rgb32_form_find(rgb_tables, &rgb_form);
    return 1;
}
#else
// Asks SDL once what each high and each low byte of an RGB565 pixel becomes on this display; the
// two parts of a colour land in separate bits, so one lookup per byte gives SDL's own result.
static int conversion_tables_make(void) {
    SDL_Surface *from = SDL_CreateRGBSurface(SDL_SWSURFACE, 512, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface *to = SDL_CreateRGBSurface(SDL_SWSURFACE, 512, 1, 32, screen->format->Rmask,
                                           screen->format->Gmask, screen->format->Bmask, 0);
    int ok = from && to;
    if (ok) {
        Uint16 *in = static_cast<Uint16 *>(from->pixels);
        for (int b = 0; b < 256; b++) {
            in[b] = static_cast<Uint16>(b << 8);
            in[256 + b] = static_cast<Uint16>(b);
        }
        ok = SDL_BlitSurface(from, nullptr, to, nullptr) == 0;
    }
    if (ok) {
        const Uint32 *out = static_cast<const Uint32 *>(to->pixels);
        for (int b = 0; b < 256; b++) {
            rgb_tables.hi[b] = out[b];
            rgb_tables.lo[b] = out[256 + b];
        }
        rgb_form_found = rgb32_form_find(rgb_tables, &rgb_form);
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return ok;
}
#endif

// The display's own palette, which only a paletted display uses. The browser's SDL would take it
// as a sign that the canvas is paletted and show nothing more of it.
static void display_palette_set(int first, int count) {
#ifdef __EMSCRIPTEN__
    (void)first;
    (void)count;
#else
    SDL_SetPalette(screen, SDL_PHYSPAL, colors, first, count);
#endif
}

// Makes a mode of the virtual screen's size times scale, 32 bits where the display has them.
static SDL_Surface *mode_at(int scale) {
    const int flags = full_screen ? SDL_FULLSCREEN : 0;
    const int depth = mode_depth();
    SDL_Surface *s = SDL_SetVideoMode(scr_x_size * scale, scr_y_size * scale, depth, flags);
    screen = s;
    if (s && s->format->BitsPerPixel != 16 && (s->format->BytesPerPixel != 4 || !conversion_tables_make())) {
        fprintf(stderr, "glyphfall: no %d-bit display, using 16 bits: %s\n", depth, SDL_GetError());
        s = SDL_SetVideoMode(scr_x_size * scale, scr_y_size * scale, 16, flags);
    }
    return s;
}

// The virtual screen as the display shows it, kept by every copy, so that a whole copy sends only
// the rows that changed (a menu that waits for a key changes none). A new mode forgets it.
static std::vector<uint16_t> on_display;

// Names the window and makes the mode at the window scale; a scale the display cannot take falls
// back to the next smaller one, so that a big scale never leaves the player without a picture.
static int set_mode(void) {
    on_display.clear();  // a new surface shows nothing of the game yet
    SDL_WM_SetCaption(wnd_caption, wnd_caption);
    for (shown_scale = window_scale; shown_scale >= 1; shown_scale--)
        if ((screen = mode_at(shown_scale))) break;
    if (!screen) {
        shown_scale = 1;
        fprintf(stderr, "glyphfall: could not setup mode %dx%dx%dbit: %s\n", scr_x_size, scr_y_size, 16,
                SDL_GetError());
        return 0;
    }
    if (shown_scale < window_scale)
        fprintf(stderr, "glyphfall: no room for the window at %dx, showing it at %dx\n", window_scale, shown_scale);
    scr_bytes_pp = screen->format->BytesPerPixel == 4 ? 4 : 2;
    return 1;
}

static int env_set(const char *name) {
    const char *v = getenv(name);
    return v && *v;
}

// Without a display SDL falls back to a text-mode driver that holds a whole core; a player who
// wants such a driver asks for it by name in SDL_VIDEODRIVER. The handheld has only its framebuffer.
static int display_available(void) {
#ifdef GF_HANDHELD
    return 1;
#else
    if (env_set("SDL_VIDEODRIVER") || env_set("DISPLAY") || env_set("WAYLAND_DISPLAY")) return 1;
#ifdef __EMSCRIPTEN__
    return 1;  // the page's canvas
#endif
    fprintf(stderr, "glyphfall: no display: neither DISPLAY nor WAYLAND_DISPLAY is set "
                    "(SDL_VIDEODRIVER chooses another video driver)\n");
    return 0;
#endif
}

int gfx_init(void) {
    if (!display_available())
        return 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        fprintf(stderr, "error initialising SDL: %s\n", SDL_GetError());
        return 0;
    }
    SDL_ShowCursor(SDL_DISABLE);
    atexit(SDL_Quit);
#ifdef __EMSCRIPTEN__
    // Every copy writes whole opaque pixels into the canvas's memory, which stays ours between
    // copies: the browser's SDL need neither read the canvas back nor mend its alpha at each lock.
    EM_ASM({
        SDL.defaults.discardOnLock = true;
        SDL.defaults.opaqueFrontBuffer = false;
    });
#endif
    return set_mode();
}

// Closing the video system empties the event queue: the key and pad events still waiting there are
// taken out first and put back once the new mode is up, so that keys typed meanwhile still count.
static constexpr int kept_events_max = 64;
#ifndef __EMSCRIPTEN__
static constexpr Uint32 kept_event_mask = SDL_KEYDOWNMASK | SDL_KEYUPMASK | SDL_JOYEVENTMASK | SDL_QUITMASK;
#endif

static int gfx_reinit(void) {
    SDL_Event kept[kept_events_max];
#ifdef __EMSCRIPTEN__
    const int n = 0;  // the browser's SDL keeps its queue through a new mode
#else
    SDL_PumpEvents();
    const int n = SDL_PeepEvents(kept, kept_events_max, SDL_GETEVENT, kept_event_mask);
#endif
    SDL_FreeSurface(screen);
    screen = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    for (int i = 0; i < n; i++) SDL_PushEvent(&kept[i]);
    if (!set_mode())
        return 0;
    display_palette_set(0, 256);
    return 1;
}

int gfx_deinit(void) {
    on_display.clear();
    SDL_FreeSurface(screen);
    screen = nullptr;
    return 1;
}

int gfx_get_fullscreen(void) { return full_screen; }

#ifdef __EMSCRIPTEN__
// A page goes full screen only by the browser's own call, which it allows for a few seconds after
// a key press; the canvas is then stretched with its pixels kept square and sharp.
static void browser_fullscreen(int on) {
    EM_ASM({
        var canvas = Module['canvas'];
        if ($0 && !document.fullscreenElement && canvas.requestFullscreen)
            canvas.requestFullscreen().catch(function() {});
        else if (!$0 && document.fullscreenElement)
            document.exitFullscreen().catch(function() {});
    }, on == 1);
}
#endif

int gfx_set_fullscreen(int value) {
    full_screen = value;
#ifdef __EMSCRIPTEN__
    browser_fullscreen(value);
#endif
    return screen ? gfx_reinit() : 1;
}

int gfx_get_doublesize(void) { return window_scale > 1; }

int gfx_get_scale(void) { return window_scale; }

// Full screen: any value but 1 counts as off, so a stray setting comes back on.
int gfx_toggle_fullscreen(void) {
    return gfx_set_fullscreen(full_screen == 0 || full_screen == 1 ? 1 - full_screen : 0);
}

int gfx_cycle_scale(void) { return gfx_set_scale(window_scale % gfx_scale_max + 1); }

int gfx_set_doublesize(int value) { return gfx_set_scale(value ? 2 : 1); }

int gfx_set_scale(int scale) {
    window_scale = scale < 1 ? 1 : scale > gfx_scale_max ? gfx_scale_max : scale;
    return screen ? gfx_reinit() : 1;
}

void gfx_setpalette(const unsigned char *pal, int first, int count) {
    if (count > 256)
        count = 256;
    for (int i = 0; i < count; i++) {
        colors[i].r = static_cast<Uint8>(pal[3 * i] * 4);
        colors[i].g = static_cast<Uint8>(pal[3 * i + 1] * 4);
        colors[i].b = static_cast<Uint8>(pal[3 * i + 2] * 4);
    }
    if (screen && count > 0)
        display_palette_set(first, count);
}

void screen_lock(void) {
    locked = 0;
    if (screen && SDL_MUSTLOCK(screen)) {
        if (SDL_LockSurface(screen) < 0)
            fprintf(stderr, "Can't lock screen: %s\n", SDL_GetError());
        else
            locked = 1;
    }
}

void screen_unlock(void) {
    if (locked)
        SDL_UnlockSurface(screen);
    locked = 0;
}

// Between gfx_batch_begin and gfx_batch_end the rectangles wait here and go to the display together.
static bool batching;
static std::vector<SDL_Rect> batched;
static int display_calls;

static bool on_screen(const SDL_Rect &r) {
    return r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= screen->w && r.y + r.h <= screen->h;
}

static void update(int x, int y, int w, int h) {
    last_update.x = (Sint16)x;
    last_update.y = (Sint16)y;
    last_update.w = (Uint16)w;
    last_update.h = (Uint16)h;
    if (!batching) {
        SDL_UpdateRect(screen, x, y, w, h);  // SDL itself ignores a rectangle that leaves the display
        display_calls++;
        return;
    }
    if (on_screen(last_update)) batched.push_back(last_update);
}

void gfx_batch_begin(void) { batching = true; }  // again within a batch: the same batch

void gfx_batch_end(void) {
    batching = false;
    if (!screen) {
        batched.clear();
        return;
    }
    // A mode change within the batch made a new display: what no longer fits it was copied anew whole.
    batched.erase(std::remove_if(batched.begin(), batched.end(), [](const SDL_Rect &r) { return !on_screen(r); }),
                  batched.end());
    if (!batched.empty()) {
        SDL_UpdateRects(screen, static_cast<int>(batched.size()), batched.data());
        display_calls++;
    }
    batched.clear();
}

int gfx_display_calls(void) { return display_calls; }

// The same for a 32-bit display: each virtual row converted into its scale display rows.
static void copy_rows_32(const uint16_t *v, int x0, int y0, int x1, int y1, int scale) {
    const int step = screen->pitch / 4;
    const uint16_t *src = v + (size_t)y0 * scr_x_size + x0;
    uint32_t *dst = static_cast<uint32_t *>(screen->pixels) + (size_t)scale * y0 * step + (size_t)scale * x0;
#if defined(__SSE2__)
    if (rgb_form_found && fast_conversion_allowed) {
        rgb32_rows_sse2(rgb_form, src, scr_x_size, x1 - x0, y1 - y0, dst, step, scale);
        return;
    }
#endif
    rgb32_rows_plain(rgb_tables, src, scr_x_size, x1 - x0, y1 - y0, dst, step, scale);
}

// A 16-bit display at 3 or 4 times: each pixel repeated across, and each finished display row
// copied to the rows below it. The scale is a constant so that the inner loop unrolls.
template <int scale>  // 3 or 4
static void copy_rows_16_scaled(const uint16_t *v, int x0, int y0, int x1, int y1) {
    const int step = screen->pitch / 2;
    uint16_t *const base = static_cast<uint16_t *>(screen->pixels);
    const int w = x1 - x0;
    for (int r = y0; r < y1; r++) {
        const uint16_t *src = v + (size_t)r * scr_x_size + x0;
        uint16_t *dst = base + (size_t)scale * r * step + (size_t)scale * x0;
        if (scale == 4) {
            for (int k = 0; k < w; k++) {  // one 64-bit store for the four copies of a pixel
                const uint64_t four = src[k] * 0x0001000100010001ull;
                memcpy(dst + 4 * k, &four, 8);
            }
        } else {
            for (int k = 0; k < w; k++) {  // a 32-bit store for two of the three copies
                const uint32_t two = src[k] * 0x00010001u;
                memcpy(dst + 3 * k, &two, 4);
                dst[3 * k + 2] = src[k];
            }
        }
        for (int i = 1; i < scale; i++) memcpy(dst + (size_t)i * step, dst, (size_t)w * scale * 2);
    }
}

// Writes virtual rows y0..y1-1, columns x0..x1-1 at their place on the display, enlarged by the
// window scale. The rectangle has been cut to the virtual screen and the display.
static void copy_rows(const uint16_t *v, int x0, int y0, int x1, int y1) {
    assert(screen && (scr_bytes_pp == 2 || scr_bytes_pp == 4));
    if (scr_bytes_pp == 4) {
        copy_rows_32(v, x0, y0, x1, y1, shown_scale);
        return;
    }
    const int step = screen->pitch / scr_bytes_pp;
    uint16_t *const base = static_cast<uint16_t *>(screen->pixels);
    const int w = x1 - x0;
    if (shown_scale == 1) {
        for (int r = y0; r < y1; r++)
            memcpy(base + (size_t)r * step + x0, v + (size_t)r * scr_x_size + x0, (size_t)w * 2);
        return;
    }
    if (shown_scale == 3) {
        copy_rows_16_scaled<3>(v, x0, y0, x1, y1);
        return;
    }
    if (shown_scale == 4) {
        copy_rows_16_scaled<4>(v, x0, y0, x1, y1);
        return;
    }
    for (int r = y0; r < y1; r++) {
        const uint16_t *src = v + (size_t)r * scr_x_size + x0;
        uint16_t *dst = base + (size_t)2 * r * step + 2 * x0;
        int k = 0;
        for (; k + 4 <= w; k += 4) {
            uint16_t a = src[k], b = src[k + 1], c = src[k + 2], d = src[k + 3];
            dst[2 * k] = a;     dst[2 * k + 1] = a;
            dst[2 * k + 2] = b; dst[2 * k + 3] = b;
            dst[2 * k + 4] = c; dst[2 * k + 5] = c;
            dst[2 * k + 6] = d; dst[2 * k + 7] = d;
        }
        for (; k < w; k++)
            dst[2 * k] = dst[2 * k + 1] = src[k];
        memcpy(dst + step, dst, (size_t)w * 4);
    }
}

// Cuts the rectangle to the virtual screen and to what the display can show, then copies it.
static void copy_cut(const uint16_t *v, int x, int y, int width, int height) {
    const int scale = shown_scale;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min({x + width, scr_x_size, screen->w / scale});
    const int y1 = std::min({y + height, scr_y_size, screen->h / scale});
    if (!v || x1 <= x0 || y1 <= y0)
        return;
    screen_lock();
    copy_rows(v, x0, y0, x1, y1);
    screen_unlock();
}

static void on_display_keep(const uint16_t *v, int x, int y, int width, int height) {
    if (on_display.empty() || !v) return;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, scr_x_size), y1 = std::min(y + height, scr_y_size);
    for (int r = y0; r < y1 && x0 < x1; r++)
        memcpy(&on_display[(size_t)r * scr_x_size + x0], v + (size_t)r * scr_x_size + x0, (size_t)(x1 - x0) * 2);
}

void gfx_virt_cpy(const uint16_t *v) {
    if (!screen)
        return;  // no display after a failed mode change: nothing to show
    const size_t n = (size_t)scr_x_size * scr_y_size;
    if (!v || on_display.size() != n) {
        copy_cut(v, 0, 0, scr_x_size, scr_y_size);
        update(0, 0, screen->w, screen->h);
        if (v) on_display.assign(v, v + n);
        return;
    }
    gfx_virt_cpyarea(v, 0, 0, scr_x_size, scr_y_size);  // which sends only the rows that changed
}

// Narrows the rows y .. y + height - 1 of a rectangle inside the virtual screen to the band that
// differs from what the display shows; false when none does.
static bool changed_band(const uint16_t *v, int x, int width, int *y, int *height) {
    int first = *y, last = *y + *height - 1;
    auto shown = [&](int r) {
        const size_t at = (size_t)r * scr_x_size + x;
        return memcmp(&on_display[at], v + at, (size_t)width * 2) == 0;
    };
    while (first <= last && shown(first)) first++;
    if (first > last) return false;
    while (shown(last)) last--;
    *y = first;
    *height = last - first + 1;
    return true;
}

void gfx_virt_cpyarea(const uint16_t *v, int x, int y, int width, int height) {
    if (!screen)
        return;
    // Rows the display shows already are neither converted nor sent again; a rectangle that
    // leaves the virtual screen is sent as it is.
    if (v && !on_display.empty() && width > 0 && height > 0 && x >= 0 && y >= 0 && x + width <= scr_x_size &&
        y + height <= scr_y_size && !changed_band(v, x, width, &y, &height))
        return;
    copy_cut(v, x, y, width, height);
    on_display_keep(v, x, y, width, height);
    update(shown_scale * x, shown_scale * y, shown_scale * width, shown_scale * height);
}
