#!/usr/bin/env bash
# Computer against computer over the test link, many games: pairs of processes on this machine,
# each pair through its own relay (100 ms round trip, ±20 ms jitter, 2 % loss, 2 % duplication),
# each pair playing its share of the games one after another. Run by hand:
#     tests/soak/net_campaign.sh [GAMES] [PAIRS] [LEVEL]     (defaults 100, 5, 10)
# It prints the games played, the desyncs, the stalls and input delays the games reported.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
games=${1:-100}
pairs=${2:-5}
level=${3:-10}
binary=${GF_BINARY:-$root/build/plain/glyphfall}
data=${GF_DATA_DIR:-$root/build/plain/data}
tmp=$(mktemp -d /tmp/gf-net-campaign-XXXXXX)
pids=()   # everything started, stopped at the end
games_pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done' EXIT

free_port() { python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
side() {
    mkdir -p "$tmp/$1/work" "$tmp/$1/home/.glyphfall"
    printf '%s\n' "$tmp/$1/work/glyphfall.cfg" "$tmp/$1/home/.glyphfall/glyphfall.cfg" "$data" \
        "$tmp/$1/home/.glyphfall/glyphfall.scores" gf320 >"$tmp/$1/work/glyphfall.rc"
    printf '0 2 1\n5\n1\n0\n1\n0\n276 275 303 273 274\n97 100 113 119 115\n0 0\n' >"$tmp/$1/home/.glyphfall/glyphfall.cfg"
}
run() {
    local name=$1
    shift
    (cd "$tmp/$name/work" && exec env HOME="$tmp/$name/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$binary" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err") &
    pids+=($!)
    games_pids+=($!)
}

per_pair=$(((games + pairs - 1) / pairs))
for p in $(seq 1 "$pairs"); do
    port=$(free_port)
    relay=$(free_port)
    python3 "$root/tests/e2e/net_relay.py" "$relay" "$port" --seed "$p" >"$tmp/relay$p.out" 2>&1 &
    pids+=($!)
    side "host$p"
    side "join$p"
    sleep 0.3
    run "host$p" +host "$port" +cpu 3 +l "$level" +games "$per_pair"
    sleep 0.5
    run "join$p" +join "127.0.0.1:$relay" +cpu 3 +games "$per_pair"
done
echo "net campaign: $pairs pairs, $per_pair games each, level $level; output in $tmp"
# The matches end on their own, each after its games.
for pid in "${games_pids[@]}"; do wait "$pid"; done
played=$(cat "$tmp"/host*.out | grep -c "over after")
desyncs=$(cat "$tmp"/*.out | grep -c "differ at turn")
lost=$(cat "$tmp"/*.out | grep -c "Connection lost")
echo "games played: $played (host side), desyncs: $desyncs, connections lost: $lost"
mismatch=0
for p in $(seq 1 "$pairs"); do
    diff <(grep "over after" "$tmp/host$p.out") <(grep "over after" "$tmp/join$p.out") >/dev/null || mismatch=$((mismatch + 1))
done
echo "pairs whose two sides saw different results: $mismatch"
cat "$tmp"/*.out | grep "network:" | awk '{ t += $3; s += $5; if ($12 > m) m = $12; d[$16]++; b += $18 }
    END { printf "turns %d, stalls longer than two turns %d (%.3f %%), longest %d ms, delays:", t, s, 100 * s / t, m
          for (k in d) printf " %s turns x%d", k, d[k]; print "" }'
