#!/usr/bin/env bash
# Builds the Debian package in build/package and checks it with lintian, desktop-file-validate and
# appstreamcli; prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
gf_ensure_packages "${gf_packages_build[@]}" "${gf_packages_package[@]}" "${gf_packages_package_check[@]}"

build="$PWD/build/package"
cmake -S . -B "$build" -DGF_TESTS=OFF >/dev/null
rm -f "$build"/glyphfall_*.deb
cmake --build "$build" -j "$(nproc)" --target package
debs=("$build"/glyphfall_*.deb)
deb=${debs[0]}

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg -x "$deb" "$unpacked"
echo "== desktop-file-validate"
desktop-file-validate "$unpacked"/usr/share/applications/glyphfall.desktop
echo "== appstreamcli validate (no network: the screenshots' web home is not fetched)"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
echo "== lintian"
lintian --info --display-info --fail-on error "$deb"
echo "$deb"
