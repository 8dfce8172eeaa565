// The SDL display: video mode, full screen, double size and the copies of the virtual screen.
#include "gfx/gfxout.h"
#include <SDL.h>
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int scr_bytes_pp;
int scr_x_size, scr_y_size;

static SDL_Color colors[256];  // display palette as last set
static SDL_Surface *screen;
static int full_screen;
static int double_size;
static const char *const wnd_caption = "Glyph Fall";
static SDL_Rect last_update;
static int locked;  // set by screen_lock when it actually took the surface lock

int gfx_display_info(DisplayInfo *d) {
    if (!screen)
        return 0;
    if (d) {
        d->pixels = static_cast<uint16_t *>(screen->pixels);
        d->w = screen->w;
        d->h = screen->h;
        d->pitch_px = screen->pitch / 2;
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

// Names the window and makes the 16-bit mode; with double size on, the display is twice the
// virtual screen so the doubled picture fits.
static int set_mode(void) {
    scr_bytes_pp = 2;
    SDL_WM_SetCaption(wnd_caption, wnd_caption);
    int scale = double_size ? 2 : 1;
    screen = SDL_SetVideoMode(scr_x_size * scale, scr_y_size * scale, 16,
                              full_screen ? SDL_FULLSCREEN : 0);
    if (!screen) {
        fprintf(stderr, "glyphfall: could not setup mode %dx%dx%dbit: %s\n", scr_x_size, scr_y_size, 16,
                SDL_GetError());
        return 0;
    }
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
    SDL_JoystickOpen(0);  // the handheld's buttons; a missing joystick is fine
    return set_mode();
}

static int gfx_reinit(void) {
    SDL_FreeSurface(screen);
    screen = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (!set_mode())
        return 0;
    SDL_SetPalette(screen, SDL_PHYSPAL, colors, 0, 256);
    return 1;
}

int gfx_deinit(void) {
    SDL_FreeSurface(screen);
    screen = nullptr;
    return 1;
}

int gfx_get_fullscreen(void) { return full_screen; }

int gfx_set_fullscreen(int value) {
    full_screen = value;
    return screen ? gfx_reinit() : 1;
}

int gfx_get_doublesize(void) { return double_size; }

// Any value but 1 counts as off, so a stray setting comes back on.
static int toggled(int old) { return (old == 0 || old == 1) ? 1 - old : 0; }

int gfx_toggle_fullscreen(void) { return gfx_set_fullscreen(toggled(full_screen)); }

int gfx_toggle_doublesize(void) { return gfx_set_doublesize(toggled(double_size)); }

int gfx_set_doublesize(int value) {
    double_size = value;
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
        SDL_SetPalette(screen, SDL_PHYSPAL, colors, first, count);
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

static void update(int x, int y, int w, int h) {
    last_update.x = (Sint16)x;
    last_update.y = (Sint16)y;
    last_update.w = (Uint16)w;
    last_update.h = (Uint16)h;
    SDL_UpdateRect(screen, x, y, w, h);  // SDL itself ignores a rectangle that leaves the display
}

// Writes virtual rows y0..y1-1, columns x0..x1-1 at their place on the display, doubled when
// double size is on. The rectangle has been cut to the virtual screen and the display.
static void copy_rows(const uint16_t *v, int x0, int y0, int x1, int y1) {
    assert(screen && scr_bytes_pp == 2);
    const int step = screen->pitch / scr_bytes_pp;
    uint16_t *const base = static_cast<uint16_t *>(screen->pixels);
    const int w = x1 - x0;
    if (!double_size) {
        for (int r = y0; r < y1; r++)
            memcpy(base + (size_t)r * step + x0, v + (size_t)r * scr_x_size + x0, (size_t)w * 2);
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
    const int scale = double_size ? 2 : 1;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min({x + width, scr_x_size, screen->w / scale});
    const int y1 = std::min({y + height, scr_y_size, screen->h / scale});
    if (!v || x1 <= x0 || y1 <= y0)
        return;
    screen_lock();
    copy_rows(v, x0, y0, x1, y1);
    screen_unlock();
}

void gfx_virt_cpy(const uint16_t *v) {
    if (!screen)
        return;  // no display after a failed mode change: nothing to show
    copy_cut(v, 0, 0, scr_x_size, scr_y_size);
    update(0, 0, screen->w, screen->h);
}

void gfx_virt_cpyarea(const uint16_t *v, int x, int y, int width, int height) {
    if (!screen)
        return;
    copy_cut(v, x, y, width, height);
    if (double_size)
        update(2 * x, 2 * y, 2 * width, 2 * height);
    else
        update(x, y, width, height);
}
