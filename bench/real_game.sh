#!/usr/bin/env bash
# Runs the real game under Xvfb at 16 and 24-bit depth on each of its screens (the main menu idle,
# the still menus, a two-player game, the computer against itself, a watched replay, the main menu
# at 4x) and prints the share of one core it used, its wake-ups a second and its peak resident memory.
#
#   bench/real_game.sh [build-dir] [seconds]     (defaults: build/plain, 20)
#
# The figures depend on the machine and its load; the share is the game's own CPU time (user and
# system, from /proc) over the wall time measured, so a busy machine mostly stretches neither.
# Wake-ups are the voluntary context switches of all the game's threads (each a return from a
# sleep or a wait), which a busy machine does not change.
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/plain}" && pwd)" || exit 1
seconds="${2:-20}"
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
            Xvfb ":$n" -screen 0 "1600x1200x$1" -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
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

# Starts the game with the given arguments: no intro, the animated backgrounds on, the window at
# $scale times (1 unless set). Keeps the replays of the games before.
scale=1
start_game() {
    rm -rf "$tmp/work" "$tmp/home/.glyphfall/glyphfall.cfg" "$tmp/home/.glyphfall/glyphfall.settings"
    mkdir -p "$tmp/home/.glyphfall" "$tmp/work"
    printf '0 2 1\n5\n1\n0\n1\n0\n276 275 303 273 274\n97 100 113 119 115\n0 %d\n' $((scale > 1)) \
        >"$tmp/home/.glyphfall/glyphfall.cfg"
    echo "window_scale $scale" >"$tmp/home/.glyphfall/glyphfall.settings"
    printf '%s\n' "$tmp/work/glyphfall.cfg" "$tmp/home/.glyphfall/glyphfall.cfg" "$data" \
        "$tmp/home/.glyphfall/glyphfall.scores" gf320 >"$tmp/work/glyphfall.rc"
    (cd "$tmp/work" && exec env HOME="$tmp/home" SDL_AUDIODRIVER=dummy "$binary" "$@" >"$tmp/game.out" 2>&1) &
    game_pid=$!
    local waited
    for waited in $(seq 300); do
        kill -0 "$game_pid" 2>/dev/null || { echo "the game ended at start:" >&2; cat "$tmp/game.out" >&2; exit 1; }
        if xdotool search --name "Glyph Fall" >/dev/null 2>&1; then
            sleep 1  # past the start-up
            return 0
        fi
        sleep 0.1
    done
    echo "the game showed no window" >&2
    exit 1
}

# CPU ticks (user + system) the game has used so far.
ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }

# Wake-ups so far: the voluntary context switches of every thread of the game.
wakeups() { cat /proc/"$game_pid"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'; }

# Measures the running game for $seconds: prints "share-of-one-core-% wake-ups-a-second peak-RSS-MB".
measure() {
    local t0 w0 c0 t1 w1 c1 hz
    hz=$(getconf CLK_TCK)
    t0=$(ticks)
    c0=$(wakeups)
    w0=$(date +%s%N)
    sleep "$seconds"
    t1=$(ticks)
    c1=$(wakeups)
    w1=$(date +%s%N)
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended while it was measured" >&2; exit 1; }
    awk -v t="$((t1 - t0))" -v c="$((c1 - c0))" -v hz="$hz" -v ns="$((w1 - w0))" \
        -v rss="$(awk '/^VmHWM/ {print $2}' "/proc/$game_pid/status")" \
        'BEGIN { printf "%.1f %.1f %.1f\n", 100 * t / hz / (ns / 1e9), c / (ns / 1e9), rss / 1024 }'
}

# Taps keys in the game's window, one after another.
keys() {
    local w
    w=$(xdotool search --name "Glyph Fall" 2>/dev/null | head -n 1)
    xdotool windowfocus "$w" 2>/dev/null
    xdotool key --delay 150 "$@"
    sleep 1  # the screen drawn
}

stop_game() {
    kill "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
    game_pid=""
}

# One screen: label, then the keys that lead there from the main menu, "--", and the game's arguments.
screen() {
    local label=$1 share wake rss
    shift
    local nav=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do nav+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    start_game "$@"
    [ ${#nav[@]} -gt 0 ] && keys "${nav[@]}"
    read -r share wake rss < <(measure)
    printf '| %s-bit | %s | %s %% | %s | %s MB |\n' "$depth" "$label" "$share" "$wake" "$rss"
}

echo "| display | what | share of one core | wake-ups a second | peak RSS |"
echo "| --- | --- | --- | --- | --- |"
for depth in 16 24; do
    start_xvfb "$depth"
    screen "main menu, idle"; stop_game
    screen "Instructions" Down Down Down Return; stop_game
    screen "Options" Down Down Return; stop_game
    screen "player 1's keys" Down Down Return Down Down Down Down Down Return; stop_game
    screen "two-player game" -- +p 2; stop_game
    # The computer against itself, then the replay of that game (the game is left with Alt+X, which
    # keeps its record).
    screen "computer against computer" -- +cpu 2 2
    keys alt+x
    wait "$game_pid" 2>/dev/null
    game_pid=""
    screen "Replays" Down Down Down Down Down Down Return; stop_game
    replay=$(find "$tmp/home/.glyphfall/replays" -name '*.gfr' 2>/dev/null | sort | tail -n 1)
    if [ -n "$replay" ]; then
        screen "a replay watched at 1x" -- +replay "$replay"; stop_game
    fi
    scale=4
    screen "main menu at 4x"; stop_game
    scale=1
    stop
done
