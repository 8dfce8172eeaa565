#!/usr/bin/env bash
# The package check of ./play and ./check against a made-up package database: what counts as
# installed on a machine with several architectures, and when apt-get runs.
set -u
deps="$(dirname "$0")/../../scripts/deps.sh"
tmp=$(mktemp -d /tmp/gf-deps-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin"

# dpkg and dpkg-query answer from $tmp/db ("name arch status" per line, status as dpkg abbreviates
# it); apt-get and sudo only log their arguments.
cat >"$tmp/bin/dpkg" <<'SH'
#!/bin/sh
[ "$1" = --print-architecture ] && echo amd64
SH
cat >"$tmp/bin/dpkg-query" <<'SH'
#!/bin/sh
# dpkg-query -W -f=FORMAT NAME: one line per installed architecture of NAME.
name="$3"
found=""
while read -r n a s; do
    [ "$n" = "$name" ] || continue
    found=1
    printf '%s %s \n' "$a" "$s"
done <"$GF_FAKE_DB"
[ -n "$found" ] || { echo "dpkg-query: no packages found matching $name" >&2; exit 1; }
SH
cat >"$tmp/bin/apt-get" <<'SH'
#!/bin/sh
echo "apt-get $*" >>"$GF_FAKE_LOG"
SH
cp "$tmp/bin/apt-get" "$tmp/bin/sudo"
sed -i 's/apt-get \$\*/sudo $*/' "$tmp/bin/sudo"
chmod +x "$tmp/bin/"*

status=0
fail() { echo "FAIL: $*"; status=1; }

# Runs gf_ensure_packages on the given packages against the database text $1; leaves the log of
# apt-get calls in $log.
ensure() {
    local db="$1"
    shift
    printf '%b\n' "$db" >"$tmp/db"
    : >"$tmp/log"
    env PATH="$tmp/bin:$PATH" GF_FAKE_DB="$tmp/db" GF_FAKE_LOG="$tmp/log" \
        bash -c 'source "$1"; shift; gf_ensure_packages "$@"' _ "$deps" "$@" >/dev/null 2>&1
    log=$(cat "$tmp/log")
}

# name | database | expected: installed or missing
while IFS='|' read -r what db want; do
    ensure "$db" pkg
    case $want in
    installed) [ -z "$log" ] || fail "$what: apt-get ran although pkg is installed: $log" ;;
    missing) [[ "$log" == *"install -y -qq --no-install-recommends pkg"* ]] || fail "$what: pkg was not installed (apt-get log: '$log')" ;;
    esac
    echo "ok: $what"
done <<'CASES'
installed for this machine|pkg amd64 ii|installed
for all architectures|pkg all ii|installed
for this machine and another|pkg i386 ii\npkg amd64 ii|installed
only for another architecture|pkg armhf ii|missing
not installed at all||missing
removed, its configuration left|pkg amd64 rc|missing
half installed|pkg amd64 iU|missing
CASES

# Of several packages only the missing ones are installed, after one update of the package lists.
ensure "have amd64 ii\nlack armhf ii" have lack
[[ "$log" == *"update -qq"*"install -y -qq --no-install-recommends lack" ]] ||
    fail "one update, then only the missing package: '$log'"
[ "$(grep -c update <<<"$log")" = 1 ] || fail "the package lists were updated more than once: '$log'"
echo "ok: only the missing package is installed"
exit $status
