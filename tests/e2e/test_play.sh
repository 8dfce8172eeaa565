#!/usr/bin/env bash
# Plays a short one-player game on the real data set from a script: intro, moves, drop, pause, pause
# menu, and the quit keys.
set -u
source "$(dirname "$0")/lib.sh"

gf_script_begin

# The one-player well, from the data set description: box size, then board_left[2] and board_top[2].
gf_well_layout
well="$((5 * box_x))x$((13 * box_y))+$left+$top"
# The bottom cell of a column of the well.
cell() { echo "${box_x}x${box_y}+$((left + $1 * box_x))+$((top + 12 * box_y))"; }
centre="${box_x}x$((12 * box_y))+$((left + 2 * box_x))+$top"  # the centre column above the bottom cell
score="72x16+$(gf_cfg statx 1)+$(gf_cfg staty 1)"
g1p=$(gf_data_png g1p)
gf_pause_menu_layout

# The animated background off (so that a frozen game is a still picture) and the intro on. Seed 7
# deals a first piece of two colours, which stays where it lands.
GF_USER_CONFIG=$(gf_config 0 1)
gf_play_script +p 1 <<'SCRIPT'
seed 7
5 shot intro
25 shot intro-later
30 press space         # leaves the intro; the immediate game starts
31 release space
40 shot game
# Left twice, right once and a cycle, then the drop key held for most of the well's height.
50 press left arrow
51 release left arrow
52 press left arrow
53 release left arrow
54 press right arrow
55 release right arrow
56 press up arrow
57 release up arrow
60 press right shft
85 shot held
85 release right shft
100 shot falling
# At the normal speed the piece takes the rest of the well, and the next one comes.
300 shot dropped
310 press p
311 release p
315 shot paused
365 shot paused-later
370 press p
371 release p
375 shot resumed
380 press escape
381 release escape
385 shot pause-menu
390 press return       # "Back to Game"
391 release return
395 shot back
400 press left alt
401 press x
500 shot after-quit    # never taken: left Alt + X ends the program
SCRIPT

gf_expect_same "$(gf_shotfile intro)" "$(gf_data_png logo)" "the intro shows the logo picture"
gf_expect_same "$(gf_shotfile intro)" "$(gf_shotfile intro-later)" "the intro is a still picture"
gf_game_screen_up "$(gf_shotfile game)" || gf_fail "Space leaves the intro for the game screen"
gf_log "ok: Space leaves the intro for the game screen"

gf_expect_differ "$(gf_shotfile game)" "$(gf_shotfile falling)" "the piece moves and falls" "$well"
# At the normal speed a piece takes ten seconds (500 turns) for the well, under a row in 25 turns;
# held for 25 turns, the drop key has brought its three blocks below the well's top three rows.
column1_top="${box_x}x$((3 * box_y))+$((left + box_x))+$top"
column1="${box_x}x$((13 * box_y))+$((left + box_x))+$top"
gf_expect_same "$(gf_shotfile held)" "$g1p" "with the drop key held for half a second the piece has left the top rows" "$column1_top"
gf_expect_differ "$(gf_shotfile held)" "$g1p" "the piece is in column 1" "$column1"
gf_expect_same "$(gf_shotfile falling)" "$g1p" "the piece is not down yet" "$(cell 1)"
gf_expect_differ "$(gf_shotfile game)" "$(gf_shotfile dropped)" "the dropped piece lies in column 1" "$(cell 1)"
for c in 0 2 3 4; do
    gf_expect_same "$(gf_shotfile game)" "$(gf_shotfile dropped)" "nothing landed in column $c" "$(cell $c)"
done
gf_expect_differ "$(gf_shotfile dropped)" "$g1p" "the next piece falls in the centre column" "$centre"
gf_expect_same "$(gf_shotfile game)" "$(gf_shotfile dropped)" "the two-colour piece did not burst: no score" "$score"

gf_expect_differ "$(gf_shotfile dropped)" "$(gf_shotfile paused)" "pausing blanks the well and shows PAUSED" "$well"
gf_expect_same "$(gf_shotfile paused)" "$(gf_shotfile paused-later)" "a paused game stands still" "$well"
gf_expect_differ "$(gf_shotfile paused-later)" "$(gf_shotfile resumed)" "the game goes on after the second P" "$well"

gf_expect_differ "$(gf_shotfile resumed)" "$GF_PMENU_PNG" "before Escape there is no pause menu" "$GF_PMENU_RIM"
gf_pause_menu_shown "$(gf_shotfile pause-menu)" || gf_fail "Escape opens the pause menu"
gf_expect_same "$(gf_shotfile pause-menu)" "$GF_PMENU_PNG" "Escape opens the pause menu: its panel" "$GF_PMENU_RIM"
gf_expect_differ "$(gf_shotfile pause-menu)" "$GF_PMENU_PNG" "the pause menu's first line is written" "$GF_PMENU_LINE"
gf_expect_differ "$(gf_shotfile pause-menu)" "$(gf_shotfile back)" "Return goes back to the game" "$GF_PMENU_RIM"
gf_game_screen_up "$(gf_shotfile back)" || gf_fail "the game screen is back after the pause menu"

[ ! -f "$(gf_shotfile after-quit)" ] || gf_fail "the game went on after left Alt + X"
gf_log "ok: left Alt + X ends the program with status 0"
echo "PASS"
