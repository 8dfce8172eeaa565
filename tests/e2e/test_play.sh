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
g1p=$(gf_data_png g1p)

gf_pause_menu_layout

# The animated background off (so that a frozen game is a still picture) and the intro on.
GF_USER_CONFIG=$(gf_config 0 1)
gf_start_game +p 1
gf_find_window

# The intro ends after ten idle seconds by the turn clock, which a loaded machine runs fast (every
# late poll counts all the turns it missed): then the game may be there before the intro was seen.
logo=$(gf_data_png logo)
intro_or_game() { [ "$(gf_diff_near "$1" "$logo")" = 0 ] || gf_game_screen_up "$1"; }
gf_wait_for intro 8 "the intro picture" intro_or_game
intro_seen=no
if gf_game_screen_up "$(gf_shotfile intro)"; then
    gf_log "the intro ran out before it was seen; the game has started"
else
    intro_seen=yes
    sleep 0.5  # how long the intro is watched for a change
    gf_shot intro-later
    if gf_game_screen_up "$(gf_shotfile intro-later)"; then
        gf_log "the intro ran out before it was watched again; the game has started"
    else
        gf_expect_same "$(gf_shotfile intro)" "$(gf_shotfile intro-later)" "the intro is a still picture"
    fi
fi

gf_key space  # leaves the intro; the immediate game starts
gf_wait_for game 10 "the game screen" gf_game_screen_up
if [ $intro_seen = yes ]; then
    gf_expect_differ "$(gf_shotfile intro)" "$(gf_shotfile game)" "the game screen replaces the intro"
fi

# At once, before the first piece gets far: moved left twice and right once, the piece lands in
# column 1. The drop key is held for most of the well's height at the drop speed (0.8 s for all of
# it), then the piece settles at the normal speed, and the next one falls at that speed too.
gf_drop_into 1 0.5 "$(gf_shotfile game)" Left Left Right Up
took=$(( $(gf_now_ms) - GF_DROP_STARTED ))  # a piece that burst is tried again: time the last one
# At the normal speed a piece takes ten seconds for the whole well, over 7.5 s for the ten rows
# below the top; the time measured includes every screenshot, so it is more than the fall took.
[ "$took" -lt 7000 ] || gf_fail "the piece took $took ms to land with the drop key held"
gf_log "ok: with the drop key the piece was down within $took ms"
gf_expect_differ "$(gf_shotfile game)" "$(gf_shotfile dropped)" "the piece moved and fell" "$well"
gf_expect_differ "$(gf_shotfile game)" "$(gf_shotfile dropped)" "the dropped piece lies in column 1" "$(cell 1)"
for c in 0 2 3 4; do
    gf_expect_same "$(gf_shotfile game)" "$(gf_shotfile dropped)" "nothing landed in column $c" "$(cell $c)"
done

gf_key p
gf_wait_shot paused 10 unlike "$(gf_shotfile dropped)" "$(cell 1)"
sleep 0.6  # how long the paused game is watched for a change
gf_shot paused-later
gf_expect_differ "$(gf_shotfile dropped)" "$(gf_shotfile paused)" "pausing blanks the well and shows PAUSED" "$well"
gf_expect_same "$(gf_shotfile paused)" "$(gf_shotfile paused-later)" "a paused game stands still" "$well"

# No drop here: held for a set time, the drop key can bring down piece after piece on a loaded
# machine until the well is full and the game over, where Escape leaves the game.
gf_key p
gf_wait_shot resumed 10 unlike "$(gf_shotfile paused-later)" "$well"
gf_expect_differ "$(gf_shotfile paused-later)" "$(gf_shotfile resumed)" "the game goes on after the second P" "$well"

gf_expect_differ "$(gf_shotfile resumed)" "$GF_PMENU_PNG" "before Escape there is no pause menu" "$GF_PMENU_RIM" "$GF_NEAR"
gf_key Escape
gf_wait_for pause-menu 10 "the pause menu" gf_pause_menu_shown
gf_expect_same "$(gf_shotfile pause-menu)" "$GF_PMENU_PNG" "Escape opens the pause menu: its panel" "$GF_PMENU_RIM" "$GF_NEAR"
gf_expect_differ "$(gf_shotfile pause-menu)" "$GF_PMENU_PNG" "the pause menu's first line is written" "$GF_PMENU_LINE" "$GF_NEAR"

gf_key Return  # "Back to Game"
gf_wait_shot back 10 unlike "$GF_PMENU_PNG" "$GF_PMENU_RIM"
gf_expect_differ "$(gf_shotfile pause-menu)" "$(gf_shotfile back)" "Return goes back to the game"
kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended on the way back from the pause menu"

gf_quit_game
gf_log "ok: left Alt + X ends the program with status 0"
gf_dump_game_output
echo "PASS"
