// The SDL display on the dummy video driver: start-up, the settings, the copies and the palette.
#include <gtest/gtest.h>
#include <SDL.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "gfx_test_util.h"

// A display with room for windows of at most room_w x room_h pixels refuses bigger modes, as a small
// screen does (0: room for any). SDL_SetVideoMode is wrapped at link time for this test.
static int room_w, room_h;
extern "C" SDL_Surface *__real_SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags);
extern "C" SDL_Surface *__wrap_SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags) {
    if (room_w && (w > room_w || h > room_h)) {
        SDL_SetError("no room for %dx%d", w, h);
        return nullptr;
    }
    return __real_SDL_SetVideoMode(w, h, bpp, flags);
}

namespace {

constexpr int W = 40, H = 30;
constexpr uint16_t BG = 0x7777;

std::vector<uint16_t> pattern() {
    std::vector<uint16_t> v((size_t)W * H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            v[(size_t)y * W + x] = (uint16_t)(0x1000 + y * 64 + x);
    return v;
}

// The display as it is now; a test that needs one fails here when there is none.
DisplayInfo display() {
    DisplayInfo d = {};
    EXPECT_EQ(gfx_display_info(&d), 1);
    return d;
}

bool has_display() { return gfx_display_info(nullptr) != 0; }

uint16_t display_at(int x, int y) {
    const DisplayInfo s = display();
    return s.pixels[(size_t)y * s.pitch_px + x];
}

void fill_display(uint16_t v) {
    const DisplayInfo s = display();
    for (int y = 0; y < s.h; y++)
        for (int x = 0; x < s.w; x++)
            s.pixels[(size_t)y * s.pitch_px + x] = v;
}

class Display : public testing::Test {
  protected:
    void SetUp() override {
        scr_x_size = W;
        scr_y_size = H;
        ASSERT_EQ(gfx_set_fullscreen(0), 1);
        ASSERT_EQ(gfx_set_doublesize(0), 1);
        // These tests read the display as 16-bit pixels; SDL's dummy driver offers 16 bits on classic
        // SDL and 32 on the SDL2-based one, where the game would choose 32.
        gfx_force_depth(16);
    }
    void TearDown() override {
        room_w = room_h = 0;
        gfx_deinit();
        SDL_Quit();
        gfx_set_fullscreen(0);
        gfx_set_scale(1);
        gfx_force_depth(0);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
};

TEST_F(Display, InitSetsA16BitModeOfTheScreenSize) {
    scr_bytes_pp = 0;
    ASSERT_EQ(gfx_init(), 1);
    DisplayInfo s = {};
    ASSERT_EQ(gfx_display_info(&s), 1);
    EXPECT_EQ(s.w, W);
    EXPECT_EQ(s.h, H);
    EXPECT_EQ(s.bits_per_pixel, 16);
    EXPECT_EQ(s.fullscreen, 0);
    EXPECT_EQ(scr_bytes_pp, 2);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), (Uint32)(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    char *title = nullptr, *icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    EXPECT_STREQ(title, "Glyph Fall");
    EXPECT_STREQ(icon, "Glyph Fall");
    EXPECT_EQ(gfx_deinit(), 1);
    EXPECT_FALSE(has_display());
}

TEST_F(Display, SettersBeforeInitOnlyStore) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(gfx_set_fullscreen(1), 1);
    EXPECT_EQ(gfx_set_doublesize(1), 1);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);  // no SDL call yet
    EXPECT_FALSE(has_display());
    EXPECT_EQ(gfx_get_fullscreen(), 1);
    EXPECT_EQ(gfx_get_doublesize(), 1);

    ASSERT_EQ(gfx_init(), 1);
    const DisplayInfo s = display();
    EXPECT_NE(s.fullscreen, 0);
    EXPECT_EQ(s.w, 2 * W);  // room for the doubled picture
    EXPECT_EQ(s.h, 2 * H);
}

TEST_F(Display, SettersWithADisplayRecreateTheMode) {
    ASSERT_EQ(gfx_init(), 1);
    EXPECT_EQ(gfx_set_doublesize(1), 1);
    EXPECT_EQ(gfx_get_doublesize(), 1);
    EXPECT_EQ(display().w, 2 * W);
    EXPECT_EQ(display().h, 2 * H);
    EXPECT_EQ(gfx_set_fullscreen(1), 1);
    EXPECT_NE(display().fullscreen, 0);
    EXPECT_EQ(display().w, 2 * W);

    // The same value again still builds a new mode: the old picture is gone.
    fill_display(0x1234);
    EXPECT_EQ(gfx_set_fullscreen(1), 1);
    EXPECT_NE(display_at(0, 0), 0x1234);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), (Uint32)SDL_INIT_JOYSTICK);  // left open

    EXPECT_EQ(gfx_set_doublesize(0), 1);
    EXPECT_EQ(gfx_set_fullscreen(0), 1);
    EXPECT_EQ(display().w, W);
    EXPECT_EQ(display().h, H);
    EXPECT_EQ(display().fullscreen, 0);
}

