# End-to-end harness: the real game under Xvfb, typed at with xdotool, looked at with ImageMagick.
# Source it from a test script; everything it starts is stopped by PID when the script ends.

GF_E2E_TMP=""
GF_XVFB_PID=""
GF_GAME_PID=""
GF_DISPLAY=""
GF_WINDOW=""
GF_SDL_LIBRARY=""

GF_T0=$(date +%s%3N)
# Messages carry the seconds since the test began, so that a slow machine shows in the log.
gf_log() {
    local ms=$(( $(date +%s%3N) - GF_T0 ))
    printf 'e2e %d.%03d s: %s\n' $((ms / 1000)) $((ms % 1000)) "$*" >&2
}
gf_fail() {
    gf_log "FAIL: $*"
    gf_dump_game_output
    # A failed run keeps its screenshots and the game's output for a look afterwards.
    if [ -n "${GF_E2E_TMP:-}" ]; then
        GF_E2E_KEEP=1
        gf_log "its pictures and the game's output are kept in $GF_E2E_TMP"
    fi
    exit 1
}

# Ends process $1 (one this script started): politely, then for good if it has not gone in 5 s.
gf_stop() {
    local n=0
    kill "$1" 2>/dev/null || return 0
    while kill -0 "$1" 2>/dev/null && [ $n -lt 100 ]; do
        sleep 0.05
        n=$((n + 1))
    done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    return 0
}

gf_cleanup() {
    [ -n "$GF_GAME_PID" ] && gf_stop "$GF_GAME_PID"
    [ -n "$GF_XVFB_PID" ] && gf_stop "$GF_XVFB_PID"
    if [ -n "$GF_E2E_TMP" ] && [ -z "${GF_E2E_KEEP:-}" ]; then
        rm -rf "$GF_E2E_TMP"
    fi
}

# Prints "SKIP: reason" and ends the test with the status that CTest reports as skipped.
GF_SKIP_STATUS=77
gf_skip() {
    echo "SKIP: $*"
    exit "$GF_SKIP_STATUS"
}

gf_need_tools() {
    local t
    for t in Xvfb xdotool xdpyinfo import convert compare timeout; do
        command -v "$t" >/dev/null 2>&1 || gf_fail "$t is not installed"
    done
    [ -n "${GF_BINARY:-}" ] && [ -x "$GF_BINARY" ] || gf_fail "GF_BINARY is not an executable: ${GF_BINARY:-unset}"
    [ -n "${GF_DATA_DIR:-}" ] || gf_fail "GF_DATA_DIR is not set"
}

gf_init() {
    gf_need_tools
    GF_E2E_TMP=$(mktemp -d /tmp/gf-e2e-XXXXXX)
    trap gf_cleanup EXIT
    trap 'exit 130' INT TERM
    mkdir -p "$GF_E2E_TMP/home" "$GF_E2E_TMP/work" "$GF_E2E_TMP/shots"
}

# Starts Xvfb on a display number of its own and waits until it answers. The server picks the
# number itself (-displayfd), the first one free of sockets and lock files, and writes it once it
# listens: no race with other tests over a number.
gf_start_xvfb() {
    local n="" waited=0
    # -noreset: otherwise the server resets whenever its last client leaves (a game that ended), and
    # a game started in that moment cannot open the display.
    Xvfb -displayfd 3 -screen 0 "${GF_XVFB_SIZE:-800x600}x${GF_XVFB_DEPTH:-24}" -nolisten tcp -noreset 3>"$GF_E2E_TMP/display" \
        >"$GF_E2E_TMP/xvfb.log" 2>&1 &
    GF_XVFB_PID=$!
    while [ -z "$n" ]; do
        kill -0 "$GF_XVFB_PID" 2>/dev/null || gf_fail "Xvfb ended at start: $(cat "$GF_E2E_TMP/xvfb.log")"
        [ $waited -lt $((300 * GF_WAIT_SLACK)) ] || gf_fail "Xvfb did not start within $((30 * GF_WAIT_SLACK)) s"
        sleep 0.1
        waited=$((waited + 1))
        read -r n <"$GF_E2E_TMP/display" 2>/dev/null || n=""
    done
    GF_DISPLAY=":$n"
    export DISPLAY="$GF_DISPLAY"
    xdpyinfo >/dev/null 2>&1 || gf_fail "Xvfb on $GF_DISPLAY does not answer"
    gf_log "Xvfb on $GF_DISPLAY (pid $GF_XVFB_PID)"
}

