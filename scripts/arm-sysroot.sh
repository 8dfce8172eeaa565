#!/usr/bin/env bash
# Makes a 32-bit ARM (armel) sysroot from Debian packages, downloaded with apt state of its own.
# Usage: scripts/arm-sysroot.sh [DIR]   (default build/arm-sysroot)
# The machine's own package state is never touched: no foreign architecture is added, nothing is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sysroot=$(realpath -m "${1:-$root/build/arm-sysroot}")
work="$sysroot.apt"
# What the game, its tests and its benchmarks link; apt brings the runtime libraries they depend on.
packages=(libc6-dev libstdc++-12-dev libsdl1.2-dev libenet-dev libgtest-dev googletest)
stamp="$sysroot/.glyphfall-sysroot"

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${packages[*]}" ]; then
    exit 0
fi

# The machine's own Debian mirror and release; armel lives in the main archive (not the security one).
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
machine_mirror() {
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null |
        grep -v '^[[:space:]]*#' | grep -o -E 'https?://[^ ]+/debian/?( |$)' | head -n 1 | tr -d ' ' || true
}
mirror=${GF_ARM_MIRROR:-$(machine_mirror)}
mirror=${mirror:-http://deb.debian.org/debian}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

rm -rf "$work" "$sysroot"
mkdir -p "$work"/etc/apt.conf.d "$work"/etc/preferences.d "$work"/etc/sources.list.d \
    "$work"/state/lists/partial "$work"/cache/archives/partial "$sysroot"
touch "$work/state/status"
cat >"$work/etc/sources.list" <<SOURCES
deb [arch=armel signed-by=$keyring] $mirror $codename main
deb [arch=armel signed-by=$keyring] $mirror $codename-updates main
SOURCES
# Read first, so the machine's apt.conf.d is never consulted.
cat >"$work/apt.conf" <<CONF
Dir::Etc "$work/etc";
Dir::Etc::Parts "$work/etc/apt.conf.d";
Dir::Etc::PreferencesParts "$work/etc/preferences.d";
Dir::Etc::SourceList "$work/etc/sources.list";
Dir::Etc::SourceParts "$work/etc/sources.list.d";
Dir::State "$work/state";
Dir::State::status "$work/state/status";
Dir::Cache "$work/cache";
APT::Architecture "armel";
APT::Architectures { "armel"; };
APT::Install-Recommends "false";
APT::Sandbox::User "root";
Debug::NoLocking "true";
CONF
export APT_CONFIG="$work/apt.conf"

echo "ARM sysroot: downloading ${packages[*]} (armel, $mirror $codename)"
apt-get update -qq
apt-get install -qq -y --download-only "${packages[@]}" >/dev/null

for deb in "$work"/cache/archives/*.deb; do
    dpkg-deb -x "$deb" "$sysroot"
done

# Absolute links point into the machine; make each one relative, inside the sysroot.
find "$sysroot" -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    ln -sfn "$(realpath -s -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link"
done

rm -rf "$work"
echo "${packages[*]}" >"$stamp"
echo "ARM sysroot: $sysroot"
