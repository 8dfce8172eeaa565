#!/usr/bin/env bash
# Without a usable sound device the game says so once and plays on silently: a game is started from
# the menu, played (landing, effect keys), left through the pause menu, and the program ends with 0.
set -u
source "$(dirname "$0")/lib.sh"

gf_script_begin

# Background off, so that the well is a still picture apart from what the game puts in it.
GF_USER_CONFIG=$(gf_config 0 0)
box=$(gf_cfg box_x_size)
left=$(gf_cfg board_left 2)
top=$(gf_cfg board_top 2)
# The menu lines, away from the animated difficulty indicator below them.
lines="320x96+0+64"
gf_pause_menu_layout

driver=nosuchdriver
bottom_row="$((5 * box))x$box+$left+$((top + 12 * box))"
{
    echo "seed 7"
    echo "5 shot menu"
    gf_taps 10 return            # "1P Game"
    echo "20 shot game"
    gf_taps 24 1 2 3 0           # the effect keys do nothing audible and nothing else
    echo "40 press right shft    # most of the well at the drop speed; the piece settles at the normal one"
    echo "65 release right shft"
    echo "400 shot landed"
    gf_taps 410 escape           # the pause menu
    echo "420 shot pausemenu"
    gf_taps 430 "down arrow" return  # "Exit to Main Menu"
    echo "450 shot menu-again"
    gf_taps 460 "down arrow" "down arrow" "down arrow" "down arrow" "down arrow" "down arrow" "down arrow" return  # "Exit to system", the last line
    echo "600 shot never"        # the program has ended before
} | GF_E2E_AUDIO=$driver gf_play_script
gf_expect_same "$(gf_shotfile menu)" "$(gf_data_png menu)" "the menu comes up without sound" "48x40+0+0"
err="$GF_E2E_TMP/game.err"
n=$(grep -c -x "sound could not be initialised." "$err")
[ "$n" = 1 ] || gf_fail "\"sound could not be initialised.\" should be printed once on its own line, found $n times"
gf_log "ok: \"sound could not be initialised.\" with SDL_AUDIODRIVER=$driver"
# The 16-bit request fails, the 8-bit one is tried and fails too.
grep -q "^Cannot open audio: " "$err" || gf_fail "no \"Cannot open audio: ...\" line"
grep -q -x "Trying 8-bit audio format" "$err" || gf_fail "no \"Trying 8-bit audio format\" line"
[ "$(grep -c '^Cannot open audio: ' "$err")" = 2 ] || gf_fail "\"Cannot open audio\" should appear for both attempts"
gf_log "ok: both formats tried: $(grep -c '^Cannot open audio: ' "$err") \"Cannot open audio\" lines and \"Trying 8-bit audio format\""

gf_expect_differ "$(gf_shotfile menu)" "$(gf_shotfile game)" "a game starts from the menu without sound" "$lines"
gf_expect_differ "$(gf_shotfile game)" "$(gf_shotfile landed)" "the dropped piece lies at the bottom" "$bottom_row"
gf_pause_menu_shown "$(gf_shotfile pausemenu)" || gf_fail "Escape does not open the pause menu"
gf_expect_same "$(gf_shotfile menu)" "$(gf_shotfile menu-again)" "the game leads back to the main menu, first line highlighted" "$lines"
[ ! -f "$(gf_shotfile never)" ] || gf_fail "\"Exit to system\" did not end the program"
gf_log "ok: the silent game was left and the program ended with status 0"
gf_dump_game_output
echo "PASS"
