#!/usr/bin/env bash
# Plays a network game by hand between two windows under Xvfb, one hosting and one joining through
# the menus, and saves pictures of both screens in docs/screenshots/ (net-*.png).
# Usage: tools/capture_net_screenshots.sh [game binary] [data directory]
# (defaults: build/plain/glyphfall and build/plain/data; needs xvfb, xdotool and imagemagick)
set -u
cd "$(dirname "$0")/.."
root=$PWD
export GF_BINARY="$(realpath "${1:-build/plain/glyphfall}")"
export GF_DATA_DIR="$(realpath "${2:-build/plain/data}")"
out="$root/docs/screenshots"
source "$root/tests/e2e/lib.sh"
GF_XVFB_SIZE=1400x600
gf_init
gf_start_xvfb
mkdir -p "$out"
GF_USER_CONFIG=$(gf_config 1 0)

save() { convert "$(gf_shotfile "$1")" -strip -define png:exclude-chunks=date,time "$out/$1.png"; gf_log "saved $out/$1.png"; }

# The host: its own home and working directory are the harness's.
gf_start_game
gf_find_window
host_pid=$GF_GAME_PID
host_win=$GF_WINDOW
sleep 1
gf_key Down Down Down Down Down Down Down
sleep 0.3
gf_shot menu-network-line
save menu-network-line
gf_key Return
sleep 0.5
gf_key Return  # "Host a game"
sleep 1
gf_shot net-host-waiting
save net-host-waiting

# The joiner, in a home and working directory of its own, in a window beside the host's.
join_dir="$GF_E2E_TMP/joiner"
mkdir -p "$join_dir/home/.glyphfall" "$join_dir/work"
sed "s#$GF_E2E_TMP/home#$join_dir/home#g; s#$GF_E2E_TMP/work#$join_dir/work#g" "$GF_E2E_TMP/work/glyphfall.rc" \
    >"$join_dir/work/glyphfall.rc"
cp "$GF_E2E_TMP/home/.glyphfall/glyphfall.cfg" "$join_dir/home/.glyphfall/"
(cd "$join_dir/work" && exec env HOME="$join_dir/home" DISPLAY="$GF_DISPLAY" SDL_AUDIODRIVER=dummy \
    "$GF_BINARY" >"$join_dir/game.out" 2>"$join_dir/game.err") &
join_pid=$!
join_win=""
for i in $(seq 1 100); do
    join_win=$(xdotool search --name "Glyph Fall" 2>/dev/null | grep -v "^$host_win\$" | head -n 1)
    [ -n "$join_win" ] && break
    sleep 0.1
done
[ -n "$join_win" ] || gf_fail "no window for the joiner"
xdotool windowmove "$join_win" 700 0
# Each side in turn: the harness's keys and shots go to the window named in GF_WINDOW.
as_host() { GF_WINDOW=$host_win; GF_GAME_PID=$host_pid; }
as_join() { GF_WINDOW=$join_win; GF_GAME_PID=$join_pid; }

as_join
sleep 1
gf_key Down Down Down Down Down Down Down Return
sleep 0.5
gf_key Down Return  # "Join a game"
sleep 2             # the host answers the question broadcast on the network
gf_shot net-join-list
save net-join-list
xdotool type --delay 80 "127.0.0.1"
gf_key Return
sleep 3

# A few moves on each side, the pieces dropped.
for round in 1 2 3; do
    as_host
    gf_key Left Left Up
    gf_keyhold 0.8 Shift_R
    as_join
    gf_key Right Right Down
    gf_keyhold 0.8 Shift_R
    sleep 0.5
done
as_host
gf_shot net-game-host
as_join
gf_shot net-game-join
save net-game-host
save net-game-join
# P on one machine pauses both.
as_host
gf_key p
sleep 1
as_join
gf_shot net-paused-join
save net-paused-join
# The joiner leaves from its pause menu; the host is told.
gf_key Escape
sleep 0.5
gf_shot net-pausemenu-join
save net-pausemenu-join
gf_key Return
sleep 1.5
as_host
gf_shot net-left-host
save net-left-host
gf_stop "$join_pid"
as_host
gf_quit_game