// A desktop of 100 x 70 holds the 40 x 30 screen at 1x and 2x only: larger settings are shown at
// 2x and kept, Alt+\\ takes turns between the two sizes that fit, and the player is told once.
TEST_F(Display, WindowsFitTheDesktop) {
    gfx_force_desktop(100, 70);
    ASSERT_EQ(gfx_set_scale(4), 1);
    testing::internal::CaptureStderr();
    ASSERT_EQ(gfx_init(), 1);
    EXPECT_EQ(display().w, 2 * W);
    EXPECT_EQ(display().h, 2 * H);
    EXPECT_EQ(gfx_scale_fit(), 2);
    EXPECT_EQ(gfx_get_scale(), 4);  // kept for a larger screen
    EXPECT_EQ(gfx_shown_scale(), 2);
    ASSERT_EQ(gfx_set_scale(3), 1);
    EXPECT_EQ(display().w, 2 * W);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "glyphfall: the 4x window does not fit the 100x70 screen, showing it at 2x\n");

    const int cycle[] = {1, 2, 1};
    for (int want : cycle) {
        gfx_cycle_scale();
        EXPECT_EQ(gfx_shown_scale(), want);
        EXPECT_EQ(display().w, want * W);
    }
    gfx_force_desktop(0, 0);
}

TEST_F(Display, WholeCopyAtEveryScale) {
    const std::vector<uint16_t> v = pattern();
    ASSERT_EQ(gfx_init(), 1);
    for (int k = 1; k <= gfx_scale_max; k++) {
        SCOPED_TRACE(k);
        ASSERT_EQ(gfx_set_scale(k), 1);
        ASSERT_EQ(display().w, k * W);
        ASSERT_EQ(display().h, k * H);
        fill_display(BG);
        gfx_virt_cpy(v.data());
        for (int y = 0; y < k * H; y++)
            for (int x = 0; x < k * W; x++)
                ASSERT_EQ(display_at(x, y), v[(size_t)(y / k) * W + x / k]) << x << "," << y;
        const DisplayRect r = gfx_last_update();
        EXPECT_EQ(r.x, 0);
        EXPECT_EQ(r.y, 0);
        EXPECT_EQ(r.w, k * W);
        EXPECT_EQ(r.h, k * H);
    }
}

