#!/usr/bin/env bash
# Print saves the screen as a 320 x 240 PCX in the home directory, from the menu and from a game,
# and the game goes on afterwards.
set -u
source "$(dirname "$0")/lib.sh"

gf_begin

gf_well_layout
bottom_centre="${box_x}x${box_y}+$((left + 2 * box_x))+$((top + 12 * box_y))"
lines="320x96+0+64"
above_indicator="$(gf_cfg scr_x_size)x$(gf_cfg diffy)+0+0"   # everything above the animated difficulty indicator
status="96x110+0+24"                         # the one-player score, level and blocks panel
logo=$(gf_data_png logo)
shot_file="$GF_E2E_TMP/home/glyphfall-scr.pcx"

# The system configuration, so that the home starts empty: no animated background, so that only the
# falling piece moves in the well.
GF_SYS_CONFIG="0 2 1
5
1
0
0
0
276 275 303 273 274
97 100 113 119 115
0 0"
gf_start_game
gf_find_window
gf_wait_shot intro 8 like "$logo"
gf_key space
gf_wait_shot menu 5 unlike "$logo"
[ -z "$(ls -A "$GF_E2E_TMP/home")" ] || gf_fail "the home is not empty before the screenshot"

# Identity of a PCX as ImageMagick reads it: "WIDTHxHEIGHT", or the error.
pcx_size() { identify -format '%wx%h' "pcx:$1" 2>&1; }

gf_key Print
gf_wait_file "$shot_file" 5
[ "$(pcx_size "$shot_file")" = "320x240" ] || gf_fail "the menu screenshot reads as $(pcx_size "$shot_file")"
convert "pcx:$shot_file" "png:$GF_E2E_TMP/menu-scr.png"
cp "$shot_file" "$GF_E2E_TMP/menu-scr.pcx"
gf_expect_same "$GF_E2E_TMP/menu-scr.png" "$(gf_shotfile menu)" "the menu screenshot shows the menu" "$above_indicator" "$GF_NEAR"
gf_log "ok: Print in the menu writes a 320x240 PCX"

# Print goes no further: the menu still acts on keys.
gf_key Down
gf_wait_shot menu-down 5 unlike "$(gf_shotfile menu)" "$lines"
gf_key Up Return
gf_wait_shot game 5 unlike "$(gf_shotfile menu-down)" "$lines"
gf_key Print
waited=0
while cmp -s "$shot_file" "$GF_E2E_TMP/menu-scr.pcx"; do
    [ $waited -lt $((50 * GF_WAIT_SLACK)) ] || gf_fail "Print in a game did not replace the screenshot"
    sleep 0.1
    waited=$((waited + 1))
done
gf_wait_file "$shot_file" 5
gf_shot game-after-print
[ "$(pcx_size "$shot_file")" = "320x240" ] || gf_fail "the game screenshot reads as $(pcx_size "$shot_file")"
convert "pcx:$shot_file" "png:$GF_E2E_TMP/game-scr.png"
gf_expect_same "$GF_E2E_TMP/game-scr.png" "$(gf_shotfile game-after-print)" "the game screenshot shows the game's panel" "$status" "$GF_NEAR"
gf_expect_differ "$GF_E2E_TMP/game-scr.png" "$GF_E2E_TMP/menu-scr.png" "the game screenshot is not the menu's" "$lines" "$GF_NEAR"
gf_log "ok: Print in a game replaces the screenshot"

# The game goes on: the piece still falls, and lands in the centre column.
gf_keydown Shift_R
gf_wait_shot landed 10 unlike "$(gf_shotfile game-after-print)" "$bottom_centre"
gf_keyup Shift_R
gf_log "ok: the game goes on after the screenshot"

gf_key alt+x
gf_expect_exit 20 0
# Standard output goes to a file here, so its lines are looked at once the program has ended.
[ "$(grep -cxF "Saving screenshot to $shot_file" "$GF_E2E_TMP/game.out")" = 2 ] ||
    gf_fail "not two lines 'Saving screenshot to $shot_file'"
gf_log "ok: each screenshot says where it went"
[ "$(cd "$GF_E2E_TMP/home" && find . -mindepth 1 -maxdepth 1 | sort | tr '\n' ' ')" = "./.glyphfall ./glyphfall-scr.pcx " ] ||
    gf_fail "the home holds: $(ls -A "$GF_E2E_TMP/home")"
gf_dump_game_output
echo "PASS"
