#!/usr/bin/env bash
# A game pauses when its window loses the keyboard focus, as if P had been pressed, unless the
# player switched that off in More Options ("Pause on focus loss").
set -u
source "$(dirname "$0")/lib.sh"

gf_begin

gf_well_layout
w=$((5 * box_x))
h=$((13 * box_y))
# The upper part of the well, where the falling piece is, above the message band.
above="${w}x$((h / 2 - 14))+$left+$top"
g1p=$(gf_data_png g1p.pcx)
root=$(xwininfo -root -display "$GF_DISPLAY" | awk '/Window id:/ { print $4 }')
lose_focus() { xdotool windowfocus "$root" 2>/dev/null || gf_fail "could not move the focus to the root window"; }

# ---- on by default: losing the focus pauses, P goes on ----
GF_USER_CONFIG=$(gf_config 0 0)
gf_start_game +p 1 +l 1
gf_find_window
gf_wait_shot playing 5 unlike "$g1p" "$above"
lose_focus
gf_wait_shot paused 5 like "$g1p" "$above"
gf_log "ok: the focus went to another window and the game paused: the well shows no piece"
gf_key p
gf_wait_shot resumed 5 unlike "$g1p" "$above"
gf_log "ok: P goes on with the game"
gf_quit_game

# ---- switched off in the second settings file: the game goes on without the focus ----
mkdir -p "$GF_E2E_TMP/home/.glyphfall"
printf 'pause_on_focus_loss 0\n' >"$GF_E2E_TMP/home/.glyphfall/glyphfall.settings"
gf_start_game +p 1 +l 1
gf_find_window
gf_wait_shot playing-off 5 unlike "$g1p" "$above"
lose_focus
gf_shot unfocused
gf_wait_shot still-falling 5 unlike "$(gf_shotfile unfocused)" "$above"
n=$(gf_diff_near "$(gf_shotfile still-falling)" "$g1p" "$above")
[ "$n" -gt 0 ] || gf_fail "with the setting off the piece vanished: the game paused anyway"
gf_log "ok: with Pause on focus loss off the piece keeps falling without the focus"
gf_quit_game
echo "PASS"
