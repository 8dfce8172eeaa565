#!/usr/bin/env bash
# A player's first run from an empty home: welcome, intro, menu, a one-player game played until the
# well is full, the name entry for the high-score table, the table, and the files left on exit.
set -u
source "$(dirname "$0")/lib.sh"

gf_begin

box_x=$(gf_cfg box_x_size)
box_y=$(gf_cfg box_y_size)
well="$((5 * box_x))x$((13 * box_y))+$(gf_cfg board_left 2)+$(gf_cfg board_top 2)"
# The one-player score value: its position (statx[1], staty[1]) and room for eight digits.
score_area="72x16+$(gf_cfg statx 1)+$(gf_cfg staty 1)"
lines="320x96+0+64"     # the menu lines, away from the animated difficulty indicator
corner="48x40+0+0"      # a corner of the menu picture that no text covers
table="320x180+0+0"     # the high-score table without the difficulty indicator below it

# A table of five zero scores outside the home, so that any score enters it, at the top.
scores="$GF_E2E_TMP/work/scores.txt"
printf '%s\n' Ann 0 Bob 0 Cid 0 Dee 0 Eve 0 >"$scores"
GF_SCORES_FILE="$scores"
export USER=tester
gf_start_game
gf_find_window

logo=$(gf_data_png logo)
menu_png=$(gf_data_png menu)
gf_wait_shot intro 8 like "$logo"
gf_log "ok: the first run shows the intro picture"
[ "$(cat "$GF_E2E_TMP/game.out")" = "Welcome to Glyph Fall!" ] || gf_fail "stdout is not just the welcome line"
[ "$(cat "$GF_E2E_TMP/game.err")" = "No config file found, assuming defaults." ] ||
    gf_fail "stderr is not just the defaults line"
gf_log "ok: welcome and defaults messages"

gf_key space
gf_wait_shot menu 5 unlike "$logo"
# Return first and the checks of the menu's picture after it: a menu left alone for ten seconds shows
# the high-score table instead, which a slow machine can reach.
gf_key Return
gf_expect_same "$(gf_shotfile menu)" "$menu_png" "a key leads from the intro to a menu screen" "$corner" "$GF_NEAR"
gf_expect_differ "$(gf_shotfile menu)" "$menu_png" "the menu has its lines" "$lines" "$GF_NEAR"
gf_wait_shot game 5 unlike "$(gf_shotfile menu)" "$lines"
gf_expect_differ "$(gf_shotfile game)" "$menu_png" "Return on 1P Game starts a game" "$corner" "$GF_NEAR"
cp "$(gf_shotfile game)" "$(gf_shotfile game-start)"

# The background off through the pause menu, so that the finished game is a still picture.
gf_key Escape
gf_wait_shot pause 5 unlike "$(gf_shotfile game-start)" "$well"
gf_key Down Down Down Left Up Up Up Return
gf_wait_shot playing 5 unlike "$(gf_shotfile pause)" "80x40+120+100"

# Hold the drop key: every piece falls in the centre column until the well is full.
gf_keydown Shift_R
gf_wait_still over 60 "$well" 0.8
gf_keyup Shift_R
gf_log "ok: the pieces stopped: the well is full"
if [ "$(gf_diff "$(gf_shotfile game-start)" "$(gf_shotfile over)" "$score_area")" = "0" ]; then
    scored=0
else
    scored=1
fi
gf_log "the game scored: $([ $scored = 1 ] && echo points || echo nothing)"

# Escape leaves the finished game; a zero score still beats nobody, so the name entry comes.
gf_key Escape
gf_wait_shot entry 5 unlike "$(gf_shotfile over)" "$well"
gf_expect_same "$(gf_shotfile entry)" "$menu_png" "Escape leaves the finished game for a menu screen" "$corner" "$GF_NEAR"
[ "$(head -n 1 "$scores")" = "Ann" ] || gf_fail "the table was saved before the name was confirmed"

gf_key BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
gf_wait_shot entry-empty 5 unlike "$(gf_shotfile entry)" "$table"
gf_key BackSpace Return
sleep 0.6  # how long the entry is watched for a change
gf_shot entry-empty-return
gf_expect_same "$(gf_shotfile entry-empty)" "$(gf_shotfile entry-empty-return)" "an empty name cannot be confirmed" "$table"
kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended in the name entry"

gf_key K i m BackSpace t space R o
gf_wait_shot entry-typed 5 unlike "$(gf_shotfile entry-empty)" "$table"
gf_key Return
gf_wait_shot topten 5 unlike "$(gf_shotfile entry-typed)" "$table"
gf_log "ok: the table shows after the name entry"
waited=0
until [ "$(head -n 1 "$scores")" = "Kit Ro" ]; do
    [ $waited -lt $((50 * GF_WAIT_SLACK)) ] || gf_fail "the high-score file does not begin with the typed name"
    sleep 0.1
    waited=$((waited + 1))
done

gf_key space
gf_wait_shot menu-again 5 like "$(gf_shotfile menu)" "$lines"
gf_log "ok: a key goes from the table back to the menu"

gf_key Down Down Down Down Down Down Down Return
gf_expect_exit 20 0
gf_log "ok: Exit to system ends the program with status 0"

cfg="$GF_E2E_TMP/home/.glyphfall/glyphfall.cfg"
[ -f "$cfg" ] || gf_fail "no configuration at $cfg"
expected_cfg="0 2 1
5
1
0
0
0
276 275 303 273 274
97 100 113 119 115
0 0"
[ "$(cat "$cfg")" = "$expected_cfg" ] || gf_fail "the saved configuration is:
$(cat "$cfg")"
[ "$(wc -l <"$cfg")" = 9 ] || gf_fail "the configuration does not have nine lines"
gf_log "ok: the nine-line configuration with the defaults and the background switched off"
# The configuration's lock file stays: removing it could let two copies lock different files.
others=$(cd "$GF_E2E_TMP/home" && find . -mindepth 1 ! -path ./.glyphfall ! -path ./.glyphfall/glyphfall.cfg \
    ! -path ./.glyphfall/glyphfall.cfg.lock ! -path ./.glyphfall/replays ! -path './.glyphfall/replays/*.gfr')
[ -z "$others" ] || gf_fail "the home holds more than the configuration, its lock and the replay: $others"
recorded=$(find "$GF_E2E_TMP/home/.glyphfall/replays" -name '*.gfr' | wc -l)
[ "$recorded" = 1 ] || gf_fail "the game played should leave one replay, not $recorded"

[ "$(wc -l <"$scores")" = 10 ] || gf_fail "the high-score file has $(wc -l <"$scores") lines, not 10"
score=$(sed -n 2p "$scores")
[[ "$score" =~ ^[0-9]+$ ]] || gf_fail "the new score '$score' is not a number"
if [ $scored = 0 ]; then
    [ "$score" = 0 ] || gf_fail "the game showed no points but saved $score"
else
    [ "$score" -gt 0 ] || gf_fail "the game showed points but saved $score"
fi
[ "$(sed -n '3,10p' "$scores" | tr '\n' ' ')" = "Ann 0 Bob 0 Cid 0 Dee 0 " ] ||
    gf_fail "the old entries did not move down by one: $(tr '\n' ' ' <"$scores")"
gf_log "ok: the high-score file holds Kit Ro with $score at the top and the old entries below"
gf_dump_game_output
echo "PASS"
