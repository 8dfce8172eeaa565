#!/usr/bin/env bash
# The two-player game draws two wells over one background: both black at the start, then the same
# flames pixel for pixel, each with its own pieces, moved by its own player's keys.
set -u
source "$(dirname "$0")/lib.sh"

gf_begin

gf_two_well_layout
# The lower part of well $1 (0 or 1), columns $2 to $3.
lower() {
    local l t
    if [ "$1" = 0 ]; then l=$left0 t=$top0; else l=$left1 t=$top1; fi
    echo "$(( ($3 - $2 + 1) * box_x ))x$((h / 2 - box_y))+$((l + $2 * box_x))+$((t + h / 2 + box_y))"
}
bottom_cell() {
    if [ "$1" = 0 ]; then echo "${box_x}x$box_y+$((left0 + $2 * box_x))+$((top0 + 12 * box_y))"
    else echo "${box_x}x$box_y+$((left1 + $2 * box_x))+$((top1 + 12 * box_y))"; fi
}
# Compares the same area of the two wells in one screenshot; prints the number of differing pixels.
wells_diff() {
    local shot="$1" a="$2" b="$3"
    convert "$shot" -crop "$a" +repage "png:$GF_E2E_TMP/w0.png"
    convert "$shot" -crop "$b" +repage "png:$GF_E2E_TMP/w1.png"
    local n
    n=$(compare -metric AE "$GF_E2E_TMP/w0.png" "$GF_E2E_TMP/w1.png" null: 2>&1)
    echo "${n%% *}"
}

g2p=$(gf_data_png g2p)
# The two-player game screen is up in picture $1: its picture shows left of the first well.
screen_up() { [ "$(gf_diff_near "$1" "$g2p" "$((left0 - 8))x$((2 * box_y))+0+$((top0 + 11 * box_y))")" = 0 ]; }
# Both wells show the same red flames in picture $1. A screenshot can fall between the two wells'
# updates of one turn: then the next one will do.
same_red_flames() {
    local r g b
    [ "$(wells_diff "$1" "$(lower 0 0 4)" "$(lower 1 0 4)")" = 0 ] || return 1
    read -r r g b <<<"$(gf_mean "$1" "$(lower 0 0 4)")"
    [ "$r" -ge 40 ] && [ $((3 * g)) -le "$r" ]
}

GF_USER_CONFIG=$(gf_config 1 0)
# The wells stay black for two seconds from the game's start, which comes after the program was
# started: every picture of the game screen taken in full before 1.9 s from then shows them black.
launch=$(gf_now_ms)
gf_start_game +p 2 +l 1
gf_find_window
n=0 black=0
while :; do
    n=$((n + 1))
    gf_shot "start-$n"
    took=$(( $(gf_now_ms) - launch ))
    [ $took -lt 1900 ] || break
    screen_up "$(gf_shotfile "start-$n")" || continue
    for p in 0 1; do
        m=$(gf_max "$(gf_shotfile "start-$n")" "$(lower $p 0 4)")
        [ "$m" = 0 ] || gf_fail "well $p is not black $took ms after the start (max $m)"
    done
    black=$((black + 1))
done
gf_log "ok: both wells black in $black pictures within 1.9 s of the start"

gf_wait_for flames 10 "the same red flames in both wells" same_red_flames
read -r r g b <<<"$(gf_mean "$(gf_shotfile flames)" "$(lower 0 0 4)")"
gf_log "ok: both wells show the same red flames, pixel for pixel (mean rgb($r,$g,$b))"

# Player 0 drops in column 2 (right Shift); player 1 moves right twice (D) and drops (Q). The keys
# are let go before the pieces reach the bottom, so that the next pieces fall at the normal speed.
# The wells share their background, so a cell that differs between them holds a block in one of them.
landed() {
    local a b
    a=$(wells_diff "$1" "$(bottom_cell 0 2)" "$(bottom_cell 1 2)")
    b=$(wells_diff "$1" "$(bottom_cell 0 4)" "$(bottom_cell 1 4)")
    [ "$a" -gt 100 ] && [ "$b" -gt 100 ]
}
gf_key d d
# Q goes down before right Shift and up after it: xdotool types a letter while Shift is held by
# letting Shift go and pressing it again, which would leave player 0's drop key down.
gf_keydown q
gf_keydown Shift_R
sleep 0.5                   # most of the well at the drop speed; the pieces settle at the normal one
gf_keyup Shift_R
gf_keyup q
gf_wait_for dropped 10 "the pieces at the bottom of column 2 (player 0) and column 4 (player 1) alone" landed
# A screenshot can fall between the two wells' updates of one turn, and a piece of three equal
# colours bursts into particles: take a few shots and expect one where the wells agree.
left_columns_alike() { [ "$(wells_diff "$1" "$(lower 0 0 1)" "$(lower 1 0 1)")" = 0 ]; }
gf_wait_for alike 10 "columns 0-1 of the two wells alike after the drops" left_columns_alike
gf_log "ok: each player's piece landed in its own well; the shared background still matches"

gf_key Escape               # the pause menu hides the blocks: the wells below its panel are alike again
gf_pause_menu_layout
gf_wait_for menu 10 "the pause menu" gf_pause_menu_shown
panel_h=$(identify -format '%h' "$GF_DATA_DIR/gf320/pmenu.pcx")
scr_h=$(gf_cfg scr_y_size)
y=$(( (scr_h + panel_h) / 2 + 1 ))
n=$(wells_diff "$(gf_shotfile menu)" "${w}x$((top0 + h - y))+$left0+$y" "${w}x$((top1 + h - y))+$left1+$y")
[ "$n" = 0 ] || gf_fail "under the pause menu the wells' lower parts differ ($n pixels)"
read -r r g b <<<"$(gf_mean "$(gf_shotfile menu)" "${w}x$((top0 + h - y))+$left0+$y")"
[ "$r" -ge 80 ] || gf_fail "under the pause menu the wells should still show the flames, mean rgb($r,$g,$b)"
gf_log "ok: under the pause menu both wells show the same flames and no blocks"
gf_key Return
gf_quit_game
echo "PASS"