// Only the rectangle reaches the display, at its place (enlarged by the scale), and SDL is
// told to update exactly that rectangle.
TEST_F(Display, RectangleCopyAtEveryScale) {
    const std::vector<uint16_t> v = pattern();
    struct Case {
        int scale;
        int x, y, w, h;
        int ux, uy, uw, uh;  // the update rectangle
    } cases[] = {
        {1, 10, 20, 5, 3, 10, 20, 5, 3},
        {2, 10, 20, 5, 3, 20, 40, 10, 6},
        {2, 0, 0, 1, 1, 0, 0, 2, 2},
        {2, 33, 25, 7, 5, 66, 50, 14, 10},  // reaches the bottom-right corner
        {1, 4, 4, 6, 0, 4, 4, 6, 0},        // height 0: nothing copied, still updated
        {2, 4, 4, 0, 2, 8, 8, 0, 4},        // width 0
        {3, 10, 20, 5, 3, 30, 60, 15, 9},
        {3, 33, 25, 7, 5, 99, 75, 21, 15},
        {4, 1, 2, 3, 4, 4, 8, 12, 16},
        {4, 39, 29, 1, 1, 156, 116, 4, 4},  // the last pixel alone
    };
    ASSERT_EQ(gfx_init(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << "x " << c.x << "," << c.y << " " << c.w << "x" << c.h);
        ASSERT_EQ(gfx_set_scale(c.scale), 1);
        fill_display(BG);
        gfx_virt_cpyarea(v.data(), c.x, c.y, c.w, c.h);
        const int k = c.scale;
        for (int y = 0; y < k * H; y++)
            for (int x = 0; x < k * W; x++) {
                const int vx = x / k, vy = y / k;
                const bool in = vx >= c.x && vx < c.x + c.w && vy >= c.y && vy < c.y + c.h;
                ASSERT_EQ(display_at(x, y), in ? v[(size_t)vy * W + vx] : BG) << x << "," << y;
            }
        const DisplayRect r = gfx_last_update();
        EXPECT_EQ(r.x, c.ux);
        EXPECT_EQ(r.y, c.uy);
        EXPECT_EQ(r.w, c.uw);
        EXPECT_EQ(r.h, c.uh);
    }
}

// A scale the display has no room for falls back to the biggest that fits; the copies then enlarge
// by the scale shown, and SDL is told to update the rectangle where the copy really went.
TEST_F(Display, AScaleWithoutRoomFallsBackAndCopiesAtTheScaleShown) {
    const std::vector<uint16_t> v = pattern();
    struct Case {
        int room_w, room_h, asked, shown;
    } cases[] = {
        {3 * W, 3 * H, 4, 3},
        {4 * W - 1, 4 * H, 4, 3},
        {4 * W, 2 * H + 1, 4, 2},
        {2 * W - 1, 2 * H - 1, 3, 1},
        {3 * W, 3 * H, 3, 3},
    };
    ASSERT_EQ(gfx_init(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room_w << "x" << c.room_h << ", asked " << c.asked << "x");
        room_w = c.room_w;
        room_h = c.room_h;
        testing::internal::CaptureStderr();
        ASSERT_EQ(gfx_set_scale(c.asked), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.shown < c.asked) {
            EXPECT_EQ(err, "glyphfall: no room for the window at " + std::to_string(c.asked) + "x, showing it at " +
                               std::to_string(c.shown) + "x\n");
        } else {
            EXPECT_EQ(err, "");
        }
        EXPECT_EQ(gfx_get_scale(), c.asked) << "the scale asked for is kept for a bigger display";
        const int k = c.shown;
        ASSERT_EQ(display().w, k * W);
        ASSERT_EQ(display().h, k * H);

        fill_display(BG);
        gfx_virt_cpyarea(v.data(), 33, 25, 7, 5);  // up to the bottom-right corner
        for (int y = 0; y < k * H; y++)
            for (int x = 0; x < k * W; x++) {
                const int vx = x / k, vy = y / k;
                const bool in = vx >= 33 && vy >= 25;
                ASSERT_EQ(display_at(x, y), in ? v[(size_t)vy * W + vx] : BG) << x << "," << y;
            }
        const DisplayRect r = gfx_last_update();
        EXPECT_EQ(r.x, 33 * k);
        EXPECT_EQ(r.y, 25 * k);
        EXPECT_EQ(r.w, 7 * k);
        EXPECT_EQ(r.h, 5 * k);

        gfx_virt_cpy(v.data());
        const DisplayRect whole = gfx_last_update();
        EXPECT_EQ(whole.w, k * W);
        EXPECT_EQ(whole.h, k * H);
    }
}

