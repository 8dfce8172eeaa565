#!/usr/bin/env bash
# P hides the well's blocks behind "PAUSED" and P again brings them back where they were: once over
# the static picture of the well, once over the running red flames of level 1.
set -u
source "$(dirname "$0")/lib.sh"

gf_script_begin

gf_well_layout
w=$((5 * box_x))
h=$((13 * box_y))
well="${w}x$h+$left+$top"
# The message band in the middle of the well ("PAUSED", "Level 1"), with a margin, and the well
# above and below it.
band_y0=$((top + h / 2 - 14))
band_y1=$((top + h / 2 + 14))
above="${w}x$((band_y0 - top))+$left+$top"
below="${w}x$((top + h - band_y1))+$left+$band_y1"
band="${w}x$((band_y1 - band_y0))+$left+$band_y0"
cell() { echo "${box_x}x${box_y}+$((left + $1 * box_x))+$((top + (12 - $2) * box_y))"; }
g1p=$(gf_data_png g1p.pcx)

# Pixels of picture $2 that differ from the well's picture in cell $1 (column, row from the bottom).
off_picture() { gf_diff "$2" "$g1p" "$(cell $1 0)"; }
# A block lies in the bottom cell of column $1 of picture $2.
block_at() { [ "$(off_picture "$1" "$2")" -gt 50 ]; }
# Blocks in both bottom cells that the pieces were dropped into.
blocks_back() { block_at 0 "$1" && block_at 4 "$1"; }
# Script lines that move a piece with the keys $2... from turn $1 and hold the drop key for 42 turns,
# a little longer than a piece takes to cross the whole well (40 turns).
drop_piece() {
    local t=$1
    shift
    gf_taps "$t" "$@"
    t=$((t + 4 * $#))
    printf '%d press right shft\n%d release right shft\n' "$t" $((t + 42))
}
# Paused over the static picture: the well outside the message band is the picture itself.
still_well_hidden() {
    [ "$(gf_diff "$1" "$g1p" "$above")" = 0 ] && [ "$(gf_diff "$1" "$g1p" "$below")" = 0 ]
}
# Over the flames: more than $1 pixels of block colours in the area $2 of picture $3, or none
# outside the band.
blocks_over_fire() { [ "$(gf_not_fire "$3" "$2")" -gt "$1" ]; }
fire_well_hidden() {
    local r g b
    [ "$(gf_not_fire "$1" "$above")" = 0 ] && [ "$(gf_not_fire "$1" "$below")" = 0 ] || return 1
    read -r r g b <<<"$(gf_mean "$1" "$below")"
    [ "$r" -ge 40 ]
}

# ---- the static picture of the well (background off) ----
# Seed 3 deals two pieces that lie where they land, in columns 0 and 4.
GF_USER_CONFIG=$(gf_config 0 0)
{
    echo "seed 3"
    echo "10 shot start"
    drop_piece 20 "left arrow" "left arrow"
    drop_piece 100 "right arrow" "right arrow"
    echo "160 shot playing"
    gf_taps 161 p
    echo "170 shot paused"
    echo "175 press right shft     # ignored while paused"
    echo "205 release right shft"
    echo "210 shot paused-later"
    gf_taps 211 p
    echo "215 shot resumed"
} | gf_play_script +p 1 +l 1
gf_game_screen_up "$(gf_shotfile start)" || gf_fail "no game screen"
for c in 0 4; do
    n=$(gf_diff "$(gf_shotfile playing)" "$g1p" "$(cell $c 0)")
    [ "$n" -gt 50 ] || gf_fail "no piece at the bottom of column $c to hide ($n pixels differ from g1p.pcx)"
done
gf_log "ok: pieces lie in columns 0 and 4"

still_well_hidden "$(gf_shotfile paused)" || gf_fail "paused, the well is not the static picture outside the band"
n=$(gf_diff "$(gf_shotfile paused)" "$g1p" "$band")
[ "$n" -gt 30 ] || gf_fail "paused, nothing is written in the middle of the well ($n pixels differ from g1p.pcx)"
gf_log "ok: paused, the well shows g1p.pcx outside the message band, and text in it ($n pixels)"
# While paused the next piece is not shown either: its preview is the static picture.
nx="${box_x}x$((3 * box_y))+$(gf_cfg nx_x0 2)+$(gf_cfg nx_y0 2)"
n=$(gf_diff "$(gf_shotfile paused)" "$g1p" "$nx")
[ "$n" = 0 ] || gf_fail "paused, the next-piece preview ($nx) still shows something ($n pixels differ from g1p.pcx)"
n=$(gf_diff "$(gf_shotfile playing)" "$g1p" "$nx")
[ "$n" -gt 50 ] || gf_fail "playing, the next-piece preview ($nx) shows no piece"
gf_log "ok: the next piece is hidden while paused"
gf_expect_same "$(gf_shotfile paused)" "$(gf_shotfile paused-later)" "nothing moves in a paused well without a background, the drop key held or not" "$well"

blocks_back "$(gf_shotfile resumed)" || gf_fail "P again does not show the blocks"
for c in 0 4; do
    # The block is back in the bottom cell of the column, in the same glint frame, four turns on.
    gf_expect_same "$(gf_shotfile playing)" "$(gf_shotfile resumed)" "P again shows the block of column $c" "$(cell $c 0)"
done

# ---- over the red flames of level 1 ----
rm -f "$GF_E2E_TMP"/shots/*
GF_USER_CONFIG=$(gf_config 1 0)
{
    echo "seed 3"
    echo "10 shot start-flames"
    drop_piece 20 "left arrow" "left arrow"
    drop_piece 100 "right arrow" "right arrow"
    drop_piece 180 "left arrow"
    echo "240 shot flames"
    gf_taps 241 p
    # The flames show two seconds into the level, also while the game is paused.
    echo "250 shot flames-paused"
    echo "270 shot flames-paused-later"
    gf_taps 271 p
    echo "275 shot flames-resumed"
} | gf_play_script +p 1 +l 1
gf_game_screen_up "$(gf_shotfile start-flames)" || gf_fail "no game screen"
n=$(gf_not_fire "$(gf_shotfile flames)" "$well")
[ "$n" -gt 100 ] || gf_fail "the blocks should show colours the flames cannot ($n such pixels)"
gf_log "ok: playing, $n pixels of the well are block colours that the flames cannot show"

for shot in flames-paused flames-paused-later; do
    fire_well_hidden "$(gf_shotfile $shot)" || gf_fail "paused ($shot), the well shows block colours or no flames"
done
gf_expect_differ "$(gf_shotfile flames-paused)" "$(gf_shotfile flames-paused-later)" \
    "the flames keep moving while the game is paused" "$below"
gf_log "ok: paused, only flame colours outside the message band"

n=$(gf_not_fire "$(gf_shotfile flames-resumed)" "$well")
[ "$n" -gt 100 ] || gf_fail "P again should bring the blocks back ($n pixels of block colours)"
gf_log "ok: P again shows the blocks ($n pixels of block colours)"
echo "PASS"
