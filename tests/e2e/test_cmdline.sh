#!/usr/bin/env bash
# Start-up failures of the real binary: the exit status and the one-line message of each, and the
# boundary values that are accepted. No window is needed: SDL's dummy video driver serves.
set -u
source "$(dirname "$0")/lib.sh"

[ -f "${GF_DATA_DIR:-}/gf320/dataset.cfg" ] || gf_skip "no data set at ${GF_DATA_DIR:-?}/gf320 (the generator has not run)"
gf_init

sets=$(gf_cfg no_of_sets)
[[ "$sets" =~ ^[0-9]+$ ]] && [ "$sets" -ge 1 ] || gf_fail "the data set's number of block sets is '$sets'"
work="$GF_E2E_TMP/work"
home="$GF_E2E_TMP/home"
cat >"$work/glyphfall.rc" <<RC
$work/glyphfall.cfg
$home/.glyphfall/glyphfall.cfg
$GF_DATA_DIR
$home/.glyphfall/glyphfall.scores
gf320
RC

# Runs the binary from directory $1 with the remaining arguments; leaves status, stdout and stderr.
run() {
    local dir="$1"
    shift
    { (cd "$dir" && exec timeout -s KILL "${limit:-10}" env HOME="$home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$GF_BINARY" "$@" >"$GF_E2E_TMP/out" 2>"$GF_E2E_TMP/err"); } 2>/dev/null
    status=$?
}

defaults="No config file found, assuming defaults."
# status | arguments | the message after the defaults line
while IFS='|' read -r want args message; do
    [ -n "$want" ] || continue
    # shellcheck disable=SC2086 # the arguments are words
    run "$work" $args
    [ "$status" = "$want" ] || gf_fail "'$args': status $status, not $want ($(cat "$GF_E2E_TMP/err"))"
    expected_err="$defaults
$message"
    [ "$(cat "$GF_E2E_TMP/err")" = "$expected_err" ] || gf_fail "'$args': standard error is:
$(cat "$GF_E2E_TMP/err")"
    [ "$(cat "$GF_E2E_TMP/out")" = "Welcome to Glyph Fall!" ] || gf_fail "'$args': standard output is: $(cat "$GF_E2E_TMP/out")"
    [ -z "$(ls -A "$home")" ] || gf_fail "'$args': a refused start wrote into the home"
    gf_log "ok: $args -> $status, $message"
done <<TABLE
255|+p 3|Wrong # of players param 2 '3'
255|+p 1 +p 0|Wrong # of players param 4 '0'
255|+d 7|Wrong difficulty #(must be 4-6) param 2 '7'
255|+l 11|Wrong startinglevel #(must be 1-10) param 2 '11'
255|+b -1|Wrong blockset #(must be >=0) param 2 '-1'
1|+b $sets|Wrong blockset # (must be 0-$((sets - 1)))
1|+b 9|Wrong blockset # (must be 0-$((sets - 1)))
255|+k2 97 100 w 115 113|Wrong keys for player 1 (param 6 "113")
255|+k1 1 2 3 4|missing value
255|-p|Wrong param #1 '-p'
255|+data nosuch|glyphfall: cannot open dataset.cfg in data dir
255|+data 123456789012345678901234567890123|dataset name too long
TABLE

# No run-control file in the working directory, the home, beside the program nor where it would be
# installed: status 1 and one line naming every place. (A machine with the game installed has one.)
installed_rc=${GF_INSTALLED_RC:-/usr/share/games/glyphfall/glyphfall.rc}
if [ -e "$installed_rc" ]; then
    gf_log "skipped: no run-control file (the game is installed here: $installed_rc)"
else
    empty="$GF_E2E_TMP/nowhere"
    mkdir -p "$empty"
    run "$empty"
    [ "$status" = 1 ] || gf_fail "without a run-control file: status $status, not 1"
    [ "$(wc -l <"$GF_E2E_TMP/err")" = 1 ] || gf_fail "without a run-control file: not one line: $(cat "$GF_E2E_TMP/err")"
    beside="$(dirname "$(dirname "$(readlink -f "$GF_BINARY")")")/share/games/glyphfall/glyphfall.rc"
    [ "$(cat "$GF_E2E_TMP/err")" = "glyphfall: no run-control file: tried ./glyphfall.rc, $home/.glyphfall/glyphfall.rc, $beside, $installed_rc" ] ||
        gf_fail "the message does not name the four places: $(cat "$GF_E2E_TMP/err")"
    [ -s "$GF_E2E_TMP/out" ] && gf_fail "without a run-control file something went to standard output: $(cat "$GF_E2E_TMP/out")"
    gf_log "ok: no run-control file -> 1, $(cat "$GF_E2E_TMP/err")"
fi

# --help and --version answer from anywhere, before any file is read, and end with status 0.
for opt in --help --version; do
    run "$empty" +p 1 "$opt"
    [ "$status" = 0 ] || gf_fail "$opt: status $status, not 0 ($(cat "$GF_E2E_TMP/err"))"
    [ -s "$GF_E2E_TMP/err" ] && gf_fail "$opt: something went to standard error: $(cat "$GF_E2E_TMP/err")"
    [ -z "$(ls -A "$home")" ] || gf_fail "$opt: wrote into the home"
done
run "$empty" --help
for word in "+p N" "+k1 L R U D X" "+data NAME" "+a8" "--version"; do
    grep -qF -- "$word" "$GF_E2E_TMP/out" || gf_fail "--help does not list '$word': $(cat "$GF_E2E_TMP/out")"
done
run "$empty" --version
grep -qE '^glyphfall [0-9]+\.[0-9]+\.[0-9]+$' "$GF_E2E_TMP/out" || gf_fail "--version printed: $(cat "$GF_E2E_TMP/out")"
run "$work" --helpme
[ "$status" = 255 ] && grep -qF "Wrong param #1 '--helpme'" "$GF_E2E_TMP/err" || gf_fail "an unknown option is no longer refused"
rm -rf "${home:?}"/.glyphfall
gf_log "ok: --help, --version and an unknown option"

# Without any display the game says so in one line and ends with status 1, rather than falling into
# a text-mode driver; SDL_VIDEODRIVER still chooses one.
{ (cd "$work" && exec timeout -s KILL 10 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$home" \
    SDL_AUDIODRIVER=dummy "$GF_BINARY" >"$GF_E2E_TMP/out" 2>"$GF_E2E_TMP/err"); } 2>/dev/null
status=$?
[ "$status" = 1 ] || gf_fail "without a display: status $status, not 1"
[ "$(grep -c "no display" "$GF_E2E_TMP/err")" = 1 ] || gf_fail "without a display the message is: $(cat "$GF_E2E_TMP/err")"
gf_log "ok: no display -> 1, $(grep "no display" "$GF_E2E_TMP/err")"

# The limits themselves are accepted: the program starts and is still running when it is killed
# (with KILL: a TERM is a quit request, which the intro only ends).
for args in "+b $((sets - 1))" "+l 10" "+d 4" "+p 2" "+data gf320"; do
    # shellcheck disable=SC2086
    limit=2 run "$work" $args
    [ "$status" = 137 ] || gf_fail "'$args' was refused: status $status, $(cat "$GF_E2E_TMP/err")"
    gf_log "ok: $args is accepted"
done
echo "PASS"
