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
# Left alone, each player's pieces fall in the centre column and pile up there, in each well its own
# colours, from a few seconds into the game; the columns beside it stay the shared background until a
# player steers a piece there.
# Both wells show the same red flames in picture $1, in columns 0-1 and 3-4. A screenshot can fall
# between the two wells' updates of one turn: then the next one will do.
same_red_flames() {
    local r g b r2 g2 b2
    [ "$(wells_diff "$1" "$(lower 0 0 1)" "$(lower 1 0 1)")" = 0 ] || return 1
    [ "$(wells_diff "$1" "$(lower 0 3 4)" "$(lower 1 3 4)")" = 0 ] || return 1
    read -r r g b <<<"$(gf_mean "$1" "$(lower 0 0 1)")"
    read -r r2 g2 b2 <<<"$(gf_mean "$1" "$(lower 0 3 4)")"
    r=$(((r + r2) / 2)) g=$(((g + g2) / 2))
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
        for columns in "0 1" "3 4"; do
            m=$(gf_max "$(gf_shotfile "start-$n")" "$(lower $p $columns)")
            [ "$m" = 0 ] || gf_fail "well $p is not black in columns ${columns/ /-} $took ms after the start (max $m)"
        done
    done
    black=$((black + 1))
done
gf_log "ok: both wells black in $black pictures within 1.9 s of the start"

gf_wait_for flames 10 "the same red flames in both wells" same_red_flames
read -r r g b <<<"$(gf_mean "$(gf_shotfile flames)" "$(lower 0 0 1)")"
gf_log "ok: both wells show the same red flames, pixel for pixel (mean rgb($r,$g,$b) in columns 0-1)"

# Player 0 moves left twice (Left) and player 1 right twice (D); both drop (right Shift, Q). The
# wells share their background, so a cell that differs between them holds a block in one of them:
# player 0's at the bottom of column 0, player 1's at the bottom of column 4. The moves and the drop
# go in short strokes, again for a player whose piece is not there yet: on a loaded machine the keys
# can reach a piece that is just landing in the centre column, and a drop key held for long would
# bring down piece after piece. Columns 1 and 3 keep the shared background.
landed_at() {
    [ "$(wells_diff "$1" "$(bottom_cell 0 "$2")" "$(bottom_cell 1 "$2")")" -gt 100 ]
}
done0="" done1="" strokes=0
while [ -z "$done0" ] || [ -z "$done1" ]; do
    [ $strokes -lt $((20 * GF_WAIT_SLACK)) ] || gf_fail "the pieces did not reach column 0 (player 0: ${done0:-no}) and column 4 (player 1: ${done1:-no}) in $strokes strokes"
    keys=()
    [ -n "$done0" ] || keys+=(Left Left)
    [ -n "$done1" ] || keys+=(d d)
    gf_key "${keys[@]}"
    # Q goes down before right Shift and up after it: xdotool types a letter while Shift is held by
    # letting Shift go and pressing it again, which would leave player 0's drop key down.
    [ -n "$done1" ] || gf_keydown q
    [ -n "$done0" ] || gf_keydown Shift_R
    sleep 0.15
    [ -n "$done0" ] || gf_keyup Shift_R
    [ -n "$done1" ] || gf_keyup q
    strokes=$((strokes + 1))
    gf_shot dropped
    landed_at "$(gf_shotfile dropped)" 0 && done0=yes
    landed_at "$(gf_shotfile dropped)" 4 && done1=yes
done
gf_log "the pieces lie at the bottom of columns 0 and 4 after $strokes strokes"
# A screenshot can fall between the two wells' updates of one turn, and a piece of three equal
# colours bursts into particles: take a few shots and expect one where the wells agree.
columns_alike() {
    [ "$(wells_diff "$1" "$(lower 0 1 1)" "$(lower 1 1 1)")" = 0 ] &&
        [ "$(wells_diff "$1" "$(lower 0 3 3)" "$(lower 1 3 3)")" = 0 ]
}
gf_wait_for alike 10 "columns 1 and 3 of the two wells alike after the drops" columns_alike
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
