#!/usr/bin/env bash
# "Background" in the pause menu switches the animated background off and on at once, behind the
# menu and back in the game, where the well then shows the game screen's own picture.
set -u
source "$(dirname "$0")/lib.sh"

gf_begin

scr_w=$(gf_cfg scr_x_size)
scr_h=$(gf_cfg scr_y_size)
gf_well_layout
w=$((5 * box_x))
h=$((13 * box_y))
g1p=$(gf_data_png g1p.pcx)
# The pause menu's panel is centred on the screen; the well shows above and below it.
panel_w=$(identify -format '%w' "$GF_DATA_DIR/gf320/pmenu.pcx")
panel_h=$(identify -format '%h' "$GF_DATA_DIR/gf320/pmenu.pcx")
panel_y0=$(( (scr_h - panel_h) / 2 ))
panel_y1=$(( panel_y0 + panel_h ))
above="${w}x$((panel_y0 - top))+$left+$top"
below="${w}x$((top + h - panel_y1))+$left+$panel_y1"
# The menu's last line, "Background:...": four lines centred on the screen, one font height apart.
fh=$(awk 'NR == 2 { print $2 }' "$GF_DATA_DIR/gf320/fontn.txt")
bg_line="$((panel_w - 16))x$fh+$(( (scr_w - panel_w) / 2 + 8 ))+$(( scr_h / 2 - 2 * fh + 3 * fh ))"
bottom_rows="${w}x$((3 * box_y))+$left+$((top + h - 3 * box_y))"
# The same rows left of the centre column, where the falling piece never comes.
bottom_left="$((2 * box_x))x$((3 * box_y))+$left+$((top + h - 3 * box_y))"

# The area $1 of picture $2 is the game screen's picture.
is_static() { [ "$(gf_diff_near "$2" "$g1p" "$1")" = 0 ]; }
# The area $1 of picture $2 shows the red flames.
is_animated() {
    local n r g b
    n=$(gf_diff_near "$2" "$g1p" "$1")
    read -r r g b <<<"$(gf_mean "$2" "$1")"
    [ "$n" -gt 1000 ] && [ "$r" -ge 60 ] && [ $((3 * g)) -le "$r" ]
}
static() {  # the area $2 of screenshot $1 is the game screen's picture
    is_static "$2" "$(gf_shotfile "$1")" || gf_fail "$3: $(gf_diff_near "$(gf_shotfile "$1")" "$g1p" "$2") pixels of $2 differ from g1p.pcx"
    gf_log "ok: $3"
}
animated() {  # the area $2 of screenshot $1 shows the red flames
    is_animated "$2" "$(gf_shotfile "$1")" || gf_fail "$3: $2 should show the flames (mean rgb $(gf_mean "$(gf_shotfile "$1")" "$2"))"
    gf_log "ok: $3"
}
menu_off() { is_static "$above" "$1" && is_static "$below" "$1"; }

GF_USER_CONFIG=$(gf_config 1 0)
gf_start_game +p 1 +l 1
gf_find_window
gf_pause_menu_layout
gf_wait_for flames 15 "the flames at the bottom of the well" is_animated "$bottom_rows"
animated flames "$bottom_rows" "the flames burn at the bottom of the well"

gf_key Escape
gf_wait_for menu-on 10 "the pause menu" gf_pause_menu_shown
animated menu-on "$below" "the flames go on under the pause menu"
gf_key Down Down Down Left          # "Background:No"
gf_wait_for menu-off 10 "the well's picture around the menu" menu_off
static menu-off "$above" "Background:No shows the well's picture above the menu at once"
static menu-off "$below" "Background:No shows the well's picture below the menu at once"
gf_expect_differ "$(gf_shotfile menu-on)" "$(gf_shotfile menu-off)" "the Background line changes" "$bg_line"
gf_key Left                         # already off: nothing changes
sleep 0.3                           # how long the menu is watched for a change
gf_shot menu-off-again
gf_expect_same "$(gf_shotfile menu-off)" "$(gf_shotfile menu-off-again)" "Left on Background:No changes nothing" \
    "${scr_w}x${scr_h}+0+0"
gf_key Right                        # "Background:Yes"
gf_wait_for menu-on-again 10 "the flames under the menu" is_animated "$below"
animated menu-on-again "$below" "Background:Yes brings the flames back at once"
gf_expect_differ "$(gf_shotfile menu-off)" "$(gf_shotfile menu-on-again)" "the Background line changes back" "$bg_line"

gf_key Left Up Up Up Return         # off again, back to the game
back_off() { ! gf_pause_menu_shown "$1" && is_static "$bottom_left" "$1"; }
gf_wait_for game-off 10 "the game without its menu or flames" back_off
static game-off "$bottom_left" "back in the game the empty bottom rows show the well's picture"
sleep 0.5                           # how long the still well is watched
gf_shot game-off-later
gf_expect_same "$(gf_shotfile game-off)" "$(gf_shotfile game-off-later)" "the switched-off background stands still" \
    "$bottom_left"
gf_quit_game
[ "$(sed -n 5p "$GF_E2E_TMP/home/.glyphfall/glyphfall.cfg")" = 0 ] ||
    gf_fail "the switched-off background was not saved (line 5: $(sed -n 5p "$GF_E2E_TMP/home/.glyphfall/glyphfall.cfg"))"
gf_log "ok: the setting is saved as 0"
echo "PASS"
