#!/usr/bin/env bash
# Captures the menu screens of the real game for the README: plays through them under Xvfb, saves
# each with the game's own Print key and converts the PCX to docs/screenshots/menu-*.png.
# Usage: tools/capture_menu_screenshots.sh [build directory, default build/plain]
# Needs Xvfb, xdotool and ImageMagick, and a built game with its data set.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/plain}" && pwd) || exit 1
export GF_BINARY="$build/glyphfall" GF_DATA_DIR="$build/data"
[ -f "$GF_DATA_DIR/gf320/dataset.cfg" ] || { echo "no data set in $GF_DATA_DIR (build the game first)" >&2; exit 1; }
source "$root/tests/e2e/lib.sh"
out="$root/docs/screenshots"
mkdir -p "$out"

gf_init
gf_start_xvfb
scr="$GF_E2E_TMP/home/glyphfall-scr.pcx"
screen="$(gf_cfg scr_x_size)x$(gf_cfg diffy)+0+0"   # above the animated difficulty indicator
well="$((5 * $(gf_cfg box_x_size)))x$((13 * $(gf_cfg box_y_size)))+$(gf_cfg board_left 2)+$(gf_cfg board_top 2)"

# The game's own screenshot of what is on screen now, as docs/screenshots/menu-$1.png.
capture() {
    rm -f "$scr"
    gf_key Print
    gf_wait_file "$scr" 5
    convert "pcx:$scr" -strip -define png:exclude-chunks=date,time "png:$out/menu-$1.png" ||
        gf_fail "cannot convert the screenshot for $1"
    gf_log "menu-$1.png"
}
# Presses keys and waits for the screen to change.
step() {
    local name="$1"
    shift
    gf_shot "before-$name"
    gf_key "$@"
    gf_wait_shot "$name" 6 unlike "$(gf_shotfile "before-$name")" "$screen"
    sleep 0.2
}

# The built-in table, with a zero last entry so that a short game enters it; the player is "player".
scores="$GF_E2E_TMP/work/scores.txt"
printf '%s\n' Ember 100000 Comet 80000 Flux 60000 Nova 40000 Orb 0 >"$scores"
GF_SCORES_FILE="$scores"
GF_SYS_CONFIG="0 2 1
5
1
0
1
0
276 275 303 273 274
97 100 113 119 115
0 0"
export USER=player
gf_start_game
gf_find_window
gf_wait_shot intro 8 like "$(gf_data_png logo)"

step menu space
capture main
step instructions Down Down Down Return
capture instructions
step instructions-end space space space space space space space space
step options Up Return
capture options
step keys Down Down Down Down Down Return
capture keys
step keyprompt Return
capture keyprompt
step keys-again Left
step options-again Down Down Down Down Down Return
step menu-again Down Down Down Down Down Down Down Down Return
gf_wait_shot topten 16 unlike "$(gf_shotfile menu-again)" "$screen"   # ten seconds without a key
sleep 0.2
capture highscores
step menu-last space
step game Up Up Return
sleep 3.2                                   # past the level banner
step pause Escape
capture pause
# The background off, so that the full well is a still picture; then drop pieces until it is full.
step playing Down Down Down Left Up Up Up Return
gf_keydown Shift_R
gf_wait_still full 60 "$well" 0.8
gf_keyup Shift_R
step nameentry Escape
capture nameentry
gf_key Return
sleep 0.5
gf_key alt+x
gf_wait_exit 20
[ "$GF_GAME_STATUS" = 0 ] || gf_fail "the game ended with status $GF_GAME_STATUS"
ls -l "$out"/menu-*.png