// A whole copy sends the band of rows that differ from what the display shows, and nothing at
// all for an unchanged picture. Marks written straight into the display show what was left alone.
TEST_F(Display, WholeCopySendsOnlyTheChangedRows) {
    std::vector<uint16_t> v = pattern();
    ASSERT_EQ(gfx_init(), 1);
    for (int k : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << k);
        ASSERT_EQ(gfx_set_scale(k), 1);
        fill_display(BG);
        gfx_virt_cpy(v.data());  // the first copy after a new mode is whole
        ASSERT_EQ(display_at(0, 0), v[0]);
        ASSERT_EQ(display_at(k * W - 1, k * H - 1), v[(size_t)W * H - 1]);

        const struct {
            int first, last;  // rows changed; first > last: none
        } cases[] = {{5, 7}, {0, 0}, {H - 1, H - 1}, {3, 20}, {1, 0}, {12, 12}};
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "rows " << c.first << ".." << c.last);
            for (int y = c.first; y <= c.last; y++) v[(size_t)y * W + (y * 7) % W] ^= 0x0F0F;
            fill_display(BG);
            const DisplayRect before = gfx_last_update();
            gfx_virt_cpy(v.data());
            for (int y = 0; y < k * H; y++) {
                const bool sent = y / k >= c.first && y / k <= c.last;
                for (int x = 0; x < k * W; x++)
                    ASSERT_EQ(display_at(x, y), sent ? v[(size_t)(y / k) * W + x / k] : BG) << x << "," << y;
            }
            const DisplayRect r = gfx_last_update();
            if (c.first > c.last) {
                EXPECT_EQ(r.y, before.y);
                EXPECT_EQ(r.h, before.h);
                continue;
            }
            EXPECT_EQ(r.x, 0);
            EXPECT_EQ(r.y, k * c.first);
            EXPECT_EQ(r.w, k * W);
            EXPECT_EQ(r.h, k * (c.last - c.first + 1));
        }
        // The display was filled behind the game's back: put the picture back for the next part.
        ASSERT_EQ(gfx_set_scale(k), 1);
        gfx_virt_cpy(v.data());

        // A rectangle copied from another picture is on the display: the next whole copy restores it.
        std::vector<uint16_t> other(v.size(), 0x0101);
        gfx_virt_cpyarea(other.data(), 10, 8, 4, 3);
        ASSERT_EQ(display_at(k * 10, k * 8), 0x0101);
        fill_display(BG);
        gfx_virt_cpy(v.data());
        for (int y = 0; y < k * H; y++)
            for (int x = 0; x < k * W; x++) {
                const bool sent = y / k >= 8 && y / k <= 10;
                ASSERT_EQ(display_at(x, y), sent ? v[(size_t)(y / k) * W + x / k] : BG) << x << "," << y;
            }
    }
}

