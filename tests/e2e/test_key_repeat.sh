#!/usr/bin/env bash
# A held left or right: one move without "Auto-repeat", a run to the wall with it (switched on in
# the second settings file), and the game with the repeated moves verifies with +verify.
set -u
source "$(dirname "$0")/lib.sh"

gf_script_begin

gf_well_layout
h=$((13 * box_y))
g1p=$(gf_data_png g1p)
# Column $1 of the well's upper half, where the falling piece is.
column() { echo "${box_x}x$((h / 2 - 14))+$((left + $1 * box_x))+$top"; }
empty() { [ "$(gf_diff "$(gf_shotfile "$1")" "$g1p" "$(column "$2")")" = 0 ]; }

GF_USER_CONFIG=$(gf_config 0 0)

# ---- off by default: a held key moves the piece once ----
# Held for 50 turns, five times as long as the first repeat takes.
gf_play_script +p 1 +l 1 <<'SCRIPT'
seed 5
10 shot playing
20 press left arrow
22 shot moved
70 shot held
71 release left arrow
80 quit
SCRIPT
empty playing 1 || gf_fail "the piece is not in the centre column at first"
empty moved 2 || gf_fail "the press did not move the piece"
empty held 0 || gf_fail "without Auto-repeat the held key moved the piece more than once"
empty held 2 || gf_fail "the piece is still in the centre column"
empty held 1 && gf_fail "the piece is not in column 1"
gf_log "ok: without Auto-repeat a held left moves the piece one column"

# ---- switched on: the held key runs the piece to the wall, and no further ----
gf_new_home
rm -f "$GF_E2E_TMP"/shots/*
mkdir -p "$GF_E2E_TMP/home/.glyphfall"
printf 'auto_repeat 1\n' >"$GF_E2E_TMP/home/.glyphfall/glyphfall.settings"
# The first repeat 8 turns after the press, then one every 2.5 turns (at most one a turn): the piece
# is in column 3 after the press and the wait, at the wall one repeat later.
gf_play_script +p 1 +l 1 <<'SCRIPT'
seed 5
10 shot playing-on
20 press right arrow
21 shot pressed
28 shot before-repeat
30 shot repeated
70 shot at-wall
71 release right arrow
80 quit
SCRIPT
empty pressed 2 || gf_fail "the press did not move the piece"
empty before-repeat 3 && gf_fail "the piece moved again before the repeat delay"
empty repeated 3 || gf_fail "the held key did not repeat"
for c in 0 1 2 3; do
    empty at-wall "$c" || gf_fail "column $c is not empty: the piece is not only at the right wall"
done
gf_log "ok: with Auto-repeat a held right runs the piece to the wall"

mapfile -t files < <(find "$GF_E2E_TMP/home/.glyphfall/replays" -name '*.gfr' 2>/dev/null)
[ "${#files[@]}" = 1 ] || gf_fail "one replay file expected, found ${#files[@]}"
status=0
(cd "$GF_E2E_TMP/work" && env -u DISPLAY HOME="$GF_E2E_TMP/home" "$GF_BINARY" +verify "${files[0]}") \
    >"$GF_E2E_TMP/verify.out" 2>"$GF_E2E_TMP/verify.err" || status=$?
sed 's/^/  verify | /' "$GF_E2E_TMP/verify.out" "$GF_E2E_TMP/verify.err" >&2
[ "$status" = 0 ] || gf_fail "+verify of the game with repeated moves ended with status $status"
gf_log "ok: the game with repeated moves verifies"
echo "PASS"
