#!/usr/bin/env bash
# Makes the menu icons from the title picture: its top gem as PNGs of every hicolor size, and the
# same pixels as squares in an SVG, so the scalable icon is the picture itself, not a redrawing.
# Usage: make_icons.sh LOGO.pcx OUTDIR
set -euo pipefail
logo=$1
out=$2
mkdir -p "$out"
gem="$out/gem.png"
# The gold gem at the top centre of the 320 x 240 title picture, with a little of the starry sky.
convert "$logo" -crop 32x32+146+4 +repage -strip "png24:$gem"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$out/hicolor/${size}x${size}/apps"
    if [ $((size % 32)) -eq 0 ]; then filter=(-filter point); else filter=(-filter mitchell); fi
    convert "$gem" "${filter[@]}" -resize "${size}x${size}" -strip \
        -define png:exclude-chunks=date,time "png24:$out/hicolor/${size}x${size}/apps/glyphfall.png"
done
mkdir -p "$out/hicolor/scalable/apps"
# One rectangle per run of equal pixels along a row.
convert "$gem" -depth 8 txt:- | awk '
    /^#/ { next }
    {
        split($1, xy, "[,:]"); x = xy[1] + 0; y = xy[2] + 0
        colour = tolower($3)
        if (y == ry && colour == rc && x == rx + rw) { rw++; next }
        flush()
        rx = x; ry = y; rw = 1; rc = colour
    }
    function flush() { if (rw > 0) printf "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"%s\"/>\n", rx, ry, rw, rc }
    BEGIN {
        print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        print "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\" shape-rendering=\"crispEdges\">"
        ry = -1
    }
    END { flush(); print "</svg>" }
' >"$out/hicolor/scalable/apps/glyphfall.svg"
rm -f "$gem"