// Once the display shows the game, a rectangle copy sends only the band of its rows that differ
// from what the display shows, and nothing at all when none does; a rectangle that leaves the
// virtual screen is sent whole. Marks written straight into the display show what was left alone.
TEST_F(Display, RectangleCopySendsOnlyItsChangedRows) {
    std::vector<uint16_t> v = pattern();
    ASSERT_EQ(gfx_init(), 1);
    for (int k : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << k);
        ASSERT_EQ(gfx_set_scale(k), 1);
        gfx_virt_cpy(v.data());
        const struct {
            int x, y, w, h;
            int first, last;            // rows changed (in the whole picture); first > last: none
            int sent_first, sent_last;  // rows sent; sent_first > sent_last: none, and no update
        } cases[] = {
            {4, 5, 10, 12, 8, 9, 8, 9},      // a band inside
            {4, 5, 10, 12, 2, 20, 5, 16},    // changes above and below the rectangle: all of it
            {4, 5, 10, 12, 1, 0, 1, 0},      // nothing changed
            {4, 5, 10, 12, 25, 26, 1, 0},    // changes only below the rectangle
            {0, 0, W, H, H - 1, H - 1, H - 1, H - 1},
            {-2, 3, 10, 4, 1, 0, 3, 6},      // leaves the screen: sent whole
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " rows " << c.first
                                            << ".." << c.last);
            for (int y = c.first; y <= c.last; y++)
                for (int x = 0; x < W; x++) v[(size_t)y * W + x] ^= 0x0F0F;
            fill_display(BG);
            const DisplayRect before = gfx_last_update();
            gfx_virt_cpyarea(v.data(), c.x, c.y, c.w, c.h);
            for (int y = 0; y < k * H; y++)
                for (int x = 0; x < k * W; x++) {
                    const int vx = x / k, vy = y / k;
                    const bool sent = vy >= c.sent_first && vy <= c.sent_last && vx >= c.x && vx < c.x + c.w;
                    ASSERT_EQ(display_at(x, y), sent ? v[(size_t)vy * W + vx] : BG) << x << "," << y;
                }
            const DisplayRect r = gfx_last_update();
            if (c.sent_first > c.sent_last) {
                EXPECT_EQ(r.y, before.y);
                EXPECT_EQ(r.h, before.h);
            } else {
                EXPECT_EQ(r.y, k * std::max(c.sent_first, c.y));
                EXPECT_EQ(r.h, k * (c.sent_last - std::max(c.sent_first, c.y) + 1));
            }
            gfx_virt_cpy(v.data());  // the whole picture again for the next case
        }
    }
}

// The scale is kept within 1..4, and the configuration's switch maps onto it.
// Copies made within a batch reach the display together, in one call at its end, each at its
// place; outside a batch every copy is a call of its own.
TEST_F(Display, ABatchOfCopiesReachesTheDisplayInOneCall) {
    const std::vector<uint16_t> v = pattern();
    ASSERT_EQ(gfx_init(), 1);
    struct Case {
        const char *name;
        bool batch;
        int copies;
        int calls;
    };
    const Case cases[] = {
        {"two copies in a batch", true, 2, 1},
        {"one copy in a batch", true, 1, 1},
        {"an empty batch", true, 0, 0},
        {"two copies without a batch", false, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fill_display(BG);
        const int before = gfx_display_calls();
        if (c.batch) gfx_batch_begin();
        for (int k = 0; k < c.copies; k++) gfx_virt_cpyarea(v.data(), 10 * k, 5 * k, 8, 6);
        if (c.batch) {
            EXPECT_EQ(gfx_display_calls(), before) << "shown before the batch ended";
            gfx_batch_end();
        }
        EXPECT_EQ(gfx_display_calls(), before + c.calls);
        for (int k = 0; k < c.copies; k++) {
            EXPECT_EQ(display_at(10 * k, 5 * k), v[(size_t)(5 * k) * W + 10 * k]);
            EXPECT_EQ(display_at(10 * k + 7, 5 * k + 5), v[(size_t)(5 * k + 5) * W + 10 * k + 7]);
        }
    }
}

// A mode change within a batch (Alt + Return in a turn) makes a new display: the batch ends on it
// without handing it the old display's rectangles that leave it.
TEST_F(Display, ABatchSurvivesAModeChangeWithinIt) {
    const std::vector<uint16_t> v = pattern();
    ASSERT_EQ(gfx_set_scale(2), 1);
    ASSERT_EQ(gfx_init(), 1);
    gfx_batch_begin();
    gfx_virt_cpyarea(v.data(), 30, 20, 10, 10);  // 60,40 to 80,60 at scale 2: outside a display of scale 1
    ASSERT_EQ(gfx_set_scale(1), 1);
    const int before = gfx_display_calls();
    gfx_batch_end();
    EXPECT_EQ(gfx_display_calls(), before) << "nothing of the batch fits the new display";
    ASSERT_TRUE(has_display());
    EXPECT_EQ(display().w, W);
}

TEST_F(Display, ScaleSettingsStayInRange) {
    const struct {
        int set, want;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {3, 3}, {4, 4}, {5, 4}, {99, 4}};
    for (const auto &c : cases) {
        EXPECT_EQ(gfx_set_scale(c.set), 1);
        EXPECT_EQ(gfx_get_scale(), c.want) << c.set;
    }
    gfx_set_scale(4);
    gfx_set_doublesize(0);
    EXPECT_EQ(gfx_get_scale(), 1);
    gfx_set_doublesize(1);
    EXPECT_EQ(gfx_get_scale(), 2);
    EXPECT_EQ(gfx_get_doublesize(), 1);
    gfx_set_scale(3);
    EXPECT_EQ(gfx_get_doublesize(), 1);
    ASSERT_EQ(gfx_init(), 1);  // a scale set before the display opens is the first mode's
    EXPECT_EQ(display().w, 3 * W);
    gfx_set_scale(1);
}

// A mode change restarts SDL's video system, which empties the event queue: keys and pad events
// that were waiting come out afterwards, in their order.
TEST_F(Display, EventsWaitingDuringAModeChangeSurviveIt) {
    ASSERT_EQ(gfx_init(), 1);
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_a;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    e = {};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.button = 5;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    ASSERT_EQ(gfx_set_scale(3), 1);
    std::vector<int> seen;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_KEYDOWN || e.type == SDL_JOYBUTTONDOWN)
            seen.push_back(e.type == SDL_KEYDOWN ? e.key.keysym.sym : 1000 + e.jbutton.button);
    EXPECT_EQ(seen, (std::vector<int>{SDLK_a, 1005}));
}

