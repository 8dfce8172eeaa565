#!/usr/bin/env bash
# Converts the generated gf320 pictures into the PNGs under docs/screenshots (ImageMagick).
# Usage: tools/make_screenshots.sh [data set directory, default build/plain/data/gf320]
set -euo pipefail
cd "$(dirname "$0")/.."
d=${1:-build/plain/data/gf320}
out=docs/screenshots
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
png() { convert "${@:1:$#-1}" -strip -define png:exclude-chunks=date,time "${@: -1}"; }
mkdir -p "$out"
for f in g1p g2p menu pmenu logo; do png "$d/$f.pcx" "$out/dataset-$f.png"; done
# Block sets side by side (frames downwards), then the particle frames from first shown to last.
for s in 00 01; do
  convert "$d"/s${s}p[1-6].pcx -background '#0a0a1c' -splice 2x0 -gravity north +append +repage "$tmp/set$s.png"
done
png "$tmp/set00.png" "$tmp/set01.png" -background '#0a0a1c' -splice 6x0 +append +repage \
  "$d"/pa4.pcx "$d"/pa3.pcx "$d"/pa2.pcx "$d"/pa1.pcx "$d"/pa0.pcx -splice 4x0 -gravity north +append \
  -fill '#0a0a1c' -opaque '#ff00ff' -scale 300% "$out/dataset-blocks.png"
png "$d/fontn.pcx" "$d/fonth.pcx" -background '#0a0a1c' -append -fill '#0a0a1c' -opaque '#ff00ff' \
  -scale 300% "$out/dataset-fonts.png"
