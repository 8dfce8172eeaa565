#!/usr/bin/env bash
# Runs the real game under Xvfb at 16 and 24-bit depth, idle in the main menu and in a two-player
# game, and prints the share of one core it used and its peak resident memory.
#
#   bench/real_game.sh [build-dir] [seconds]     (defaults: build/plain, 10)
#
# The figures depend on the machine and its load; the share is the game's own CPU time (user and
# system, from /proc) over the wall time measured, so a busy machine mostly stretches neither.
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/plain}" && pwd)" || exit 1
seconds="${2:-10}"
binary="$build/glyphfall"
data="$build/data"
[ -x "$binary" ] || { echo "no game at $binary: build it first" >&2; exit 1; }
[ -f "$data/gf320/dataset.cfg" ] || { echo "no data set at $data/gf320" >&2; exit 1; }
for t in Xvfb xdpyinfo xdotool; do
    command -v "$t" >/dev/null || { echo "$t is not installed (apt-get install xvfb x11-utils xdotool)" >&2; exit 1; }
done

tmp=$(mktemp -d /tmp/gf-realgame-XXXXXX)
xvfb_pid=""
game_pid=""
stop() {  # ends what this script started, by PID
    local pid
    for pid in "$game_pid" "$xvfb_pid"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    game_pid=""
    xvfb_pid=""
}
trap 'stop; rm -rf "$tmp"' EXIT
trap 'exit 130' INT TERM

# Starts Xvfb at depth $1 on a free display number; sets DISPLAY.
start_xvfb() {
    local n=$((500 + $$ % 300)) tries=0 waited
    while [ $tries -lt 40 ]; do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            Xvfb ":$n" -screen 0 "800x600x$1" -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
            xvfb_pid=$!
            for waited in $(seq 100); do
                kill -0 "$xvfb_pid" 2>/dev/null || break
                if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                    export DISPLAY=":$n"
                    return 0
                fi
                sleep 0.1
            done
            kill "$xvfb_pid" 2>/dev/null
            wait "$xvfb_pid" 2>/dev/null
            xvfb_pid=""
        fi
        n=$((n + 1))
        tries=$((tries + 1))
    done
    echo "no display could be started" >&2
    exit 1
}

# Starts the game with the given arguments: no intro, the animated backgrounds on.
start_game() {
    rm -rf "$tmp/home" "$tmp/work"
    mkdir -p "$tmp/home/.glyphfall" "$tmp/work"
    printf '0 2 1\n5\n1\n0\n1\n0\n276 275 303 273 274\n97 100 113 119 115\n0 0\n' \
        >"$tmp/home/.glyphfall/glyphfall.cfg"
    printf '%s\n' "$tmp/work/glyphfall.cfg" "$tmp/home/.glyphfall/glyphfall.cfg" "$data" \
        "$tmp/home/.glyphfall/glyphfall.scores" gf320 >"$tmp/work/glyphfall.rc"
    (cd "$tmp/work" && exec env HOME="$tmp/home" SDL_AUDIODRIVER=dummy "$binary" "$@" >"$tmp/game.out" 2>&1) &
    game_pid=$!
    local waited
    for waited in $(seq 300); do
        kill -0 "$game_pid" 2>/dev/null || { echo "the game ended at start:" >&2; cat "$tmp/game.out" >&2; exit 1; }
        xdotool search --name "Glyph Fall" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "the game showed no window" >&2
    exit 1
}

# CPU ticks (user + system) the game has used so far.
ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }

# Measures the running game for $seconds: prints "share-of-one-core-% peak-RSS-MB".
measure() {
    sleep 1  # past the start-up: loading the data set is not what is measured
    local t0 w0 t1 w1 hz
    hz=$(getconf CLK_TCK)
    t0=$(ticks)
    w0=$(date +%s%N)
    sleep "$seconds"
    t1=$(ticks)
    w1=$(date +%s%N)
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended while it was measured" >&2; exit 1; }
    awk -v t="$((t1 - t0))" -v hz="$hz" -v ns="$((w1 - w0))" -v rss="$(awk '/^VmHWM/ {print $2}' "/proc/$game_pid/status")" \
        'BEGIN { printf "%.1f %.1f\n", 100 * t / hz / (ns / 1e9), rss / 1024 }'
}

echo "| display | what | share of one core | peak RSS |"
echo "| --- | --- | --- | --- |"
for depth in 16 24; do
    start_xvfb "$depth"
    for what in menu 2p; do
        if [ "$what" = menu ]; then start_game; label="main menu, idle"; else start_game +p 2; label="two-player game"; fi
        read -r share rss < <(measure)
        printf '| %s-bit | %s | %s %% | %s MB |\n' "$depth" "$label" "$share" "$rss"
        kill "$game_pid" 2>/dev/null
        wait "$game_pid" 2>/dev/null
        game_pid=""
    done
    stop
done