// Rectangles that leave the virtual screen copy only the part inside it.
TEST_F(Display, RectangleCopyIsCutToTheScreen) {
    const std::vector<uint16_t> v = pattern();
    ASSERT_EQ(gfx_set_doublesize(1), 1);
    ASSERT_EQ(gfx_init(), 1);
    for (auto [x, y, w, h] : {std::tuple{-3, -2, 6, 5}, {W - 2, H - 1, 10, 10}, {-50, -50, 500, 500}}) {
        fill_display(BG);
        gfx_virt_cpyarea(v.data(), x, y, w, h);
        for (int dy = 0; dy < 2 * H; dy++)
            for (int dx = 0; dx < 2 * W; dx++) {
                const int vx = dx / 2, vy = dy / 2;
                const bool in = vx >= x && vx < x + w && vy >= y && vy < y + h;
                ASSERT_EQ(display_at(dx, dy), in ? v[(size_t)vy * W + vx] : BG) << dx << "," << dy;
            }
    }
}

TEST_F(Display, VirtCpyShowsTheVirtualScreen) {
    ASSERT_EQ(gfx_init(), 1);
    GuardedScreen s(W, H, 0x0F0F);
    fill_display(BG);
    virt_cpyarea(1, 2, 3, 4);
    EXPECT_EQ(display_at(1, 2), 0x0F0F);
    EXPECT_EQ(display_at(0, 2), BG);
    virt_cpy();
    EXPECT_EQ(display_at(0, 0), 0x0F0F);
    EXPECT_EQ(display_at(W - 1, H - 1), 0x0F0F);
}

// What SDL itself makes of every RGB565 colour on a display of the given 32-bit layout: the picture
// the game showed when SDL converted its 16-bit display.
std::vector<uint32_t> sdl_converted(const std::vector<uint16_t> &v, const SDL_PixelFormat *f) {
    const int rows = (int)v.size() / 256;  // SDL's rectangles are at most 65 535 wide
    SDL_Surface *from = SDL_CreateRGBSurfaceFrom((void *)v.data(), 256, rows, 16, 512, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface *to = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, rows, 32, f->Rmask, f->Gmask, f->Bmask, 0);
    std::vector<uint32_t> out;
    EXPECT_TRUE(from && to);
    if (from && to && SDL_BlitSurface(from, nullptr, to, nullptr) == 0)
        for (int y = 0; y < rows; y++) {
            const uint32_t *p = (const uint32_t *)((const char *)to->pixels + (size_t)y * to->pitch);
            out.insert(out.end(), p, p + 256);
        }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return out;
}

