#!/usr/bin/env bash
# Plays a short one-player game on the real data set: intro, moves, drop, pause, pause menu, quit.
set -u
source "$(dirname "$0")/lib.sh"

gf_begin

# The one-player well, from the data set description: box size, then board_left[2] and board_top[2].
gf_well_layout
well="$((5 * box_x))x$((13 * box_y))+$left+$top"
# The bottom cell of a column of the well.
cell() { echo "${box_x}x${box_y}+$((left + $1 * box_x))+$((top + 12 * box_y))"; }
gf_log "one-player well at $well"

# The animated background off (so that a frozen game is a still picture) and the intro on.
GF_USER_CONFIG="0 2 1
5
1
0
0
1
276 275 303 273 274
97 100 113 119 115
0 0"
gf_start_game +p 1
gf_find_window

sleep 1
gf_shot intro
sleep 0.5
gf_shot intro-later
gf_expect_same "$(gf_shotfile intro)" "$(gf_shotfile intro-later)" "the intro is a still picture"

gf_key space  # leaves the intro; the immediate game starts
sleep 3.5     # past the three seconds of the "Level 1" banner
gf_shot game
gf_expect_differ "$(gf_shotfile intro)" "$(gf_shotfile game)" "the game screen replaces the intro"

gf_key Left Left Right Up
gf_keydown Shift_R
sleep 0.6
gf_keyup Shift_R
sleep 0.2
gf_shot dropped
gf_expect_differ "$(gf_shotfile game)" "$(gf_shotfile dropped)" "the piece moved and fell" "$well"
# Without the drop key it would still be high up; moved left twice and right once, it lands in column 1.
gf_expect_differ "$(gf_shotfile game)" "$(gf_shotfile dropped)" "the dropped piece lies in column 1" "$(cell 1)"
for c in 0 2 3 4; do
    gf_expect_same "$(gf_shotfile game)" "$(gf_shotfile dropped)" "nothing landed in column $c" "$(cell $c)"
done

gf_key p
sleep 0.5
gf_shot paused
sleep 0.6
gf_shot paused-later
gf_expect_differ "$(gf_shotfile dropped)" "$(gf_shotfile paused)" "pausing blanks the well and shows PAUSED" "$well"
gf_expect_same "$(gf_shotfile paused)" "$(gf_shotfile paused-later)" "a paused game stands still" "$well"

gf_key p
gf_keydown Shift_R
sleep 0.6
gf_keyup Shift_R
gf_shot resumed
gf_expect_differ "$(gf_shotfile paused-later)" "$(gf_shotfile resumed)" "the game goes on after the second P" "$well"

gf_key Escape
sleep 0.5
gf_shot pause-menu
gf_expect_differ "$(gf_shotfile resumed)" "$(gf_shotfile pause-menu)" "Escape opens the pause menu"

gf_key Return  # "Back to Game"
sleep 0.5
gf_shot back
gf_expect_differ "$(gf_shotfile pause-menu)" "$(gf_shotfile back)" "Return goes back to the game"
kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended on the way back from the pause menu"

gf_key alt+x
gf_wait_exit 20
[ "$GF_GAME_STATUS" = "0" ] || gf_fail "the game ended with status $GF_GAME_STATUS, not 0"
gf_log "ok: left Alt + X ends the program with status 0"
gf_dump_game_output
echo "PASS"