# Writes the run-control file (and optionally a user configuration) and starts the game with the
# given arguments in its own working directory and home. The configuration, when given, is the
# text of the user's configuration file. GF_SYS_CONFIG, when set, is the text of the system-wide
# configuration file (in the working directory, so that the home stays empty); GF_SCORES_FILE, when
# set, is the high-score file named by the run-control file.
gf_write_files() {
    local cfg="${GF_USER_CONFIG:-}"
    cat >"$GF_E2E_TMP/work/glyphfall.rc" <<RC
$GF_E2E_TMP/work/glyphfall.cfg
$GF_E2E_TMP/home/.glyphfall/glyphfall.cfg
$GF_DATA_DIR
${GF_SCORES_FILE:-$GF_E2E_TMP/home/.glyphfall/glyphfall.scores}
gf320
RC
    if [ -n "${GF_SYS_CONFIG:-}" ]; then
        printf '%s\n' "$GF_SYS_CONFIG" >"$GF_E2E_TMP/work/glyphfall.cfg"
    fi
    if [ -n "$cfg" ]; then
        mkdir -p "$GF_E2E_TMP/home/.glyphfall"
        printf '%s\n' "$cfg" >"$GF_E2E_TMP/home/.glyphfall/glyphfall.cfg"
    fi
}
gf_start_game() {
    gf_write_files
    (
        cd "$GF_E2E_TMP/work" || exit 1
        # GF_GAME_PRELOAD: a library preloaded into the game alone, not into the test's tools.
        exec env HOME="$GF_E2E_TMP/home" DISPLAY="$GF_DISPLAY" SDL_AUDIODRIVER="${GF_E2E_AUDIO:-dummy}" \
            ${GF_GAME_PRELOAD:+"LD_PRELOAD=$GF_GAME_PRELOAD"} \
            "$GF_BINARY" "$@" >"$GF_E2E_TMP/game.out" 2>"$GF_E2E_TMP/game.err"
    ) &
    GF_GAME_PID=$!
    gf_log "game started (pid $GF_GAME_PID): $GF_BINARY $*"
}

gf_dump_game_output() {
    [ -n "$GF_E2E_TMP" ] || return 0
    if [ -s "$GF_E2E_TMP/game.out" ]; then gf_log "game stdout:"; sed 's/^/  | /' "$GF_E2E_TMP/game.out" >&2; fi
    if [ -s "$GF_E2E_TMP/game.err" ]; then gf_log "game stderr:"; sed 's/^/  | /' "$GF_E2E_TMP/game.err" >&2; fi
}

# Finds the game's window and gives it the keyboard focus (SDL 1.2 reads keys only when focused).
gf_find_window() {
    local waited=0
    while [ $waited -lt 150 ]; do
        kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended before its window showed"
        GF_WINDOW=$(xdotool search --name "Glyph Fall" 2>/dev/null | head -n 1)
        if [ -n "$GF_WINDOW" ]; then
            xdotool windowfocus --sync "$GF_WINDOW" 2>/dev/null || xdotool windowfocus "$GF_WINDOW"
            gf_log "window $GF_WINDOW"
            gf_sdl_library
            return 0
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    gf_fail "no window named Glyph Fall"
}

# Which SDL 1.2 library the running game has loaded, from its memory map: "compat" (the SDL 1.2
# interface over SDL2) or "classic", in GF_SDL_LIBRARY. GF_EXPECT_SDL, when set, names the one the
# run is meant for, and any other fails the test.
gf_sdl_library() {
    local maps sdl12
    maps=$(cat "/proc/$GF_GAME_PID/maps" 2>/dev/null) || gf_fail "cannot read the game's memory map"
    sdl12=$(awk '$6 ~ /\/libSDL-1\.2\.so/ { print $6; exit }' <<<"$maps")
    [ -n "$sdl12" ] || gf_fail "the game has no SDL 1.2 library loaded"
    if grep -q '/libSDL2-2\.0\.so' <<<"$maps"; then GF_SDL_LIBRARY=compat; else GF_SDL_LIBRARY=classic; fi
    gf_log "SDL library: $GF_SDL_LIBRARY ($sdl12)"
    [ -z "${GF_EXPECT_SDL:-}" ] || [ "$GF_EXPECT_SDL" = "$GF_SDL_LIBRARY" ] ||
        gf_fail "the game runs on the $GF_SDL_LIBRARY SDL library, not on $GF_EXPECT_SDL"
}