// On a 32-bit display the game converts by itself: every one of the 65 536 colours comes out as SDL
// made it, at every scale, for whole copies and rectangles, and the toggles keep the depth; both with
// the processor's fast form and with the table form that other processors run.
class ThirtyTwoBit : public Display, public testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        Display::SetUp();
        gfx_force_desktop(4096, 4096);  // every scale fits, whatever desktop the library tells
    }
    void TearDown() override {
        gfx_allow_fast_conversion(1);
        gfx_force_desktop(0, 0);
        Display::TearDown();
    }
};

TEST_P(ThirtyTwoBit, DisplayShowsEveryColourAsSdlWould) {
    gfx_allow_fast_conversion(GetParam());
    scr_x_size = scr_y_size = 256;
    std::vector<uint16_t> v(65536);
    for (size_t i = 0; i < v.size(); i++) v[i] = (uint16_t)(i * 40503u);  // every value once, mixed
    gfx_force_depth(32);
    ASSERT_EQ(gfx_init(), 1);
    EXPECT_EQ(scr_bytes_pp, 4);
    const std::vector<uint32_t> want = sdl_converted(v, SDL_GetVideoSurface()->format);
    ASSERT_EQ(want.size(), v.size());
    for (int k : {1, 2, 3, 4, 1}) {
        SCOPED_TRACE(k);
        ASSERT_EQ(gfx_set_scale(k), 1);
        ASSERT_EQ(gfx_toggle_fullscreen(), 1);
        const DisplayInfo d = display();
        ASSERT_EQ(d.bits_per_pixel, 32);
        ASSERT_EQ(d.w, 256 * k);
        const uint32_t *px = (const uint32_t *)d.pixels;
        gfx_virt_cpy(v.data());
        for (int y = 0; y < 256 * k; y++)
            for (int x = 0; x < 256 * k; x++)
                ASSERT_EQ(px[(size_t)y * d.pitch_px + x], want[(size_t)(y / k) * 256 + x / k]) << x << "," << y;
        for (int y = 0; y < d.h; y++)
            for (int x = 0; x < d.w; x++) ((uint32_t *)d.pixels)[(size_t)y * d.pitch_px + x] = 0x5A5A5A5A;
        gfx_virt_cpyarea(v.data(), 250, 3, 10, 2);  // cut at the right edge
        for (int y = 0; y < 256 * k; y++)
            for (int x = 0; x < 256 * k; x++) {
                const int vx = x / k, vy = y / k;
                const bool in = vx >= 250 && vy >= 3 && vy < 5;
                ASSERT_EQ(px[(size_t)y * d.pitch_px + x], in ? want[(size_t)vy * 256 + vx] : 0x5A5A5A5Au)
                    << x << "," << y;
            }
        const DisplayRect r = gfx_last_update();
        EXPECT_EQ(r.x, 250 * k);
        EXPECT_EQ(r.w, 10 * k);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, ThirtyTwoBit, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &i) { return i.param ? "Fast" : "Tables"; });

