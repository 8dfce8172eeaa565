#!/usr/bin/env bash
# Options changed in the menus are saved on exit and used by the next run: difficulty, starting level,
# block set, background, intro, and a redefined key for each player.
set -u
source "$(dirname "$0")/lib.sh"

gf_begin

box_x=$(gf_cfg box_x_size)
box_y=$(gf_cfg box_y_size)
diffx=$(gf_cfg diffx)
diffy=$(gf_cfg diffy)
# Bottom cell of column $2 of the board in layout slot $1 (0, 1: two players; 2: one player).
cell() {
    echo "${box_x}x${box_y}+$(( $(gf_cfg board_left "$1") + $2 * box_x ))+$(( $(gf_cfg board_top "$1") + 12 * box_y ))"
}
# The outer half-boxes of a row of five: filled with five colours, bare menu picture with four.
edge_l="$((box_x / 2))x${box_y}+$((diffx - 5 * box_x / 2))+$diffy"
edge_r="$((box_x / 2))x${box_y}+$((diffx + 5 * box_x / 2 - box_x / 2))+$diffy"
lines="320x120+0+60"
logo=$(gf_data_png logo)
menu_png=$(gf_data_png menu)
cfg="$GF_E2E_TMP/home/.glyphfall/glyphfall.cfg"

gf_log "first run: change every option"
gf_start_game
gf_find_window
gf_wait_shot intro 8 like "$logo"
gf_key space
gf_wait_shot menu 5 unlike "$logo"
gf_key Down Down Return
for e in "$edge_l" "$edge_r"; do
    gf_expect_differ "$(gf_shotfile menu)" "$menu_png" "five boxes at Medium" "$e" "$GF_NEAR"
done

gf_wait_shot options 5 unlike "$(gf_shotfile menu)" "$lines"
gf_key Left
gf_wait_shot options-easy 5 like "$menu_png" "$edge_l"
gf_key Down Right Right Down Right Down Left Down Right Down
gf_expect_same "$(gf_shotfile options-easy)" "$menu_png" "Easy leaves four boxes" "$edge_r" "$GF_NEAR"
gf_wait_shot options-set 5 unlike "$(gf_shotfile options-easy)" "$lines"
gf_key Return
gf_wait_shot keys-p1 5 unlike "$(gf_shotfile options-easy)" "$lines"
gf_key Return
gf_wait_shot prompt-p1 5 unlike "$(gf_shotfile keys-p1)" "$lines"
gf_key j
gf_wait_shot keys-p1-new 5 unlike "$(gf_shotfile prompt-p1)" "$lines"
gf_expect_differ "$(gf_shotfile keys-p1)" "$(gf_shotfile keys-p1-new)" "the list shows the new key" "$lines" "$GF_NEAR"
gf_key Down Down Down Down Down Return
gf_wait_shot options-back 5 unlike "$(gf_shotfile keys-p1-new)" "$lines"
gf_key Down Return
gf_wait_shot keys-p2 5 unlike "$(gf_shotfile options-back)" "$lines"
gf_key Down Return
gf_wait_shot prompt-p2 5 unlike "$(gf_shotfile keys-p2)" "$lines"
gf_key l
gf_wait_shot keys-p2-new 5 unlike "$(gf_shotfile prompt-p2)" "$lines"
gf_key Down Down Down Down Return
gf_wait_shot options-end 5 unlike "$(gf_shotfile keys-p2-new)" "$lines"
gf_key Down Down Return
gf_wait_shot menu-end 5 unlike "$(gf_shotfile options-end)" "$lines"
gf_key alt+x
gf_expect_exit 20 0

expected_cfg="0 2 1
4
3
1
0
1
106 275 303 273 274
97 108 113 119 115
0 0"
[ "$(cat "$cfg" 2>/dev/null)" = "$expected_cfg" ] || gf_fail "the saved configuration is:
$(cat "$cfg" 2>/dev/null)"
gf_log "ok: Easy, level 3, block set 1, no background, intro, J for P1 left and L for P2 right saved"

gf_log "second run: the saved options are used"
gf_start_game
gf_find_window
gf_wait_shot intro2 8 like "$logo"
gf_log "ok: the intro shows again when it is switched on"
gf_key space
gf_wait_shot menu2 5 unlike "$logo"

# Left is no longer the first player's; J is. Left Left J moves the piece one column only. The pieces
# fall at their own speed (six seconds down the well at level 3), not dropped: with the drop key held
# the next piece would land within a second, before a loaded machine takes the next picture.
# Each key goes as soon as its screen shows and the checks of a picture come after it: a menu left
# alone for ten seconds shows the high-score table instead, which a slow machine can reach.
gf_key Return
for e in "$edge_l" "$edge_r"; do
    gf_expect_same "$(gf_shotfile menu2)" "$menu_png" "the menu shows four boxes at Easy" "$e" "$GF_NEAR"
done
grep -q "Welcome" "$GF_E2E_TMP/game.out" && gf_fail "the second run welcomed the player again"
[ -s "$GF_E2E_TMP/game.err" ] && gf_fail "the second run printed errors"
gf_wait_shot game1 5 unlike "$(gf_shotfile menu2)" "$lines"
gf_key Left Left j
gf_wait_shot landed1 10 unlike "$(gf_shotfile game1)" "$(cell 2 1)"
gf_key Escape
# A piece lies in a cell when most of it changed; a few pixels are sparks of a piece of three equal
# colours bursting next door.
no_piece_in() {
    local n
    n=$(gf_diff "$(gf_shotfile "$1")" "$(gf_shotfile "$2")" "$3")
    [ "$n" -le 50 ] || gf_fail "$4 ($n pixels differ)"
    gf_log "ok: $4"
}
for c in 0 2 3 4; do
    no_piece_in game1 landed1 "$(cell 2 $c)" "player 1's piece did not land in column $c"
done
gf_log "ok: J moves player 1's piece left and the arrow does not"

gf_wait_shot pause1 5 unlike "$(gf_shotfile landed1)" "80x40+120+100"
gf_key Down Return
gf_wait_shot menu3 5 like "$(gf_shotfile menu2)" "$lines"

# D is no longer the second player's right move; L is. D D L moves it one column right. Both pieces
# fall at the same speed from the same turn, so they land together, player 1's where it started.
gf_key Down Return
gf_wait_shot game2 5 unlike "$(gf_shotfile menu3)" "$lines"
gf_key d d l
gf_wait_shot landed2 10 unlike "$(gf_shotfile game2)" "$(cell 1 3)"
for c in 0 1 2 4; do
    no_piece_in game2 landed2 "$(cell 1 $c)" "player 2's piece did not land in column $c"
done
gf_expect_differ "$(gf_shotfile game2)" "$(gf_shotfile landed2)" "player 1's piece landed where it started" "$(cell 0 2)"
for c in 0 1 3 4; do
    no_piece_in game2 landed2 "$(cell 0 $c)" "player 1's piece did not land in column $c"
done
gf_log "ok: L moves player 2's piece right, and D and L leave player 1's piece alone"

gf_key alt+x
gf_expect_exit 20 0
[ "$(cat "$cfg")" = "$expected_cfg" ] || gf_fail "the second run changed the configuration:
$(cat "$cfg")"
gf_log "ok: the second run saved the same settings"
gf_dump_game_output
echo "PASS"
