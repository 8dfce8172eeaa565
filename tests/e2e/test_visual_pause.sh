#!/usr/bin/env bash
# P hides the well's blocks behind "PAUSED" and P again brings them back where they were: once over
# the static picture of the well, once over the running red flames of level 1.
set -u
source "$(dirname "$0")/lib.sh"

gf_begin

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
off_picture() { gf_diff_near "$2" "$g1p" "$(cell $1 0)"; }
# A block lies in the bottom cell of column $1 of picture $2.
block_at() { [ "$(off_picture "$1" "$2")" -gt 50 ]; }
# Blocks in both bottom cells that the pieces were dropped into.
blocks_back() { block_at 0 "$1" && block_at 4 "$1"; }
# Over the flames the pieces' colours do not matter: they are moved and dropped, and the drop key
# is held a little longer than a piece takes to cross the whole well (0.8 s) so that each one lands
# before the next keys move the next piece.
drop_piece() {
    [ $# -gt 0 ] && gf_key "$@"
    gf_keyhold 1.1 Shift_R
}
# Paused over the static picture: the well outside the message band is the picture itself.
still_well_hidden() {
    [ "$(gf_diff_near "$1" "$g1p" "$above")" = 0 ] && [ "$(gf_diff_near "$1" "$g1p" "$below")" = 0 ]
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
GF_USER_CONFIG=$(gf_config 0 0)
gf_start_game +p 1 +l 1
gf_find_window
gf_wait_for start 10 "the game screen" gf_game_screen_up
gf_drop_into 0 0.6 "$(gf_shotfile start)" Left Left
gf_drop_into 4 0.6 "$(gf_shotfile dropped)" Right Right
gf_shot playing
for c in 0 4; do
    n=$(gf_diff_near "$(gf_shotfile playing)" "$g1p" "$(cell $c 0)")
    [ "$n" -gt 50 ] || gf_fail "no piece at the bottom of column $c to hide ($n pixels differ from g1p.pcx)"
done
gf_log "ok: pieces lie in columns 0 and 4"

gf_key p
gf_wait_for paused 10 "the well's picture in place of the blocks" still_well_hidden
for part in "$above" "$below"; do
    n=$(gf_diff_near "$(gf_shotfile paused)" "$g1p" "$part")
    [ "$n" = 0 ] || gf_fail "paused, the well ($part) is not the static picture: $n pixels differ from g1p.pcx"
done
n=$(gf_diff_near "$(gf_shotfile paused)" "$g1p" "$band")
[ "$n" -gt 30 ] || gf_fail "paused, nothing is written in the middle of the well ($n pixels differ from g1p.pcx)"
gf_log "ok: paused, the well shows g1p.pcx outside the message band, and text in it ($n pixels)"
# While paused the next piece is not shown either: its preview is the static picture.
nx="${box_x}x$((3 * box_y))+$(gf_cfg nx_x0 2)+$(gf_cfg nx_y0 2)"
n=$(gf_diff_near "$(gf_shotfile paused)" "$g1p" "$nx")
[ "$n" = 0 ] || gf_fail "paused, the next-piece preview ($nx) still shows something ($n pixels differ from g1p.pcx)"
n=$(gf_diff_near "$(gf_shotfile playing)" "$g1p" "$nx")
[ "$n" -gt 50 ] || gf_fail "playing, the next-piece preview ($nx) shows no piece"
gf_log "ok: the next piece is hidden while paused"
gf_keydown Shift_R          # ignored while paused
sleep 0.6                   # how long the key is held and the well watched for a change
gf_keyup Shift_R
gf_shot paused-later
gf_expect_same "$(gf_shotfile paused)" "$(gf_shotfile paused-later)" "nothing moves in a paused well without a background" "$well"

gf_key p
gf_wait_for resumed 10 "the blocks again" blocks_back
for c in 0 4; do
    # A block is back at the bottom of the column (its glint may be in another frame by now).
    n=$(gf_diff_near "$(gf_shotfile resumed)" "$g1p" "$(cell $c 0)")
    [ "$n" -gt 50 ] || gf_fail "P again: no block in the bottom cell of column $c ($n pixels differ from g1p.pcx)"
    gf_log "ok: P again shows the block of column $c"
done
gf_quit_game

# ---- over the red flames of level 1 ----
GF_USER_CONFIG=$(gf_config 1 0)
gf_start_game +p 1 +l 1
gf_find_window
gf_wait_for start-flames 10 "the game screen" gf_game_screen_up
drop_piece Left Left
drop_piece Right Right
drop_piece Left
gf_wait_for flames 10 "blocks in colours that no flame can show" blocks_over_fire 100 "$well"
n=$(gf_not_fire "$(gf_shotfile flames)" "$well")
[ "$n" -gt 100 ] || gf_fail "the blocks should show colours the flames cannot ($n such pixels)"
gf_log "ok: playing, $n pixels of the well are block colours that the flames cannot show"

gf_key p
# The flames show two seconds into the level, also while the game is paused.
gf_wait_for flames-paused 10 "the flames alone in the well" fire_well_hidden
sleep 0.4                   # how long the flames are watched for a change
gf_shot flames-paused-later
for shot in flames-paused flames-paused-later; do
    for part in "$above" "$below"; do
        n=$(gf_not_fire "$(gf_shotfile $shot)" "$part")
        [ "$n" = 0 ] || gf_fail "paused, $n pixels of the well ($part) show block colours"
    done
done
read -r r g b <<<"$(gf_mean "$(gf_shotfile flames-paused)" "$below")"
[ "$r" -ge 40 ] || gf_fail "paused, the lower well should show the flames (mean rgb($r,$g,$b))"
gf_expect_differ "$(gf_shotfile flames-paused)" "$(gf_shotfile flames-paused-later)" \
    "the flames keep moving while the game is paused" "$below"
gf_log "ok: paused, only flame colours outside the message band"

gf_key p
gf_wait_for flames-resumed 10 "the blocks over the flames" blocks_over_fire 100 "$well"
n=$(gf_not_fire "$(gf_shotfile flames-resumed)" "$well")
[ "$n" -gt 100 ] || gf_fail "P again should bring the blocks back ($n pixels of block colours)"
gf_log "ok: P again shows the blocks ($n pixels of block colours)"
gf_quit_game
echo "PASS"
