#!/usr/bin/env bash
# Without a usable sound device the game says so once and plays on silently: a game is started from
# the menu, played (landing, effect keys), left through the pause menu, and the program ends with 0.
set -u
source "$(dirname "$0")/lib.sh"

gf_begin

# Background off, so that the well is a still picture apart from what the game puts in it.
GF_USER_CONFIG=$(gf_config 0 0)
box=$(gf_cfg box_x_size)
left=$(gf_cfg board_left 2)
top=$(gf_cfg board_top 2)
# The menu lines, away from the animated difficulty indicator below them.
lines="320x96+0+64"
gf_pause_menu_layout

driver=nosuchdriver
GF_E2E_AUDIO=$driver gf_start_game
gf_find_window
gf_wait_shot menu 8 like "$(gf_data_png menu)" "48x40+0+0"
err="$GF_E2E_TMP/game.err"
n=$(grep -c -x "sound could not be initialised." "$err")
[ "$n" = 1 ] || gf_fail "\"sound could not be initialised.\" should be printed once on its own line, found $n times"
gf_log "ok: \"sound could not be initialised.\" with SDL_AUDIODRIVER=$driver"
# The 16-bit request fails, the 8-bit one is tried and fails too.
grep -q "^Cannot open audio: " "$err" || gf_fail "no \"Cannot open audio: ...\" line"
grep -q -x "Trying 8-bit audio format" "$err" || gf_fail "no \"Trying 8-bit audio format\" line"
[ "$(grep -c '^Cannot open audio: ' "$err")" = 2 ] || gf_fail "\"Cannot open audio\" should appear for both attempts"
gf_log "ok: both formats tried: $(grep -c '^Cannot open audio: ' "$err") \"Cannot open audio\" lines and \"Trying 8-bit audio format\""

gf_key Return                   # "1P Game"
gf_wait_shot game 5 unlike "$(gf_shotfile menu)" "$lines"
gf_expect_differ "$(gf_shotfile menu)" "$(gf_shotfile game)" "a game starts from the menu without sound"
gf_key 1 2 3 0                  # the effect keys do nothing audible and nothing else
gf_keydown Shift_R
sleep 0.5                       # most of the well at the drop speed; the piece settles at the normal one
gf_keyup Shift_R
gf_wait_shot landed 10 unlike "$(gf_shotfile game)" "$((5 * box))x$box+$left+$((top + 12 * box))"
gf_expect_differ "$(gf_shotfile game)" "$(gf_shotfile landed)" "the dropped piece lies at the bottom" \
    "$((5 * box))x$box+$left+$((top + 12 * box))"
kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended while playing without sound"

gf_key Escape                   # the pause menu
gf_wait_for pausemenu 5 "the pause menu" gf_pause_menu_shown
gf_key Down Return              # "Exit to Main Menu"
gf_wait_shot menu-again 5 like "$(gf_shotfile menu)" "$lines"
gf_expect_same "$(gf_shotfile menu)" "$(gf_shotfile menu-again)" "the game leads back to the main menu, first line highlighted" "$lines"
gf_key Down Down Down Down Down Down Down Return  # "Exit to system"
gf_wait_exit 20
[ "$GF_GAME_STATUS" = "0" ] || gf_fail "the program ended with status $GF_GAME_STATUS, not 0"
gf_log "ok: the silent game was left and the program ended with status 0"
gf_dump_game_output
echo "PASS"
