#!/usr/bin/env bash
# The two-player game draws two wells over one background: both black at the start, then the same
# flames pixel for pixel, each with its own pieces, moved by its own player's keys.
set -u
source "$(dirname "$0")/lib.sh"

gf_begin

box_x=$(gf_cfg box_x_size)
box_y=$(gf_cfg box_y_size)
left0=$(gf_cfg board_left 0)
left1=$(gf_cfg board_left 1)
top0=$(gf_cfg board_top 0)
top1=$(gf_cfg board_top 1)
w=$((5 * box_x))
h=$((13 * box_y))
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

GF_USER_CONFIG=$(gf_config 1 0)
gf_start_game +p 2 +l 1
gf_find_window
start=$(gf_now_ms)
sleep 0.5
gf_shot start
for p in 0 1; do
    m=$(gf_max "$(gf_shotfile start)" "$(lower $p 0 4)")
    [ "$m" = 0 ] || gf_fail "well $p is not black at the start (max $m)"
done
gf_log "ok: both wells black $(( $(gf_now_ms) - start )) ms into the game"

sleep $(awk -v t=$(( $(gf_now_ms) - start )) 'BEGIN { printf "%.2f", (3300 - t) / 1000 }')
# A screenshot can fall between the two wells' updates of one turn: expect one of a few to agree.
for try in $(seq 1 10); do
    gf_shot flames
    n=$(wells_diff "$(gf_shotfile flames)" "$(lower 0 0 4)" "$(lower 1 0 4)")
    [ "$n" = 0 ] && break
    sleep 0.05
done
[ "$n" = 0 ] || gf_fail "the two wells show different backgrounds ($n pixels differ) in 10 shots"
read -r r g b <<<"$(gf_mean "$(gf_shotfile flames)" "$(lower 0 0 4)")"
[ "$r" -ge 40 ] && [ $((3 * g)) -le "$r" ] || gf_fail "the wells should show red flames, mean rgb($r,$g,$b)"
gf_log "ok: both wells show the same red flames, pixel for pixel (mean rgb($r,$g,$b))"

# Player 0 drops in column 2 (right Shift); player 1 moves right twice (D) and drops (Q). The keys
# are let go as soon as both pieces lie at the bottom, before the next pieces get far. The wells
# share their background, so a cell that differs between them holds a block in one of them.
landed() {
    local a b
    a=$(wells_diff "$(gf_shotfile dropped)" "$(bottom_cell 0 2)" "$(bottom_cell 1 2)")
    b=$(wells_diff "$(gf_shotfile dropped)" "$(bottom_cell 0 4)" "$(bottom_cell 1 4)")
    [ "$a" -gt 100 ] && [ "$b" -gt 100 ]
}
gf_key d d
gf_keydown Shift_R q
ok=""
for try in $(seq 1 40); do
    gf_shot dropped
    landed && ok=yes && break
    sleep 0.05
done
gf_keyup Shift_R q
[ -n "$ok" ] || gf_fail "the pieces did not land at the bottom of column 2 (player 0) and column 4 (player 1) alone"
# A screenshot can fall between the two wells' updates of one turn, and a piece of three equal
# colours bursts into particles: take a few shots and expect one where the wells agree.
for try in $(seq 1 20); do
    gf_shot alike
    n=$(wells_diff "$(gf_shotfile alike)" "$(lower 0 0 1)" "$(lower 1 0 1)")
    [ "$n" = 0 ] && break
    sleep 0.1
done
[ "$n" = 0 ] || gf_fail "after the drops, columns 0-1 of the two wells differ ($n pixels) in 20 shots"
gf_log "ok: each player's piece landed in its own well; the shared background still matches"

gf_key Escape               # the pause menu hides the blocks: the wells below its panel are alike again
sleep 0.5
gf_shot menu
panel_h=$(identify -format '%h' "$GF_DATA_DIR/gf320/pmenu.pcx")
scr_h=$(gf_cfg scr_y_size)
y=$(( (scr_h + panel_h) / 2 + 1 ))
n=$(wells_diff "$(gf_shotfile menu)" "${w}x$((top0 + h - y))+$left0+$y" "${w}x$((top1 + h - y))+$left1+$y")
[ "$n" = 0 ] || gf_fail "under the pause menu the wells' lower parts differ ($n pixels)"
read -r r g b <<<"$(gf_mean "$(gf_shotfile menu)" "${w}x$((top0 + h - y))+$left0+$y")"
[ "$r" -ge 80 ] || gf_fail "under the pause menu the wells should still show the flames, mean rgb($r,$g,$b)"
gf_log "ok: under the pause menu both wells show the same flames and no blocks"
gf_key Return
sleep 0.3
gf_quit_game
echo "PASS"
