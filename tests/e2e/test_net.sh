#!/usr/bin/env bash
# Network play between two real processes on this machine, headless, the computer at both sides:
# a match through a relay that makes the link bad (100 ms round trip, jitter, loss, duplication)
# finishes on both sides with the same result, and both replays hold the same turns and verify;
# a side that is killed is a "Connection lost" on the other within 6 seconds; two machines whose
# data sets differ refuse each other, each saying what differs.
set -u
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    if [ -z "${keep:-}" ]; then rm -rf "$tmp"; fi
}
trap cleanup EXIT
log() { echo "net e2e: $*" >&2; }
fail() {
    log "FAIL: $*"
    local f
    for f in "$tmp"/*.out "$tmp"/*.err; do [ -s "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
    keep=1
    log "kept in $tmp"
    exit 1
}

# A UDP port nobody uses now.
free_port() { python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# side NAME DATADIR: a home and a working directory with its run-control file, and a
# configuration with the background on and no intro.
side() {
    mkdir -p "$tmp/$1/work" "$tmp/$1/home/.glyphfall"
    printf '%s\n' "$tmp/$1/work/glyphfall.cfg" "$tmp/$1/home/.glyphfall/glyphfall.cfg" "$2" \
        "$tmp/$1/home/.glyphfall/glyphfall.scores" gf320 >"$tmp/$1/work/glyphfall.rc"
    printf '0 2 1\n5\n1\n0\n1\n0\n276 275 303 273 274\n97 100 113 119 115\n0 0\n' \
        >"$tmp/$1/home/.glyphfall/glyphfall.cfg"
}

# start NAME ARGS...: the game of that side, headless; its pid in last_pid.
start() {
    local name=$1
    shift
    (cd "$tmp/$name/work" && exec env HOME="$tmp/$name/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$GF_BINARY" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err") &
    last_pid=$!
    pids+=("$last_pid")
}

# wait_line FILE TEXT SECONDS: until the file holds a line with the text; 1 when it never did.
wait_line() {
    local end=$(($(date +%s%3N) + $3 * 1000))
    while ! grep -qF -- "$2" "$1" 2>/dev/null; do
        [ "$(date +%s%3N)" -ge "$end" ] && return 1
        sleep 0.05
    done
}

# wait_exit PID SECONDS: until the process ends; 1 when it did not.
wait_exit() {
    local end=$(($(date +%s) + $2))
    while kill -0 "$1" 2>/dev/null; do
        [ "$(date +%s)" -ge "$end" ] && return 1
        sleep 0.2
    done
    wait "$1" 2>/dev/null
    return 0
}

replay_of() { ls "$tmp/$1/home/.glyphfall/replays/"*.gfr 2>/dev/null | head -n 1; }

verify() {
    (cd "$tmp/$1/work" && env HOME="$tmp/$1/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$GF_BINARY" +verify "$2" >>"$tmp/$1.verify" 2>&1)
}

[ -n "${GF_BINARY:-}" ] && [ -n "${GF_DATA_DIR:-}" ] || fail "GF_BINARY and GF_DATA_DIR must be set"

# ---- A match over a bad link ----
log "a match through the relay"
side host "$GF_DATA_DIR"
side join "$GF_DATA_DIR"
port=$(free_port)
relay_port=$(free_port)
python3 "$here/net_relay.py" "$relay_port" "$port" --delay 50 --jitter 10 --loss 2 --dup 2 --seed 7 \
    >"$tmp/relay.out" 2>&1 &
relay=$!
pids+=("$relay")
wait_line "$tmp/relay.out" "relay ready" 10 || fail "the relay did not start"
start host +host "$port" +cpu 3 +l 10
host=$last_pid
wait_line "$tmp/host.out" "hosting on port $port" 10 || fail "the host did not listen"
start join +join "127.0.0.1:$relay_port" +cpu 3
join=$last_pid
wait_line "$tmp/join.out" "game 1 begins" 15 || fail "the game did not begin"
wait_exit "$join" 240 || fail "the joiner's match did not end"
wait_exit "$host" 30 || fail "the host's match did not end"
kill "$relay"
wait "$relay" 2>/dev/null
over_host=$(grep "game 1 over" "$tmp/host.out")
over_join=$(grep "game 1 over" "$tmp/join.out")
[ -n "$over_host" ] || fail "the host saw no end of the game"
[ "$over_host" = "$over_join" ] || fail "the two sides saw different games: '$over_host' and '$over_join'"
log "both: $over_host"
grep -h "network:" "$tmp/host.out" "$tmp/join.out" >&2
grep -h "relay:" "$tmp/relay.out" >&2
r_host=$(replay_of host)
r_join=$(replay_of join)
[ -n "$r_host" ] && [ -n "$r_join" ] || fail "a replay is missing"
verify host "$r_host" || fail "the host's replay does not verify"
verify join "$r_join" || fail "the joiner's replay does not verify"
# The same file but for the date (bytes 7 to 14: the two clocks), who sat where (the two
# controller bytes) and the checksum at the end.
size=$(stat -c %s "$r_host")
[ "$size" = "$(stat -c %s "$r_join")" ] || fail "the replays differ in length"
differs=$(cmp -l "$r_host" "$r_join" | awk -v last=$((size - 4)) '($1 < 7 || $1 > 17 || $1 == 15) && $1 <= last' | wc -l)
[ "$differs" = 0 ] || fail "the replays differ in $differs bytes beyond the seats and checksum"
log "ok: one game, the same turns in both replays, both verify"

# ---- A side killed in the middle of the game ----
log "a side killed in the middle"
rm -rf "$tmp/host" "$tmp/join" "$tmp"/*.out
side host "$GF_DATA_DIR"
side join "$GF_DATA_DIR"
port=$(free_port)
start host +host "$port" +cpu 3
host=$last_pid
wait_line "$tmp/host.out" "hosting on port $port" 10 || fail "the host did not listen"
start join +join "127.0.0.1:$port" +cpu 1
join=$last_pid
wait_line "$tmp/host.out" "game 1 begins" 15 || fail "the game did not begin"
sleep 1  # a second of play
kill -9 "$join"
wait "$join" 2>/dev/null
killed=$(date +%s%3N)
wait_line "$tmp/host.out" "Connection lost" 6 || fail "no \"Connection lost\" within 6 seconds of the kill"
log "ok: \"Connection lost\" $(($(date +%s%3N) - killed)) ms after the kill"
wait_exit "$host" 15 || fail "the host did not go on after the lost connection"
r_host=$(replay_of host)
[ -n "$r_host" ] || fail "the host kept no replay of the broken game"
verify host "$r_host" || fail "the broken game's replay does not verify"
log "ok: the replay up to the last whole turn verifies"

# ---- Data sets that differ ----
log "data sets that differ"
rm -rf "$tmp/host" "$tmp/join" "$tmp"/*.out
other="$tmp/otherdata"
mkdir -p "$other"
cp -r "$GF_DATA_DIR/gf320" "$other/"
echo "a note" >"$other/gf320/notes.txt"
side host "$GF_DATA_DIR"
side join "$other"
port=$(free_port)
start host +host "$port" +cpu 3
host=$last_pid
wait_line "$tmp/host.out" "hosting on port $port" 10 || fail "the host did not listen"
start join +join "127.0.0.1:$port" +cpu 3
join=$last_pid
wait_exit "$join" 20 || fail "the joiner did not give up"
wait_exit "$host" 20 || fail "the host did not give up"
grep -q "Data set gf320 differs: checksum" "$tmp/host.out" || fail "the host did not say what differs"
grep -q "Data set gf320 differs: checksum" "$tmp/join.out" || fail "the joiner did not say what differs"
grep -q "begins" "$tmp/host.out" "$tmp/join.out" && fail "a game began with different data sets"
log "ok: $(grep -h differs "$tmp/join.out")"
log "all ok"
