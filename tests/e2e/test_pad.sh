#!/usr/bin/env bash
# A game played with a gamepad: the pad's events come through a FIFO into the real game (a
# preloaded SDL_PollEvent adds them), on whichever SDL library the run uses. The hat moves through
# the main menu, A starts the game, the stick steers, A held drops, Start pauses and resumes, Back
# opens the pause menu and A goes back to the game.
set -u
source "$(dirname "$0")/lib.sh"

[ -f "${GF_PADFIFO:-}" ] || gf_fail "GF_PADFIFO is not a file: ${GF_PADFIFO:-unset}"
gf_begin
gf_well_layout
gf_pause_menu_layout

fifo="$GF_E2E_TMP/pad"
mkfifo "$fifo"
exec 7<>"$fifo"  # read and write: opening never waits for the game, and the game's reads never end
pad() { printf '%s\n' "$*" >&7; }
# Each move pushes the stick or the hat and lets go again.
pad_steer() {
    local m
    for m in "$@"; do
        case $m in
        Left) pad axis 0 0 -32768; pad axis 0 0 0 ;;
        Right) pad axis 0 0 32767; pad axis 0 0 0 ;;
        Up) pad hat 0 0 1; pad hat 0 0 0 ;;
        *) gf_fail "no pad move $m" ;;
        esac
    done
}

export GF_PAD_FIFO="$fifo"
GF_GAME_PRELOAD="$GF_PADFIFO"
GF_USER_CONFIG=$(gf_config 0 0)  # no animated background, no intro
W=$(gf_cfg scr_x_size)
ABOVE="${W}x$(gf_cfg diffy)+0+0"  # the menu above the animated difficulty indicator
gf_start_game +seed 7  # a first piece of two colours, which lies where it lands
gf_find_window

gf_wait_shot menu 20 like "$(gf_data_png menu)" "${W}x20+0+0"
gf_wait_still menu 20 "$ABOVE" 0.5
pad hat 0 0 4  # down: "2P vs. Game"
pad hat 0 0 0
gf_wait_shot menu-down 10 unlike "$(gf_shotfile menu)" "$ABOVE"
pad axis 0 1 -32768  # the stick up: back to "1P Game"
pad axis 0 1 0
gf_wait_shot menu-up 10 like "$(gf_shotfile menu)" "$ABOVE"
gf_log "ok: the hat and the stick move through the main menu"

pad down 0 0  # A: Return on "1P Game"
pad up 0 0
gf_wait_for game 10 "the game screen" gf_game_screen_up
gf_log "ok: A starts the game"

# A held for 25 of the game's turns (the shim holds the release back), most of the well at the drop
# speed (40 turns for all of it); then the piece settles at the normal speed.
GF_STEER=pad_steer GF_DROP_DOWN="pad down 0 0" GF_DROP_HOLD="pad turns 25" GF_DROP_UP="pad up 0 0" \
    gf_drop_into 0 "$(gf_shotfile game)" Left Left Up
gf_log "ok: the stick steered the piece into column 0 and A held dropped it"

well="$((5 * box_x))x$((13 * box_y))+$left+$top"
pad down 0 7  # Start: pause
pad up 0 7
gf_wait_shot paused 10 unlike "$(gf_shotfile dropped)" "$well"
pad down 0 7  # Start again: resume
pad up 0 7
gf_wait_shot resumed 10 unlike "$(gf_shotfile paused)" "$well"
gf_log "ok: Start pauses and resumes"

pad down 0 6  # Back: the pause menu
pad up 0 6
gf_wait_for pause-menu 10 "the pause menu" gf_pause_menu_shown
pad down 0 0  # A: "Back to Game"
pad up 0 0
gf_wait_shot back 10 unlike "$GF_PMENU_PNG" "$GF_PMENU_RIM"
kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended on the way back from the pause menu"
gf_log "ok: Back opens the pause menu and A goes back to the game"

gf_quit_game
gf_dump_game_output
grep -q "padfifo:" "$GF_E2E_TMP/game.err" && gf_fail "the pad shim complained"
echo "PASS"