# The SDL 1.2 interface over SDL2 makes a new window whenever the game changes its video mode (size,
# full screen), so the window found at start may be gone: find the game's window again when it is.
gf_current_window() {
    [ -n "$GF_WINDOW" ] && xdotool getwindowname "$GF_WINDOW" >/dev/null 2>&1 && return 0
    local window
    window=$(xdotool search --name "Glyph Fall" 2>/dev/null | tail -n 1)
    [ -n "$window" ] || return 1
    GF_WINDOW=$window
    gf_log "window $GF_WINDOW (the game has made a new one)"
}

# Waits up to 20 s for the window to be $1 x $2 pixels.
gf_wait_window_size() {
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

gf_focus() {
    gf_current_window
    xdotool windowfocus "$GF_WINDOW" 2>/dev/null
}

# Taps keys (xdotool key names), one after another.
gf_key() {
    gf_focus
    xdotool key --delay 60 "$@"
}
gf_keydown() {
    gf_focus
    xdotool keydown "$@"
}
gf_keyup() {
    gf_focus
    xdotool keyup "$@"
}
# Holds key $2 down for $1 seconds. One xdotool run times it, so that a loaded machine, slow to
# start the next program, does not stretch the hold.
gf_keyhold() {
    gf_focus
    xdotool keydown "$2" sleep "$1" keyup "$2"
}

# Saves the window's picture as $(gf_shotfile NAME); a scripted run's pictures are the game's own PCX.
gf_shotfile() {
    if [ -n "${GF_SCRIPTED:-}" ]; then echo "$GF_E2E_TMP/shots/$1.pcx"; else echo "$GF_E2E_TMP/shots/$1.png"; fi
}
gf_shot() {
    local try
    # A window that the game is just making anew cannot be read: wait up to 2 s for its successor.
    for try in 1 2 3 4 5 6 7 8 9 10; do
        gf_current_window && timeout 20 import -window "$GF_WINDOW" "png:$(gf_shotfile "$1")" 2>/dev/null &&
            return 0
        sleep 0.2
    done
    gf_fail "screenshot $1 failed"
}

# Pixels of two pictures (optionally within the WxH+X+Y crop $4) that differ by more than $1 percent.
gf_count_diff() {
    local fuzz="$1" a="$2" b="$3" crop="${4:-}" n
    if [ -n "$crop" ]; then
        # Read just the crop: one ImageMagick run, quick enough to poll a game that moves.
        a="$a[$crop]"
        b="$b[$crop]"
    fi
    n=$(compare -metric AE -fuzz "$fuzz%" "$a" "$b" null: 2>&1)
    echo "${n%% *}"
}

# The fuzz, in percent, that covers the rounding of the game's 16-bit pixels (RGB565 drops up to 7 of
# 255): an 8-bit picture file against the game's display of it.
GF_NEAR=3

# Number of pixels that differ between two pictures (optionally within a WxH+X+Y crop): exactly, or
# by more than the 16-bit rounding.
gf_diff() { gf_count_diff 0 "$1" "$2" "${3:-}"; }
gf_diff_near() { gf_count_diff "$GF_NEAR" "$1" "$2" "${3:-}"; }

# Expects pictures $1 and $2 to be the same, or to differ, within the crop $4 (the whole picture when
# empty); $3 says what that shows. A fuzz $5 (percent, e.g. $GF_NEAR) allows small differences.
gf_expect_same() {
    local n
    n=$(gf_count_diff "${5:-0}" "$1" "$2" "${4:-}")
    [ "$n" = "0" ] || gf_fail "$3: the pictures should be the same (diff $n)"
    gf_log "ok: $3"
}
gf_expect_differ() {
    local n
    n=$(gf_count_diff "${5:-0}" "$1" "$2" "${4:-}")
    [ "${n%.*}" -gt 0 ] 2>/dev/null || gf_fail "$3: the pictures should differ (diff $n)"
    gf_log "ok: $3 ($n pixels differ)"
}

# Colour of one pixel as ImageMagick names it, e.g. srgb(0,0,0).
gf_pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

# The waits below end a test that waits for something that never comes; a loaded machine may run the
# game and ImageMagick several times slower than usual, so every limit is stretched by this factor.
GF_WAIT_SLACK=${GF_WAIT_SLACK:-3}

# Waits up to $1 seconds for the game to end and leaves its exit status in GF_GAME_STATUS.
gf_wait_exit() {
    local limit=$(( $1 * 10 * GF_WAIT_SLACK )) waited=0
    while kill -0 "$GF_GAME_PID" 2>/dev/null; do
        [ $waited -lt $limit ] || gf_fail "the game did not end within $(( $1 * GF_WAIT_SLACK )) s"
        sleep 0.1
        waited=$((waited + 1))
    done
    wait "$GF_GAME_PID"
    GF_GAME_STATUS=$?
    GF_GAME_PID=""
}

# The values of the data set description, in the order the file holds them.
GF_CFG_NAMES=(scr_x_size scr_y_size box_x_size box_y_size
    'board_left[0]' 'board_left[1]' 'board_left[2]' 'board_top[0]' 'board_top[1]' 'board_top[2]'
    'nx_t_x0[0]' 'nx_t_y0[0]' 'nx_t_x0[1]' 'nx_t_y0[1]' 'nx_t_x0[2]' 'nx_t_y0[2]'
    'nx_x0[0]' 'nx_y0[0]' 'nx_x0[1]' 'nx_y0[1]' 'nx_x0[2]' 'nx_y0[2]'
    'statx[0]' 'staty[0]' 'statx[1]' 'staty[1]' 'statx[2]' 'staty[2]'
    'statx[3]' 'staty[3]' 'statx[4]' 'staty[4]' 'statx[5]' 'staty[5]'
    diffx diffy ts_x0 ts_x1 no_of_sets gravity maxdefspd no_of_particle_frames)

# A value of the data set description by its name, with the slot or index as a second argument for
# the tables: gf_cfg box_x_size, gf_cfg board_left 2.
GF_CFG_VALUES=()
gf_cfg() {
    local want="$1" i
    [ $# -gt 1 ] && want="$1[$2]"
    # Read once, in the shell itself: no process to start on a loaded machine.
    [ ${#GF_CFG_VALUES[@]} -gt 0 ] || read -r -d '' -a GF_CFG_VALUES <"$GF_DATA_DIR/gf320/dataset.cfg"
    for i in "${!GF_CFG_NAMES[@]}"; do
        if [ "${GF_CFG_NAMES[$i]}" = "$want" ]; then
            echo "${GF_CFG_VALUES[$i]}"
            return 0
        fi
    done
    gf_fail "the data set description has no value named $want"
}

# The text of a user configuration: default difficulty, level, block set and keys, with the animated
# background ($1) and the intro ($2) on or off.
gf_config() {
    printf '0 2 1\n5\n1\n0\n%s\n%s\n276 275 303 273 274\n97 100 113 119 115\n0 0\n' "$1" "$2"
}

# Wall-clock milliseconds.
gf_now_ms() { date +%s%3N; }

# Mean red, green and blue (0..255, rounded) of a WxH+X+Y area of a picture.
gf_mean() {
    convert "$1" -crop "$2" +repage \
        -format '%[fx:int(255*mean.r+0.5)] %[fx:int(255*mean.g+0.5)] %[fx:int(255*mean.b+0.5)]' info:
}

# Largest channel value (0..255) anywhere in a WxH+X+Y area of a picture.
gf_max() { convert "$1" -crop "$2" +repage -format '%[fx:int(255*maxima+0.5)]' info:; }

# Ends the running game with left Alt + X and expects exit status 0 within $1 seconds (default 20).
gf_quit_game() {
    gf_key alt+x
    gf_wait_exit "${1:-20}"
    [ "$GF_GAME_STATUS" = "0" ] || gf_fail "the game ended with status $GF_GAME_STATUS, not 0"
}

# The data set's picture $1 (g1p.pcx, or just g1p) as a PNG, converted by ImageMagick once;
# prints its path.
gf_data_png() {
    [ -z "${GF_SCRIPTED:-}" ] || { gf_data_shown "$1"; return; }
    local name="${1%.pcx}"
    local out="$GF_E2E_TMP/data-$name.png"
    [ -f "$out" ] || convert "$GF_DATA_DIR/gf320/$name.pcx" "png:$out" || gf_fail "ImageMagick cannot read $name.pcx"
    echo "$out"
}

# Number of pixels of a WxH+X+Y area that the red and yellow fire palette cannot show: its colours
# all have red >= green >= blue (allowing for the 16-bit rounding).
gf_not_fire() {
    convert "$1" -crop "$2" +repage -fx '(g > r + 8/255 || b > g + 8/255) ? 1 : 0' \
        -format '%[fx:int(mean * w * h + 0.5)]' info:
}

# Takes shot NAME again and again, up to $2 seconds, until it matches ("like", within the 16-bit
# rounding) or differs from ("unlike") the picture $4, optionally within the crop $5. Waiting for the
# picture instead of sleeping keeps the tests independent of the machine's load.
gf_wait_shot() {
    local name="$1" limit=$(( $2 * 10 * GF_WAIT_SLACK )) how="$3" ref="$4" crop="${5:-}" start n
    start=$(date +%s%N)
    while :; do
        kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended while waiting for $name"
        gf_shot "$name"
        n=$(gf_diff_near "$(gf_shotfile "$name")" "$ref" "$crop")
        if [ "$how" = like ] && [ "$n" = "0" ]; then break; fi
        if [ "$how" = unlike ] && [ "${n%.*}" -gt 0 ] 2>/dev/null; then break; fi
        [ $(( ($(date +%s%N) - start) / 100000000 )) -lt "$limit" ] || gf_fail "$name: no picture $how $(basename "$ref") within $(( $2 * GF_WAIT_SLACK )) s (diff $n)"
        sleep 0.1
    done
}

# Takes shot NAME again and again, up to $2 seconds, until the command $4... (given the shot's file as
# its last argument) succeeds; $3 says what is awaited.
gf_wait_for() {
    local name="$1" limit=$(( $2 * 10 * GF_WAIT_SLACK )) what="$3" start
    shift 3
    start=$(date +%s%N)
    while :; do
        kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended while waiting for $what"
        gf_shot "$name"
        "$@" "$(gf_shotfile "$name")" && return 0
        [ $(( ($(date +%s%N) - start) / 100000000 )) -lt "$limit" ] ||
            gf_fail "$name: $what did not show within $(( limit / 10 )) s"
        sleep 0.1
    done
}

# Picture $1 placed with its top-left corner at ($2, $3) on a black screen of the game's size, so
# that it compares with screenshots within the same crop; prints the new picture's path.
gf_placed() {
    local out
    out="$GF_E2E_TMP/placed-$(basename "$1" .png)-$2-$3.png"
    [ -f "$out" ] || convert -size "$(gf_cfg scr_x_size)x$(gf_cfg scr_y_size)" xc:black "$1" \
        -geometry "+$2+$3" -composite "png:$out" || gf_fail "cannot place $1"
    echo "$out"
}

# Takes shot NAME until the crop $3 stays unchanged over $4 seconds (an exact comparison), within $2
# seconds in all.
gf_wait_still() {
    local name="$1" limit=$(( $2 * 10 * GF_WAIT_SLACK )) crop="$3" gap="$4" start prev
    start=$(date +%s%N)
    prev="$GF_E2E_TMP/shots/$name-prev.png"
    gf_shot "$name"
    while :; do
        cp "$(gf_shotfile "$name")" "$prev"
        sleep "$gap"
        kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended while waiting for $name"
        gf_shot "$name"
        [ "$(gf_diff "$prev" "$(gf_shotfile "$name")" "$crop")" = "0" ] && break
        [ $(( ($(date +%s%N) - start) / 100000000 )) -lt "$limit" ] || gf_fail "$name: the picture did not settle within $(( $2 * GF_WAIT_SLACK )) s"
    done
}

# Waits up to $2 seconds for a file to exist and stop growing.
gf_wait_file() {
    local f="$1" limit=$(( $2 * 10 * GF_WAIT_SLACK )) waited=0 size=-1
    while :; do
        if [ -f "$f" ]; then
            [ "$(stat -c %s "$f")" = "$size" ] && return 0
            size=$(stat -c %s "$f")
        fi
        [ $waited -lt $limit ] || gf_fail "no file $f within $(( $2 * GF_WAIT_SLACK )) s"
        sleep 0.1
        waited=$((waited + 1))
    done
}

# Sends the game's window the close request of a window manager (WM_DELETE_WINDOW).
gf_wmclose() {
    [ -n "${GF_WMCLOSE:-}" ] && [ -x "$GF_WMCLOSE" ] || gf_fail "GF_WMCLOSE is not an executable: ${GF_WMCLOSE:-unset}"
    gf_current_window
    "$GF_WMCLOSE" "$GF_WINDOW" || gf_fail "the close request could not be sent"
}

# Expects the game to end within $1 seconds with status $2 (0 by default).
gf_expect_exit() {
    gf_wait_exit "$1"
    [ "$GF_GAME_STATUS" = "${2:-0}" ] || gf_fail "the game ended with status $GF_GAME_STATUS, not ${2:-0}"
}

# A fresh, empty home for the next run (the working directory and run-control file are rewritten).
gf_new_home() {
    rm -rf "$GF_E2E_TMP/home" "$GF_E2E_TMP/work"
    mkdir -p "$GF_E2E_TMP/home" "$GF_E2E_TMP/work"
}

# The usual start of a test: the data set must exist, then a temporary area and an Xvfb of its own.
gf_begin() {
    [ -f "${GF_DATA_DIR:-}/gf320/dataset.cfg" ] || gf_skip "no data set at ${GF_DATA_DIR:-?}/gf320 (the generator has not run)"
    gf_init
    gf_start_xvfb
}

# The one-player well from the data set description: block size (box_x, box_y) and the top-left
# corner of layout slot 2 (left, top).
gf_well_layout() {
    box_x=$(gf_cfg box_x_size)
    box_y=$(gf_cfg box_y_size)
    left=$(gf_cfg board_left 2)
    top=$(gf_cfg board_top 2)
}

# The two-player wells from the data set description: block size (box_x, box_y), each well's
# top-left corner (left0, top0, left1, top1) and the size of a well (w, h) in pixels.
gf_two_well_layout() {
    box_x=$(gf_cfg box_x_size)
    box_y=$(gf_cfg box_y_size)
    left0=$(gf_cfg board_left 0)
    left1=$(gf_cfg board_left 1)
    top0=$(gf_cfg board_top 0)
    top1=$(gf_cfg board_top 1)
    w=$((5 * box_x))
    h=$((13 * box_y))
}

# The one-player game screen is up in picture $1: its picture shows left of the well's bottom rows.
# Needs gf_well_layout.
gf_game_screen_up() {
    [ "$(gf_diff_near "$1" "$(gf_data_png g1p)" "$((left - 8))x$((2 * box_y))+0+$((top + 11 * box_y))")" = 0 ]
}

# In the one-player game with the background off: moves the falling piece with the moves $3..., holds
# the drop for 25 of the game's turns (with GF_DROP_HOLD, a command that makes the game's input wait
# that long) or else until the piece has left the well's top rows (a picture shows it), and waits
# until the piece lies in the bottom cell of column $1 while the next piece falls in the centre
# column, with the score of picture $2 unchanged (a game started with a +seed whose piece does not
# burst). Leaves the last picture as shot "dropped". Needs gf_well_layout. GF_STEER (a command given
# the moves), GF_DROP_DOWN and GF_DROP_UP play another way (a pad).
gf_drop_into() {
    local column="$1" score_before="$GF_E2E_TMP/shots/before-drop.png"
    cp "$2" "$score_before"  # the "dropped" shot of the last call is taken anew below
    shift 2
    local g1p bottom centre score top_rows
    g1p=$(gf_data_png g1p)
    bottom="${box_x}x${box_y}+$((left + column * box_x))+$((top + 12 * box_y))"
    centre="${box_x}x$((12 * box_y))+$((left + 2 * box_x))+$top"   # all of it but the bottom cell
    top_rows="$((5 * box_x))x$((3 * box_y))+$left+$top"
    score="72x16+$(gf_cfg statx 1)+$(gf_cfg staty 1)"
    _gf_left_top() { [ "$(gf_diff_near "$1" "$g1p" "$top_rows")" = 0 ]; }
    # The cheapest test first: on a loaded machine every ImageMagick run counts.
    _gf_settled() {
        [ "$(gf_diff_near "$1" "$g1p" "$bottom")" -gt 50 ] && [ "$(gf_diff_near "$1" "$g1p" "$centre")" -gt 50 ]
    }
    ${GF_STEER:-gf_key} "$@"
    ${GF_DROP_DOWN:-gf_keydown Shift_R}
    if [ -n "${GF_DROP_HOLD:-}" ]; then
        $GF_DROP_HOLD
    else
        gf_wait_for falling 15 "the piece below the well's top rows" _gf_left_top
    fi
    ${GF_DROP_UP:-gf_keyup Shift_R}
    gf_wait_for dropped 30 "a piece at rest in column $column and the next one falling" _gf_settled
    gf_expect_same "$(gf_shotfile dropped)" "$score_before" "the piece lies where it landed: no score" "$score"
}

# The pause menu's panel, centred on the screen: its rim above the first line of text (inset from
# the rounded corners) as GF_PMENU_RIM, the first line ("Back to Game") as GF_PMENU_LINE, and the
# panel placed on a screen of its own as GF_PMENU_PNG.
gf_pause_menu_layout() {
    local w h x y font_h text_y
    w=$(identify -format '%w' "$GF_DATA_DIR/gf320/pmenu.pcx")
    h=$(identify -format '%h' "$GF_DATA_DIR/gf320/pmenu.pcx")
    x=$(( ($(gf_cfg scr_x_size) - w) / 2 ))
    y=$(( ($(gf_cfg scr_y_size) - h) / 2 ))
    read -r _ font_h < <(sed -n 2p "$GF_DATA_DIR/gf320/fontn.txt")
    text_y=$(( $(gf_cfg scr_y_size) / 2 - 2 * font_h ))
    GF_PMENU_RIM="$((w - 32))x$((text_y - y - 2))+$((x + 16))+$((y + 1))"
    GF_PMENU_LINE="$((w - 32))x${font_h}+$((x + 16))+$text_y"
    GF_PMENU_PNG=$(gf_placed "$(gf_data_png pmenu)" "$x" "$y")
    gf_log "pause menu panel at ${w}x$h+$x+$y"
}

# The pause menu is up in picture $1: its panel's rim shows, with text on its first line. Needs
# gf_pause_menu_layout.
gf_pause_menu_shown() {
    [ "$(gf_diff_near "$1" "$GF_PMENU_PNG" "$GF_PMENU_RIM")" = 0 ] &&
        [ "$(gf_diff_near "$1" "$GF_PMENU_PNG" "$GF_PMENU_LINE")" -gt 0 ]
}

# ---- Scripted runs: the game plays a script of inputs by turn (+script) without a display or a
# sound device, its clock running the turns back to back, and writes pictures of its screen at the
# script's "shot" lines. Nothing here waits for anything but the game's end.

# The start of a scripted test: the data set must exist, then a temporary area.
gf_script_begin() {
    [ -f "${GF_DATA_DIR:-}/gf320/dataset.cfg" ] || gf_skip "no data set at ${GF_DATA_DIR:-?}/gf320 (the generator has not run)"
    local t
    for t in convert compare identify; do
        command -v "$t" >/dev/null 2>&1 || gf_fail "$t is not installed"
    done
    [ -n "${GF_BINARY:-}" ] && [ -x "$GF_BINARY" ] || gf_fail "GF_BINARY is not an executable: ${GF_BINARY:-unset}"
    gf_script_sdl_library
    GF_SCRIPTED=1
    GF_NEAR=0  # the pictures compared are the game's own pixels and the data set's cut alike
    GF_E2E_TMP=$(mktemp -d /tmp/gf-e2e-XXXXXX)
    trap gf_cleanup EXIT
    trap 'exit 130' INT TERM
    mkdir -p "$GF_E2E_TMP/home" "$GF_E2E_TMP/work" "$GF_E2E_TMP/shots"
}

# Which SDL 1.2 library the game loads here, as gf_sdl_library names it, found before the run (a
# scripted run is over before its memory map could be read).
gf_script_sdl_library() {
    local sdl12
    sdl12=$(ldd "$GF_BINARY" | awk '/libSDL-1\.2\.so/ { print $3; exit }')
    [ -n "$sdl12" ] || gf_fail "the game loads no SDL 1.2 library"
    # The SDL2-based one opens SDL2 itself when the game starts: the name is in the library's text.
    if grep -q 'libSDL2-2\.0\.so' "$sdl12"; then GF_SDL_LIBRARY=compat; else GF_SDL_LIBRARY=classic; fi
    gf_log "SDL library: $GF_SDL_LIBRARY ($sdl12)"
    [ -z "${GF_EXPECT_SDL:-}" ] || [ "$GF_EXPECT_SDL" = "$GF_SDL_LIBRARY" ] ||
        gf_fail "the game runs on the $GF_SDL_LIBRARY SDL library, not on $GF_EXPECT_SDL"
}

# Plays the script on standard input with the game options $@ to its end; the game's exit status is
# left in GF_GAME_STATUS, its output in game.out and game.err. GF_GAME_PRELOAD and GF_E2E_AUDIO
# (the sound driver, dummy by default) work as for a live game; a script named $GF_SCRIPT_NAME
# (default play) is kept beside the pictures of a failed run.
gf_run_script() {
    local script="$GF_E2E_TMP/work/${GF_SCRIPT_NAME:-play}.script"
    cat >"$script"
    gf_write_files
    gf_log "scripted run: $GF_BINARY +script $(basename "$script") $*"
    GF_GAME_STATUS=0
    (
        cd "$GF_E2E_TMP/work" || exit 1
        exec env HOME="$GF_E2E_TMP/home" TZ=UTC SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER="${GF_E2E_AUDIO:-dummy}" \
            ${GF_GAME_PRELOAD:+"LD_PRELOAD=$GF_GAME_PRELOAD"} \
            "$GF_BINARY" +script "$script" +shots "$GF_E2E_TMP/shots" "$@" >"$GF_E2E_TMP/game.out" 2>"$GF_E2E_TMP/game.err"
    ) || GF_GAME_STATUS=$?
}

# Plays the script on standard input like gf_run_script and expects the game to end with status 0.
gf_play_script() {
    gf_run_script "$@"
    [ "$GF_GAME_STATUS" = 0 ] || gf_fail "the scripted game ended with status $GF_GAME_STATUS"
}

# The data set's picture $1 (g1p.pcx, or just g1p) as the game shows it: each colour cut to the
# screen's 5, 6 and 5 bits, exactly as a shot of the game has it; prints its path.
gf_data_shown() {
    local name="${1%.pcx}"
    local out="$GF_E2E_TMP/shown-$name.png"
    [ -f "$out" ] || convert "$GF_DATA_DIR/gf320/$name.pcx" -depth 8 \
        -channel R -fx 'floor(u*255/8+0.0001)*8/255' -channel G -fx 'floor(u*255/4+0.0001)*4/255' \
        -channel B -fx 'floor(u*255/8+0.0001)*8/255' +channel -depth 8 "png24:$out" ||
        gf_fail "ImageMagick cannot read $name.pcx"
    echo "$out"
}

# Script lines that tap the keys $2... one after another from turn $1: each pressed on a turn and
# released on the next, a key every $GF_TAP_GAP turns (default 4). Key names as the game shows them.
gf_taps() {
    local t=$1 k
    shift
    for k in "$@"; do
        printf '%d press %s\n%d release %s\n' "$t" "$k" $((t + 1)) "$k"
        t=$((t + ${GF_TAP_GAP:-4}))
    done
}
