#!/usr/bin/env bash
# Plays the real game under Xvfb and saves the README's pictures of it under docs/screenshots.
# Usage: tools/capture_game_screenshots.sh [game binary] [data directory]
# (defaults: build/plain/glyphfall and build/plain/data; needs xvfb, xdotool and imagemagick)
set -u
cd "$(dirname "$0")/.."
root=$PWD
export GF_BINARY="$(realpath "${1:-build/plain/glyphfall}")"
export GF_DATA_DIR="$(realpath "${2:-build/plain/data}")"
out="$root/docs/screenshots"
source "$root/tests/e2e/lib.sh"
gf_init
gf_start_xvfb
mkdir -p "$out"

box_x=$(gf_cfg box_x_size)
box_y=$(gf_cfg box_y_size)
left=$(gf_cfg board_left 2)
top=$(gf_cfg board_top 2)
well="$((5 * box_x))x$((13 * box_y))+$left+$top"
score="64x12+$(gf_cfg statx 1)+$(gf_cfg staty 1)"

save() {  # save SHOT NAME: the screenshot as docs/screenshots/NAME.png, without dates
    convert "$(gf_shotfile "$1")" -strip -define png:exclude-chunks=date,time "$out/$2.png"
    gf_log "saved $out/$2.png"
}
drop() {  # moves the falling piece with the given keys, then holds the drop key for $hold seconds
    [ $# -gt 0 ] && gf_key "$@"
    gf_keydown Shift_R
    sleep "${hold:-0.9}"
    gf_keyup Shift_R
}
# How many pixels of the well have the particles' colours (from the data set's particle frames).
particle_colours=$(convert "$GF_DATA_DIR"/gf320/pa[0-9].pcx -append -format '%c' histogram:info:- |
    sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p' | sort -u | grep -v -i '#FF00FF')
particle_pixels() {
    local c total=0 n
    for c in $particle_colours; do
        n=$(convert "$1" -crop "$well" +repage -alpha off -fuzz 4% -fill white -opaque "$c" \
            -fill black +opaque white -format '%[fx:int(mean*w*h+0.5)]' info:)
        total=$((total + n))
    done
    echo $total
}

# One player, four colours: eight pieces dropped in turn into columns 0, 1, 3 and 4, a burst of frames after
# each landing, keeping the one with the most particles in flight once the score has left 0 (another
# game when that does not happen).
GF_USER_CONFIG=$(gf_config 0 0)
best=0
best_shot=""
k=0
for game in 1 2 3 4; do
    gf_start_game +p 1 +d 4 +l 1
    gf_find_window
    sleep 0.5
    gf_shot "start$game"
    for moves in "Left Left" "Right Right" "Left" "Right" "Left Left" "Right Right" "Left" "Right"; do
        # shellcheck disable=SC2086
        hold=0.8 drop $moves
        for i in 1 2 3 4 5 6 7 8; do
            k=$((k + 1))
            gf_shot "burst$k"
        done
    done
    gf_quit_game
    for i in $(seq $((k - 63)) $k); do
        # Only frames whose score is no longer 0.
        [ "$(gf_diff "$(gf_shotfile "start$game")" "$(gf_shotfile "burst$i")" "$score")" -gt 0 ] || continue
        n=$(particle_pixels "$(gf_shotfile "burst$i")")
        if [ "$n" -gt "$best" ]; then best=$n best_shot="burst$i"; fi
    done
    gf_log "game $game: most particle pixels so far: $best in $best_shot"
    [ "$best" -lt 250 ] || break
done
[ -n "$best_shot" ] || gf_fail "no frame with particles"
save "$best_shot" game-1p

# Two players on level 1: a few pieces in each well, once the flames burn.
GF_USER_CONFIG=$(gf_config 1 0)
gf_start_game +p 2 +l 1
gf_find_window
sleep 0.5
gf_key Left Left d d
gf_keydown Shift_R q; sleep 0.9; gf_keyup Shift_R q
gf_key Right a a
gf_keydown Shift_R q; sleep 0.9; gf_keyup Shift_R q
gf_key Right Right
gf_keydown Shift_R; sleep 0.8; gf_keyup Shift_R
sleep 1.2
gf_shot two
save two game-2p
gf_quit_game

# A paused game: pieces in the well, then P.
gf_start_game +p 1 +l 1
gf_find_window
sleep 0.3
drop Left Left
drop Right
drop Right Right
sleep 1.5
gf_key p
sleep 0.5
gf_shot paused
save paused game-paused
gf_quit_game

# Game over: six colours (few matches), every piece dropped straight down column 2 until it tops out.
gf_start_game +p 1 +d 6 +l 1
gf_find_window
sleep 0.3
gf_keydown Shift_R
sleep 9
gf_keyup Shift_R
sleep 2
gf_shot over
save over game-over
gf_quit_game

# The four backgrounds, a moment after their two black seconds and the level banner.
while read -r level name <&3; do
    gf_start_game +p 1 +l "$level"
    gf_find_window
    sleep 3.6
    gf_shot "bg$level"
    save "bg$level" "$name"
    gf_quit_game
done 3<<'LEVELS'
1 bg-flames-red
2 bg-flames-orange
3 bg-sparks-green
4 bg-wave-blue
LEVELS
echo "done"
