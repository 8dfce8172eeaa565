#!/usr/bin/env bash
# Counts the instructions of every benchmark scene on x86-64 (callgrind) and on the handheld's 32-bit
# ARM (qemu-arm with the counting plugin of bench/count/), and prints one table in Markdown.
# Usage: bench/run_all.sh [--calibrate]   (installs what is missing; the ARM sysroot goes to build/arm-sysroot)
# --calibrate only checks both counters on a loop of known length.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/arm.sh
gf_ensure_packages "${gf_packages_build[@]}" "${gf_packages_test[@]}"

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake -S . -B build/plain -DGF_WERROR=ON >/dev/null
cmake --build build/plain -j "$jobs" --target gf_count gf_qemu_insn_count >/dev/null
gf_arm_build "$jobs" gf_count >/dev/null

x86_count=build/plain/bench/gf_count
arm_count=build/arm/bench/gf_count
plugin=build/plain/bench/libgf_qemu_insn_count.so
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Instructions per step of a scene: the counter's total over STEPS steps, divided.
x86_per_step() {
    local out="$work/cg.$1"
    valgrind --tool=callgrind --collect-atstart=no --toggle-collect=gf_measured \
        --callgrind-out-file="$out" "$x86_count" "$1" "$2" >/dev/null 2>"$work/cg.$1.err" ||
        { cat "$work/cg.$1.err" >&2; return 1; }
    awk -v steps="$2" '/^totals:/ { n = $2 } END { if (n == "") exit 1; printf "%d\n", n / steps }' "$out"
}
arm_per_step() {
    local log="$work/qemu.$1"
    qemu-arm -L build/arm-sysroot -plugin "$plugin" -d plugin -D "$log" "$arm_count" "$1" "$2" >/dev/null
    # Every step must have passed both markers.
    awk -v steps="$2" '/^insns / && $4 == steps { n = $2 } END { if (n == "") exit 1; printf "%d\n", n / steps }' "$log"
}
per_step() {
    local n
    n=$("$1_per_step" "$2" "$3") || { echo "bench/run_all.sh: no $1 count for $2" >&2; return 1; }
    echo "$n"
}

# The counters must see a loop of 2001 instructions as that, give or take the calls around it.
calibrate() {
    local arch n
    for arch in x86 arm; do
        n=$(per_step "$arch" calibrate 10)
        if [ "$n" -lt 2001 ] || [ "$n" -gt 2020 ]; then
            echo "bench/run_all.sh: the $arch counter sees $n instructions in a loop of 2001" >&2
            return 1
        fi
        echo "$arch counter: $n instructions for a loop of 2001 and the calls around it"
    done
}
if [ "${1:-}" = --calibrate ]; then
    calibrate
    exit
fi
calibrate >/dev/null

# scene, steps, row label
scenes=(
    "rules 2000 rules of both players, per turn"
    "draw 200 a drawn two-player turn"
    "drawfx 200 a drawn two-player turn, the effect moving"
    "present1 100 the screen presented in a plain window"
    "present2 100 the screen presented at 2x"
    "present3 100 the screen presented at 3x"
    "present4 100 the screen presented at 4x"
    "bg0 200 background step: spark fire"
    "bg1 200 background step: wave ribbon"
    "bg2 200 background step: wandering flames"
    "bg3 200 background step: flickering flames"
    "mix16 400 mixer: a 1024-sample block (16-bit)"
    "cpu 100 computer: one decision at Hard (per new piece, not per turn)"
    "net 500 network: one machine's turn over ENet (record out, records in, checks)"
)
declare -A x86 arm
for row in "${scenes[@]}"; do
    read -r scene steps _ <<<"$row"
    x86[$scene]=$(per_step x86 "$scene" "$steps")
    arm[$scene]=$(per_step arm "$scene" "$steps")
done

# A whole two-player turn: rules, the dearer drawing, the dearest background, and the mixer's share of a turn
# (44100 samples a second over 50 turns: 882 of a 1024-sample block).
whole() {
    local -n c=$1
    local bg=0 draw=${c[draw]} s
    for s in bg0 bg1 bg2 bg3; do [ "${c[$s]}" -gt "$bg" ] && bg=${c[$s]}; done
    [ "${c[drawfx]}" -gt "$draw" ] && draw=${c[drawfx]}
    echo $((c[rules] + draw + bg + c[mix16] * 882 / 1024))
}

# 1234 -> "1.23 k", 1234567 -> "1.23 M": three significant digits.
human() {
    awk -v n="$1" 'function sig(v) { return v >= 100 ? sprintf("%.0f", v) : v >= 10 ? sprintf("%.1f", v) : sprintf("%.2f", v) }
        { } END { if (n >= 1e6) print sig(n / 1e6) " M"; else if (n >= 1e3) print sig(n / 1e3) " k"; else print n }' </dev/null
}

echo "| instructions | x86-64 (callgrind) | 32-bit ARM (qemu-arm) |"
echo "| --- | ---: | ---: |"
for row in "${scenes[@]}"; do
    read -r scene _ label <<<"$row"
    echo "| $label | $(human "${x86[$scene]}") | $(human "${arm[$scene]}") |"
done
echo "| whole two-player turn (rules + drawing + dearest background + a turn's mixing) | $(human "$(whole x86)") | $(human "$(whole arm)") |"