// Left to itself the game takes 32 bits where the display offers them (it converts its picture
// itself) and 16 bits anywhere else.
TEST_F(Display, UnforcedDepthFollowsTheDisplay) {
    gfx_force_depth(0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    ASSERT_NE(info, nullptr);
    const int offered = info->vfmt->BitsPerPixel;
    ASSERT_EQ(gfx_init(), 1);
    EXPECT_EQ(display().bits_per_pixel, offered == 32 ? 32 : 16) << "display offered " << offered;
    EXPECT_EQ(scr_bytes_pp, offered == 32 ? 4 : 2);
}

TEST_F(Display, Palette) {
    std::vector<unsigned char> pal(300 * 3);
    for (size_t i = 0; i < pal.size(); i++)
        pal[i] = (unsigned char)(i % 64);
    pal[0] = 63;
    for (int i = 0; i < 256; i++)
        gfx_color_put(i, DisplayColor{0, 0, 0, 99});
    ASSERT_EQ(gfx_init(), 1);
    gfx_setpalette(pal.data(), 0, 300);  // more than 256 would write past the end of colors
    EXPECT_EQ(gfx_color(0).r, 252);
    for (int i = 0; i < 256; i++) {
        ASSERT_EQ(gfx_color(i).r, (Uint8)(pal[3 * i] * 4)) << i;
        ASSERT_EQ(gfx_color(i).g, (Uint8)(pal[3 * i + 1] * 4)) << i;
        ASSERT_EQ(gfx_color(i).b, (Uint8)(pal[3 * i + 2] * 4)) << i;
        ASSERT_EQ(gfx_color(i).unused, 99) << i;  // the fourth byte is left alone
    }

    // The table always starts at colors[0], whatever the first entry.
    const unsigned char two[6] = {1, 2, 3, 4, 5, 6};
    gfx_setpalette(two, 100, 2);
    EXPECT_EQ(gfx_color(0).r, 4);
    EXPECT_EQ(gfx_color(1).b, 24);
    EXPECT_EQ(gfx_color(2).r, (Uint8)(pal[6] * 4));

    const std::vector<unsigned char> short_pal(3 * 256, 63);
    gfx_deinit();
    gfx_setpalette(short_pal.data(), 0, 256);  // no display: only the table
    EXPECT_EQ(gfx_color(255).b, 252);
}

TEST_F(Display, CopiesWithoutADisplayDoNothing) {
    const std::vector<uint16_t> v = pattern();
    gfx_virt_cpy(v.data());  // before gfx_init
    gfx_virt_cpyarea(v.data(), 0, 0, 5, 5);
    ASSERT_EQ(gfx_init(), 1);
    gfx_deinit();
    gfx_virt_cpy(v.data());
    gfx_virt_cpyarea(v.data(), 0, 0, 5, 5);
    EXPECT_FALSE(has_display());
}

TEST_F(Display, FailedModeChangeLeavesNoDisplay) {
    ASSERT_EQ(gfx_init(), 1);
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(gfx_set_doublesize(1), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("glyphfall: could not setup mode 40x30x16bit: ", 0), 0u) << err;
    EXPECT_FALSE(has_display());
    EXPECT_EQ(gfx_get_doublesize(), 1);
    const std::vector<uint16_t> v = pattern();
    gfx_virt_cpy(v.data());
    gfx_virt_cpyarea(v.data(), 1, 1, 3, 3);
    // With no display the setters only store again.
    EXPECT_EQ(gfx_set_doublesize(0), 1);
}

TEST_F(Display, InitFailureIsReported) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(gfx_init(), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("error initialising SDL: ", 0), 0u) << err;
    EXPECT_FALSE(has_display());
}

}  // namespace

// A run meant for one SDL library (GF_EXPECT_SDL: "classic", or "compat" for the SDL 1.2
// interface over SDL2, which reports itself as version 1.2.50 and up) really has that one loaded.
TEST(SdlLibrary, IsTheOneTheRunIsFor) {
    const char *want = getenv("GF_EXPECT_SDL");
    if (!want) GTEST_SKIP() << "GF_EXPECT_SDL is not set";
    const SDL_version *v = SDL_Linked_Version();
    const bool over_sdl2 = v->major == 1 && v->minor == 2 && v->patch >= 50;
    EXPECT_EQ(std::string(want), over_sdl2 ? "compat" : "classic")
        << "linked SDL " << (int)v->major << "." << (int)v->minor << "." << (int)v->patch;
}
