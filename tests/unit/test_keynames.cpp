// Printable names of key symbols: what every name must be, and where the menus show them.
#include <gtest/gtest.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include "input/keyboard.h"
#include "input/keys.h"
#include "support/menu_env.h"
#include "util/global.h"

namespace {

// The name of a key, written into a buffer of the 21 bytes the callers give, with guard bytes after
// it that must stay untouched.
std::string name_of(int key) {
    char text[21 + 8];
    std::memset(text, 'X', sizeof text);
    key_2_str(key, text);
    for (size_t i = 21; i < sizeof text; i++) EXPECT_EQ(text[i], 'X') << "written past 21 bytes for " << key;
    EXPECT_NE(std::memchr(text, 0, 21), nullptr) << key;
    return std::string(text, strnlen(text, 21));
}

std::string unknown_name(int key) { return "unknown(" + std::to_string(key) + ")"; }
bool is_unknown(const std::string &name) { return name.rfind("unknown(", 0) == 0; }

// Every key symbol SDL 1.2 reports, and a margin on both sides.
constexpr int first_key = -8, last_key = KEY_LAST + 40;

TEST(KeyNames, EveryNameLeadsBackToItsKey) {
    std::map<std::string, int> key_of;
    int named = 0;
    for (int k = first_key; k <= last_key; k++) {
        const std::string name = name_of(k);
        ASSERT_FALSE(name.empty()) << k;
        const auto [it, fresh] = key_of.emplace(name, k);
        EXPECT_TRUE(fresh) << "keys " << it->second << " and " << k << " are both called \"" << name << "\"";
        if (is_unknown(name))
            EXPECT_EQ(name, unknown_name(k)) << "an unnamed key shows its own value";
        else
            named++;
    }
    EXPECT_EQ(named, 105) << "the keys with names of their own";
    for (int k : {INT_MIN, INT_MIN + 1, -1000, 1000, INT_MAX}) EXPECT_EQ(name_of(k), unknown_name(k));
}

TEST(KeyNames, CharacterKeysAreNamedByTheirCharacter) {
    for (int k = first_key; k <= last_key; k++) {
        const std::string name = name_of(k);
        if (name.size() == 1) {
            EXPECT_EQ(name[0], (char)k) << "a one-character name is the key's own character";
        }
    }
    const std::string own = "0123456789abcdefghijklmnopqrstuvwxyz',-./;=[\\]`";
    for (char c : own) EXPECT_EQ(name_of((unsigned char)c), std::string(1, c));
}

TEST(KeyNames, NamesTheGameShowsForItsDefaultsAndTheLongest) {
    const struct {
        int key;
        const char *name;
    } cases[] = {
        {KEY_LEFT, "left arrow"}, {KEY_RIGHT, "right arrow"}, {KEY_UP, "up arrow"}, {KEY_DOWN, "down arrow"},
        {KEY_RSHIFT, "right shft"}, {KEY_RALT, "ralt"}, {KEY_LALT, "left alt"}, {KEY_KP_ENTER, "keypad return"},
        {KEY_BACKSLASH, "\\"},
    };
    for (const auto &c : cases) EXPECT_EQ(name_of(c.key), c.name) << c.key;
}

TEST(KeyNames, UnlistedValuesAreUnknown) {
    const struct {
        int key;
        const char *name;
    } cases[] = {
        {19, "unknown(19)"},   {272, "unknown(272)"}, {0, "unknown(0)"},     {-1, "unknown(-1)"},
        {320, "unknown(320)"}, {65, "unknown(65)"},   {12, "unknown(12)"},   {309, "unknown(309)"},
        {160, "unknown(160)"}, {294, "unknown(294)"}, {-2147483647 - 1, "unknown(-2147483648)"},
    };
    for (const auto &c : cases) EXPECT_EQ(name_of(c.key), c.name);
}

// The key list and the instructions' key pages drawn with the data set's own fonts over its menu
// picture: no line may reach beyond the panel of that picture, whatever key it names.
class KeyNamesOnScreen : public menu_env::MenuTest {
protected:
    int rim_left = 0, rim_right = 0;  // the panel's frame columns

