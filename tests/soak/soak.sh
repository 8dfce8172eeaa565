#!/usr/bin/env bash
# A soak of the sanitized game: random keys through every screen under Xvfb, with window close requests
# and Alt+X now and then, game after game in one home. After every run the program must have ended
# with status 0 and nothing reported by the sanitizers, and the configuration, the settings and the
# high scores must still be files the game wrote. The seed is printed first: GF_SOAK_SEED replays it.
# Duration: GF_SOAK_SECONDS, else 300 s in CI (CI set), else 60 s.
set -u
soak_dir=$(cd "$(dirname "$0")" && pwd)
source "$soak_dir/../e2e/lib.sh"

seed=${GF_SOAK_SEED:-$(( $(date +%s%N) % 1000000000 ))}
if [ -n "${GF_SOAK_SECONDS:-}" ]; then seconds=$GF_SOAK_SECONDS
elif [ -n "${CI:-}" ]; then seconds=300
else seconds=60
fi
echo "soak seed: $seed (replay with GF_SOAK_SEED=$seed), $seconds s"
RANDOM=$seed

[ -n "${GF_WMCLOSE:-}" ] || gf_skip "no close-request helper (GF_WMCLOSE is empty: Xlib was not found at build time)"
gf_begin

# Reports of AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer go to standard error.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=99"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=98"
export LSAN_OPTIONS="suppressions=$soak_dir/lsan.supp:print_suppressions=0"

home="$GF_E2E_TMP/home"
cfg="$home/.glyphfall/glyphfall.cfg"
settings="$home/.glyphfall/glyphfall.settings"
scores="$GF_E2E_TMP/scores"
GF_SCORES_FILE="$scores"
# Zero scores, so that every finished one-player game goes to the name entry; the first runs begin
# with a quick game (level 10) and the intro on.
printf '%s\n' Ann 0 Bob 0 Cid 0 Dee 0 Eve 0 >"$scores"
GF_USER_CONFIG=$(printf '0 2 1\n6\n10\n0\n1\n1\n276 275 303 273 274\n97 100 113 119 115\n0 0\n')

pick() { local a=("$@"); echo "${a[RANDOM % ${#a[@]}]}"; }

# The configuration: "0 2 1" and then 17 whole numbers, as the game writes it.
config_valid() {
    [ "$(head -n 1 "$cfg")" = "0 2 1" ] && [ "$(wc -l <"$cfg")" = 9 ] &&
        [ "$(tr -s ' \n' '\n\n' <"$cfg" | grep -c -E '^-?[0-9]+$')" = 20 ]
}
# The high scores: ten lines, printable names and scores from 0 to 2^31 - 1, best first.
scores_valid() {
    [ "$(wc -l <"$scores")" = 10 ] && ! LC_ALL=C grep -q '[^ -~]' "$scores" &&
        awk 'NR % 2 == 0 { if ($0 !~ /^[0-9]+$/ || $0 > 2147483647 || (NR > 2 && $0 + 0 > prev)) bad = 1; prev = $0 + 0 }
             END { exit bad }' "$scores"
}
# The settings: "name value" lines of whole numbers.
settings_valid() { [ ! -e "$settings" ] || ! grep -v -q -E '^[a-z_0-9]+ -?[0-9]+$' "$settings"; }

check_run() {
    local what="$1"
    [ "$GF_GAME_STATUS" = 0 ] || gf_fail "run $run ($what): status $GF_GAME_STATUS (seed $seed)"
    if grep -q -E 'Sanitizer|runtime error' "$GF_E2E_TMP/game.err"; then
        gf_fail "run $run ($what): a sanitizer report (seed $seed)"
    fi
    config_valid || gf_fail "run $run ($what): the configuration is damaged: $(cat "$cfg") (seed $seed)"
    scores_valid || gf_fail "run $run ($what): the high scores are damaged: $(cat "$scores") (seed $seed)"
    settings_valid || gf_fail "run $run ($what): the settings are damaged: $(cat "$settings") (seed $seed)"
    cat "$GF_E2E_TMP/game.err" >>"$GF_E2E_TMP/all.err"
}

# Ends the run one way or another within a few seconds; a close request on the intro only leads on.
ending() {
    local how="$1" n=0
    while kill -0 "$GF_GAME_PID" 2>/dev/null && [ $n -lt $((100 * GF_WAIT_SLACK)) ]; do
        sleep 0.1
        n=$((n + 1))
    done
    kill -0 "$GF_GAME_PID" 2>/dev/null && return 1
    gf_wait_exit 1
    check_run "$how"
    return 0
}

one_key() {
    local k
    k=$(pick Up Up Down Down Down Return Return Return Escape Left Right space p \
        BackSpace a d q w s x j l "$(pick A b c e f g h)" 1 9 Shift_R Tab)
    xdotool key --window "$GF_WINDOW" --delay 20 "$k" 2>/dev/null || xdotool key "$k" 2>/dev/null
}

t_end=$(( $(date +%s) + seconds ))
run=0
keys=0
while [ "$(date +%s)" -lt "$t_end" ]; do
    run=$((run + 1))
    gf_start_game
    gf_find_window
    ended=""
    while [ -z "$ended" ] && [ "$(date +%s)" -lt "$t_end" ]; do
        if ! kill -0 "$GF_GAME_PID" 2>/dev/null; then
            gf_wait_exit 1
            check_run "ended by a key of the menus"
            ended=yes
            break
        fi
        gf_focus
        case $((RANDOM % 100)) in
        0) gf_wmclose; ending "close request" && ended=yes ;;
        1) xdotool key alt+x 2>/dev/null; ending "Alt+X" && ended=yes ;;
        2 | 3 | 4 | 5 | 6 | 7) # the drop key held
            xdotool keydown Shift_R; sleep "0.$((RANDOM % 10))"; xdotool keyup Shift_R ;;
        8) xdotool key Print 2>/dev/null ;;
        9) sleep 1 ;;
        *) one_key; keys=$((keys + 1)); sleep "0.0$((RANDOM % 10))" ;;
        esac
    done
    if [ -z "$ended" ]; then
        gf_quit_game 30
        check_run "Alt+X at the end"
    fi
    gf_log "run $run done ($keys keys so far)"
done
gf_log "soak: $run runs, $keys keys, seed $seed, no report, the files whole"
echo "PASS"
