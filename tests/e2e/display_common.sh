# shellcheck shell=bash
# Shared by the display depth tests: the menu at single and double size and through a full-screen
# round trip, on an Xvfb of the depth GF_XVFB_DEPTH that the calling script sets.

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

# Waits up to 20 s for the window to be $1 x $2 pixels.
wait_size() {
    local waited=0 geom
    while :; do
        gf_current_window
        geom=$(xdotool getwindowgeometry "$GF_WINDOW" 2>/dev/null | sed -n 's/.*Geometry: //p')
        [ "$geom" = "${1}x${2}" ] && return 0
        [ $waited -lt 200 ] || gf_fail "the window is $geom, not ${1}x${2}"
        kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended while its window changed size"
        sleep 0.1
        waited=$((waited + 1))
    done
}

# Takes shot $1 until, shrunk by $2, it equals shot $3 above the indicator (20 s at most).
wait_scaled_like() {
    local name="$1" k="$2" ref="$3" n tries=0
    while :; do
        gf_shot "$name"
        convert "$(gf_shotfile "$name")" -sample "$((100 / k))%" "png:$(gf_shotfile "$name-1x")"
        n=$(gf_diff "$(gf_shotfile "$name-1x")" "$(gf_shotfile "$ref")" "$ABOVE")
        [ "$n" = "0" ] && return 0
        [ $tries -lt 100 ] || gf_fail "$name: not the picture of $ref (diff $n)"
        sleep 0.2
        tries=$((tries + 1))
    done
}

# The menu's colours are the data set's at this depth too (within the 16-bit rounding).
wait_size "$W" "$H"
gf_wait_shot single 20 like "$(gf_data_png menu)" "${W}x20+0+0"
gf_wait_still single 20 "$ABOVE" 0.5
gf_log "ok: the menu at ${GF_XVFB_DEPTH}-bit depth"

gf_key alt+backslash
wait_size "$((2 * W))" "$((2 * H))"
wait_scaled_like double 2 single
gf_log "ok: double size shows every pixel doubled"

gf_key alt+backslash
wait_size "$W" "$H"
wait_scaled_like single-again 1 single
gf_log "ok: back to single size"

gf_key alt+Return
sleep 0.5
kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended on going full screen"
gf_key alt+Return
wait_size "$W" "$H"
wait_scaled_like windowed 1 single
gf_log "ok: full screen and back"

gf_key Down
sleep 0.3
gf_shot moved
gf_expect_differ "$(gf_shotfile single)" "$(gf_shotfile moved)" "the menu still answers its keys" "$ABOVE"
gf_quit_game