    void SetUp() override {
        MenuTest::SetUp();
        menu_env::bitmap_free(&bmp_menu);
        menu_env::bitmap_free(&font[0].bmp);
        menu_env::bitmap_free(&font[1].bmp);
        datadir = strdup(GF_DATA_DIR);
        std::snprintf(dataset, sizeof dataset, "gf320");
        ASSERT_EQ(font_load("fontn", &font[0]), 1);
        ASSERT_EQ(font_load("fonth", &font[1]), 1);
        ASSERT_EQ(pcx_load(&bmp_menu, "menu.pcx"), 1);
        ASSERT_EQ(bmp_menu.w, scr_x_size);
        find_panel();
    }
    void TearDown() override {
        free((void *)datadir);
        datadir = nullptr;
        MenuTest::TearDown();
    }

    static int brightness(uint16_t p) { return ((p >> 11) & 31) * 2 + ((p >> 5) & 63) + (p & 31) * 2; }

    // The panel's frame is the column that stays brightest from the top of the lines to their bottom
    // (stars and glyphs of the sky behind are bright in a pixel or two, never down a whole column).
    int frame_column(int x0, int x1, int y0, int y1) const {
        int best = x0, best_min = -1;
        for (int x = x0; x < x1; x++) {
            int lowest = INT_MAX;
            for (int y = y0; y < y1; y++) lowest = std::min(lowest, brightness(bmp_menu.pixels[y * bmp_menu.w + x]));
            if (lowest > best_min) best_min = lowest, best = x;
        }
        return best;
    }
    void find_panel() {
        const int h = font[0].glyph_h, top = scr_y_size / 2 - 4 * h, bottom = scr_y_size / 2 + 4 * h;
        rim_left = frame_column(0, scr_x_size / 3, top, bottom);
        rim_right = frame_column(scr_x_size - scr_x_size / 3, scr_x_size, top, bottom);
    }

    // Pixels of rows y0..y1 that differ from the menu picture outside the panel's frame.
    int drawn_outside(int y0, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = 0; x < scr_x_size; x++)
                if ((x <= rim_left || x >= rim_right) && vscr[y * scr_x_size + x] != bmp_menu.pixels[y * bmp_menu.w + x]) n++;
        return n;
    }
    static void bind_all(int p, int key) {
        key_left[p] = key_right[p] = key_shift_up[p] = key_shift_down[p] = key_drop[p] = key;
    }
};

TEST_F(KeyNamesOnScreen, ThePanelIsFoundInTheMenuPicture) {
    EXPECT_GT(rim_left, 0);
    EXPECT_LT(rim_right, scr_x_size - 1);
    EXPECT_GT(rim_right - rim_left, scr_x_size / 2);
    // A line wider than the panel does show outside it: the measure can fail.
    std::memcpy(vscr, bmp_menu.pixels, (size_t)scr_x_size * scr_y_size * 2);
    t_align = 1;
    v_print(scr_x_size / 2, scr_y_size / 2, 0, "A line far too long for the panel of the menu picture");
    EXPECT_GT(drawn_outside(scr_y_size / 2, scr_y_size / 2 + font[0].glyph_h), 0);
}

TEST_F(KeyNamesOnScreen, EveryKeyFitsTheKeyListAndTheInstructions) {
    const int h = font[0].glyph_h;
    const int list_top = scr_y_size / 2 - 3 * h, pages_top = scr_y_size / 2 - 4 * h;
    for (int key = 0; key <= KEY_LAST; key++) {
        SCOPED_TRACE(testing::Message() << "key " << key << " \"" << name_of(key) << "\"");
        for (int p = 0; p < 2; p++) {
            bind_all(p, key);
            for (int selection = 0; selection < 5; selection++) {  // each line once in the highlight font
                rdks_draw(selection, p);
                ASSERT_EQ(drawn_outside(list_top, list_top + 6 * h), 0) << "key list, line " << selection;
            }
            instructions_draw(4 + p);  // the page of this player's keys
            ASSERT_EQ(drawn_outside(pages_top, pages_top + 8 * h), 0) << "instructions, player " << p + 1;
        }
    }
}

}  // namespace
