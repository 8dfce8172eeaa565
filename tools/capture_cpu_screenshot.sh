#!/usr/bin/env bash
# Plays "1P vs. CPU" under Xvfb and saves the README's picture of it as docs/screenshots/game-cpu.png.
# Usage: tools/capture_cpu_screenshot.sh [game binary] [data directory]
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

# Player 1 drops a few pieces into the outer columns while the computer, at Normal, plays its well.
GF_USER_CONFIG=$(gf_config 1 0)
gf_start_game +cpu 2
gf_find_window
sleep 0.5
for moves in "Left Left" "Right Right" "Left" "Right Right" "Left Left" "Right"; do
    # shellcheck disable=SC2086
    gf_key $moves
    gf_keydown Shift_R
    sleep 0.7
    gf_keyup Shift_R
    sleep 0.8
done
gf_shot cpu
convert "$(gf_shotfile cpu)" -strip -define png:exclude-chunks=date,time "$out/game-cpu.png"
gf_log "saved $out/game-cpu.png"
gf_quit_game
