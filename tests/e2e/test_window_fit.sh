#!/usr/bin/env bash
# On an 800 x 600 screen the window never outgrows the screen: a 4x setting opens the window at 2x
# and says so once, the setting is kept for a larger screen, and Alt+\ takes turns between the two
# sizes that fit.
set -u
source "$(dirname "$0")/lib.sh"

GF_XVFB_SIZE=800x600
gf_begin
W=$(gf_cfg scr_x_size)
H=$(gf_cfg scr_y_size)
[ $((3 * W)) -gt 800 ] || [ $((3 * H)) -gt 600 ] || gf_skip "the data set's screen fits 800x600 at 3x"
settings="$GF_E2E_TMP/home/.glyphfall/glyphfall.settings"

start_at_4x() {
    mkdir -p "$GF_E2E_TMP/home/.glyphfall"
    echo "window_scale 4" >"$settings"
    GF_USER_CONFIG="$(gf_config 0 0 | sed '$s/.*/0 1/')"   # double size on: the scale comes from the settings
    gf_start_game
    gf_find_window
    gf_wait_window_size $((2 * W)) $((2 * H))
}

start_at_4x
gf_log "ok: the 4x setting opens a $((2 * W))x$((2 * H)) window"
gf_key alt+x
gf_wait_exit 20
said=$(grep -c "the 4x window does not fit the 800x600 screen, showing it at 2x" "$GF_E2E_TMP/game.err")
[ "$said" = "1" ] || { gf_dump_game_output; gf_fail "the window's size was said $said times, not once"; }
grep -qx "window_scale 4" "$settings" || gf_fail "the 4x setting was not kept: $(cat "$settings")"
gf_log "ok: said once on the terminal, and the 4x setting is kept for a larger screen"

start_at_4x
for size in 1 2 1; do
    gf_key alt+backslash
    gf_wait_window_size $((size * W)) $((size * H))
done
gf_log "ok: Alt+\\ takes turns between 1x and 2x"
gf_quit_game
echo "PASS"
