#!/bin/bash
# The long fuzzing campaign, run by hand: every target of a fuzz build at once, niced, each until
# RUNS executions or SECONDS seconds, whichever comes first, each from its seed corpus.
#   tests/fuzz/campaign.sh start BUILD_DIR OUT_DIR [TARGET...]   starts it in the background
#   tests/fuzz/campaign.sh summary OUT_DIR                       a table of what each target reached
# BUILD_DIR is a tree configured with -DGF_FUZZ=ON and built. The targets are copied to OUT_DIR first,
# so the build tree can be rebuilt while the campaign runs. Findings stay in OUT_DIR/TARGET/.
set -u
RUNS=${RUNS:-10000000}
SECONDS_MAX=${SECONDS_MAX:-3600}
# A loaded machine can stall a niced target for many seconds; TIMEOUT (s) is how long one input may take.
TIMEOUT=${TIMEOUT:-20}

start() {
    local build=$1 out=$2
    shift 2
    local targets=("$@")
    if [ ${#targets[@]} -eq 0 ]; then
        for t in "$build"/tests/fuzz/fuzz_*; do targets+=("${t##*/fuzz_}"); done
    fi
    mkdir -p "$out/bin"
    for t in "${targets[@]}"; do
        cp "$build/tests/fuzz/fuzz_$t" "$out/bin/"
        rm -rf "${out:?}/$t"
        mkdir -p "$out/$t/corpus"
        (
            begin=$(date +%s)
            nice -n 19 "$out/bin/fuzz_$t" -runs="$RUNS" -max_total_time="$SECONDS_MAX" -rss_limit_mb=2048 \
                -timeout="$TIMEOUT" -print_final_stats=1 -artifact_prefix="$out/$t/" "$out/$t/corpus" \
                "$build/corpus/$t" >"$out/$t/log" 2>&1
            echo "status $? seconds $(($(date +%s) - begin))" >"$out/$t/done"
        ) &
        echo "$!" >"$out/$t/pid"
        echo "started fuzz_$t (pid $!)"
    done
}

# The last coverage line of a log: "cov: N ft: M".
last_cov() { grep -o 'cov: [0-9]* ft: [0-9]*' "$1" | tail -1; }

summary() {
    local out=$1
    printf '%-12s %12s %8s %9s %-22s %s\n' target executions seconds exec/s coverage findings
    for dir in "$out"/*/; do
        local t log
        t=$(basename "$dir")
        log=$dir/log
        [ -f "$log" ] || continue
        local execs secs rate state findings
        if [ -f "$dir/done" ]; then
            execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
            rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
            secs=$(awk '{print $4}' "$dir/done")
            state=""
        else
            # still running: the last status line "#N ... exec/s: R"
            execs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
            rate=$(grep -o 'exec/s: [0-9]*' "$log" | tail -1 | awk '{print $2}')
            secs=$(($(date +%s) - $(stat -c %Y "$dir/pid")))
            state=" (running)"
        fi
        findings=$(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
            -o -name 'oom-*' \) -printf '%f ' | head -c 200)
        # An input that took over 10 s is kept too; on a loaded machine that is often the machine.
        local slow
        slow=$(find "$dir" -maxdepth 1 -type f -name 'slow-unit-*' | wc -l)
        [ "$slow" = 0 ] || state="$state ($slow slow units: rerun them alone)"
        printf '%-12s %12s %8s %9s %-22s %s\n' "$t" "${execs:-?}" "${secs:-?}" "${rate:-?}" "$(last_cov "$log")" \
            "${findings:-none}$state"
    done
}

case "${1:-}" in
start) shift; start "$@" ;;
summary) summary "$2" ;;
*) sed -n '2,7p' "$0"; exit 2 ;;
esac
