#!/usr/bin/env bash
# Options changed in the menus are saved on exit and used by the next run: difficulty, starting level,
# block set, background, intro, and a redefined key for each player.
set -u
source "$(dirname "$0")/lib.sh"

gf_script_begin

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
{
    echo "seed 11"
    echo "5 shot intro"
    gf_taps 10 space
    echo "20 shot menu"
    gf_taps 30 "down arrow" "down arrow" return
    echo "50 shot options"
    gf_taps 60 "left arrow"
    echo "70 shot options-easy"
    # Level 3, block set 1, background off, intro on.
    gf_taps 80 "down arrow" "right arrow" "right arrow" "down arrow" "right arrow" "down arrow" "left arrow" \
        "down arrow" "right arrow" "down arrow"
    echo "130 shot options-set"
    gf_taps 140 return
    echo "150 shot keys-p1"
    gf_taps 160 return
    echo "170 shot prompt-p1"
    gf_taps 180 j
    echo "190 shot keys-p1-new"
    gf_taps 200 "down arrow" "down arrow" "down arrow" "down arrow" "down arrow" return
    echo "230 shot options-back"
    gf_taps 240 "down arrow" return
    echo "250 shot keys-p2"
    gf_taps 260 "down arrow" return
    echo "270 shot prompt-p2"
    gf_taps 280 l
    echo "290 shot keys-p2-new"
    gf_taps 300 "down arrow" "down arrow" "down arrow" "down arrow" return
    echo "330 shot options-end"
    gf_taps 340 "down arrow" "down arrow" return
    echo "360 shot menu-end"
    echo "370 press left alt"
    echo "371 press x"
} | gf_play_script

gf_expect_same "$(gf_shotfile intro)" "$logo" "a first run shows the intro"
gf_expect_differ "$(gf_shotfile intro)" "$(gf_shotfile menu)" "Space leaves the intro for the menu"
for e in "$edge_l" "$edge_r"; do
    gf_expect_differ "$(gf_shotfile menu)" "$menu_png" "five boxes at Medium" "$e"
done
gf_expect_differ "$(gf_shotfile menu)" "$(gf_shotfile options)" "Down Down Return opens the options" "$lines"
gf_expect_same "$(gf_shotfile options-easy)" "$menu_png" "Easy leaves four boxes" "$edge_l"
gf_expect_same "$(gf_shotfile options-easy)" "$menu_png" "Easy leaves four boxes" "$edge_r"
gf_expect_differ "$(gf_shotfile options-easy)" "$(gf_shotfile options-set)" "the options show the new values" "$lines"
gf_expect_differ "$(gf_shotfile options-set)" "$(gf_shotfile keys-p1)" "player 1's keys are listed" "$lines"
gf_expect_differ "$(gf_shotfile keys-p1)" "$(gf_shotfile prompt-p1)" "a key is asked for" "$lines"
gf_expect_differ "$(gf_shotfile keys-p1)" "$(gf_shotfile keys-p1-new)" "the list shows the new key" "$lines"
gf_expect_differ "$(gf_shotfile keys-p1-new)" "$(gf_shotfile options-back)" "back to the options" "$lines"
gf_expect_differ "$(gf_shotfile options-back)" "$(gf_shotfile keys-p2)" "player 2's keys are listed" "$lines"
gf_expect_differ "$(gf_shotfile keys-p2)" "$(gf_shotfile keys-p2-new)" "the list shows player 2's new key" "$lines"
gf_expect_differ "$(gf_shotfile options-end)" "$(gf_shotfile menu-end)" "back in the main menu" "$lines"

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
rm -f "$GF_E2E_TMP"/shots/*
# Left is no longer the first player's; J is. Left Left J moves the piece one column only. The
# pieces fall at their own speed (six seconds down the well at level 3), not dropped.
{
    echo "seed 11"
    echo "5 shot intro2"
    gf_taps 10 space
    echo "20 shot menu2"
    gf_taps 30 return
    echo "40 shot game1"
    gf_taps 42 "left arrow" "left arrow" j
    echo "400 shot landed1"
    gf_taps 410 escape
    echo "420 shot pause1"
    gf_taps 430 "down arrow" return
    echo "450 shot menu3"
    # D is no longer the second player's right move; L is. D D L moves it one column right. Both
    # pieces fall at the same speed from the same turn, so they land together.
    gf_taps 460 "down arrow" return
    echo "480 shot game2"
    gf_taps 482 d d l
    echo "840 shot landed2"
    echo "850 press left alt"
    echo "851 press x"
} | gf_play_script

gf_expect_same "$(gf_shotfile intro2)" "$logo" "the intro shows again when it is switched on"
for e in "$edge_l" "$edge_r"; do
    gf_expect_same "$(gf_shotfile menu2)" "$menu_png" "the menu shows four boxes at Easy" "$e"
done
grep -q "Welcome" "$GF_E2E_TMP/game.out" && gf_fail "the second run welcomed the player again"
[ -s "$GF_E2E_TMP/game.err" ] && gf_fail "the second run printed errors"

gf_expect_differ "$(gf_shotfile game1)" "$(gf_shotfile landed1)" "player 1's piece landed in column 1" "$(cell 2 1)"
for c in 0 2 3 4; do
    gf_expect_same "$(gf_shotfile game1)" "$(gf_shotfile landed1)" "player 1's piece did not land in column $c" "$(cell 2 $c)"
done
gf_log "ok: J moves player 1's piece left and the arrow does not"
gf_expect_differ "$(gf_shotfile landed1)" "$(gf_shotfile pause1)" "Escape opens the pause menu" "80x40+120+100"
gf_expect_same "$(gf_shotfile menu2)" "$(gf_shotfile menu3)" "the pause menu's Quit goes back to the main menu" "$lines"

gf_expect_differ "$(gf_shotfile game2)" "$(gf_shotfile landed2)" "player 2's piece landed in column 3" "$(cell 1 3)"
for c in 0 1 2 4; do
    gf_expect_same "$(gf_shotfile game2)" "$(gf_shotfile landed2)" "player 2's piece did not land in column $c" "$(cell 1 $c)"
done
gf_expect_differ "$(gf_shotfile game2)" "$(gf_shotfile landed2)" "player 1's piece landed where it started" "$(cell 0 2)"
for c in 0 1 3 4; do
    gf_expect_same "$(gf_shotfile game2)" "$(gf_shotfile landed2)" "player 1's piece did not land in column $c" "$(cell 0 $c)"
done
gf_log "ok: L moves player 2's piece right, and D and L leave player 1's piece alone"

[ "$(cat "$cfg")" = "$expected_cfg" ] || gf_fail "the second run changed the configuration:
$(cat "$cfg")"
gf_log "ok: the second run saved the same settings"
gf_dump_game_output
echo "PASS"
