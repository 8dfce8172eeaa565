#!/usr/bin/env bash
# A held left or right: one move without "Auto-repeat", a run to the wall with it (switched on in
# the second settings file), and the game with the repeated moves verifies with +verify.
set -u
source "$(dirname "$0")/lib.sh"

gf_begin

gf_well_layout
h=$((13 * box_y))
g1p=$(gf_data_png g1p)
# Column $1 of the well's upper half, where the falling piece is.
column() { echo "${box_x}x$((h / 2 - 14))+$((left + $1 * box_x))+$top"; }
empty() { [ "$(gf_diff_near "$(gf_shotfile "$1")" "$g1p" "$(column "$2")")" = 0 ]; }

GF_USER_CONFIG=$(gf_config 0 0)

# ---- off by default: a held key moves the piece once ----
gf_start_game +p 1 +l 1
gf_find_window
gf_wait_shot playing 5 unlike "$g1p" "$(column 2)"
gf_keydown Left
gf_wait_shot moved 5 unlike "$g1p" "$(column 1)"
sleep 1  # held five times as long as the first repeat takes: waiting for something that must not happen
gf_shot held
gf_keyup Left
empty held 0 || gf_fail "without Auto-repeat the held key moved the piece more than once"
empty held 2 || gf_fail "the piece is still in the centre column"
gf_log "ok: without Auto-repeat a held left moves the piece one column"
gf_quit_game

# ---- switched on: the held key runs the piece to the wall, and no further ----
gf_new_home
mkdir -p "$GF_E2E_TMP/home/.glyphfall"
printf 'auto_repeat 1\n' >"$GF_E2E_TMP/home/.glyphfall/glyphfall.settings"
gf_start_game +p 1 +l 1
gf_find_window
gf_wait_shot playing-on 5 unlike "$g1p" "$(column 2)"
gf_keydown Right
gf_wait_shot at-wall 5 unlike "$g1p" "$(column 4)"
gf_keyup Right
for c in 0 1 2 3; do
    empty at-wall "$c" || gf_fail "column $c is not empty: the piece is not only at the right wall"
done
gf_log "ok: with Auto-repeat a held right runs the piece to the wall"
gf_quit_game

mapfile -t files < <(find "$GF_E2E_TMP/home/.glyphfall/replays" -name '*.gfr' 2>/dev/null)
[ "${#files[@]}" = 1 ] || gf_fail "one replay file expected, found ${#files[@]}"
status=0
(cd "$GF_E2E_TMP/work" && env -u DISPLAY HOME="$GF_E2E_TMP/home" timeout 60 "$GF_BINARY" +verify "${files[0]}") \
    >"$GF_E2E_TMP/verify.out" 2>"$GF_E2E_TMP/verify.err" || status=$?
sed 's/^/  verify | /' "$GF_E2E_TMP/verify.out" "$GF_E2E_TMP/verify.err" >&2
[ "$status" = 0 ] || gf_fail "+verify of the game with repeated moves ended with status $status"
gf_log "ok: the game with repeated moves verifies"
echo "PASS"
