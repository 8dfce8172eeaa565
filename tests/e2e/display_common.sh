# shellcheck shell=bash
# Shared by the display depth tests: the menu at every window scale (Alt+\ cycles 1x, 2x, 3x, 4x)
# and through a full-screen round trip at each, on an Xvfb of the depth GF_XVFB_DEPTH that the
# calling script sets, large enough for the 4x window of a 320 x 240 screen.

GF_XVFB_SIZE=1280x960
gf_begin
GF_USER_CONFIG="$(gf_config 0 0)"   # no animated background, no intro
W=$(gf_cfg scr_x_size)
H=$(gf_cfg scr_y_size)
ABOVE="${W}x$(gf_cfg diffy)+0+0"     # the menu above the animated difficulty indicator
# The SDL2-based SDL prefers a DirectColor visual where the server has one, and at 16 bits its colour
# ramps move red and blue up a step: pin the server's own TrueColor visual (classic SDL ignores this).
SDL_VIDEO_X11_VISUALID=$(xdpyinfo | awk '/default visual id/ { print $4 }')
export SDL_VIDEO_X11_VISUALID
gf_start_game
gf_find_window

# Takes shot $1 until, shrunk by $2, it equals shot $3 above the indicator, and enlarged again it
# equals itself: every virtual pixel is a $2 x $2 square (20 s at most).
wait_scaled_like() {
    local name="$1" k="$2" ref="$3" n m tries=0
    while :; do
        gf_shot "$name"
        convert "$(gf_shotfile "$name")" -sample "${W}x${H}!" "png:$(gf_shotfile "$name-1x")"
        convert "$(gf_shotfile "$name-1x")" -sample "$((k * W))x$((k * H))!" "png:$(gf_shotfile "$name-up")"
        n=$(gf_diff "$(gf_shotfile "$name-1x")" "$(gf_shotfile "$ref")" "$ABOVE")
        m=$(gf_diff "$(gf_shotfile "$name-up")" "$(gf_shotfile "$name")" "$((k * W))x$((k * $(gf_cfg diffy)))+0+0")
        [ "$n" = "0" ] && [ "$m" = "0" ] && return 0
        [ $tries -lt 100 ] || gf_fail "$name: not the picture of $ref (diff $n), or not in ${k}x$k squares (diff $m)"
        sleep 0.2
        tries=$((tries + 1))
    done
}

# The menu's colours are the data set's at this depth too (within the 16-bit rounding).
gf_wait_window_size "$W" "$H"
gf_wait_shot single 20 like "$(gf_data_png menu)" "${W}x20+0+0"
gf_wait_still single 20 "$ABOVE" 0.5
gf_log "ok: the menu at ${GF_XVFB_DEPTH}-bit depth"

# Each scale shows every pixel as a k x k square, and full screen works at each: the round trip
# comes back to the same window.
for k in 2 3 4; do
    gf_key alt+backslash
    gf_wait_window_size "$((k * W))" "$((k * H))"
    wait_scaled_like "scale$k" "$k" single
    gf_key alt+Return
    sleep 0.5
    kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended on going full screen at ${k}x"
    gf_key alt+Return
    gf_wait_window_size "$((k * W))" "$((k * H))"
    wait_scaled_like "scale$k-windowed" "$k" single
    gf_log "ok: at ${k}x every pixel is a ${k}x${k} square, also after full screen"
done

if [ -n "${GF_SCREENSHOT_DIR:-}" ]; then
    cp "$(gf_shotfile scale3)" "$GF_SCREENSHOT_DIR/window-3x.png"
    cp "$(gf_shotfile scale4)" "$GF_SCREENSHOT_DIR/window-4x.png"
fi

gf_key alt+backslash
gf_wait_window_size "$W" "$H"
wait_scaled_like single-again 1 single
gf_log "ok: back to single size"

gf_key alt+Return
sleep 0.5
kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended on going full screen"
gf_key alt+Return
gf_wait_window_size "$W" "$H"
wait_scaled_like windowed 1 single
gf_log "ok: full screen and back"

gf_key Down
gf_wait_shot moved 10 unlike "$(gf_shotfile single)" "$ABOVE"
gf_log "ok: the menu still answers its keys"
gf_quit_game
