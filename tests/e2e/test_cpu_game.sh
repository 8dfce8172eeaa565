#!/usr/bin/env bash
# "1P vs. CPU" from the main menu: while player 1 touches nothing, the computer's well fills away
# from the middle column and loses lines; player 1 tops out, and the verdicts are player 1 LOSER,
# the computer WINNER, as in a game of two people where the second lost.
set -u
source "$(dirname "$0")/lib.sh"

gf_script_begin

gf_two_well_layout
well0="${w}x$h+$left0+$top0"
well1="${w}x$h+$left1+$top1"
# The middle of a well, where the verdict is written.
band() { if [ "$1" = 0 ]; then echo "${w}x$((3 * box_y))+$left0+$((top0 + h / 2 - 2 * box_y))"; else echo "${w}x$((3 * box_y))+$left1+$((top1 + h / 2 - 2 * box_y))"; fi; }
# Without the animated background an empty well shows the two-player picture itself.
g2p=$(gf_data_png g2p)
GF_USER_CONFIG=$(gf_config 0 0)

# What differs from the empty picture in an area of shot $1: a black and white mask in file $3.
mask() { convert "$1" "$g2p" -crop "$2" +repage -compose difference -composite -colorspace gray -threshold 8% "png:$3"; }

# The well of the computer, cell by cell, bottom row first: 1 where a block covers most of it.
cells() {
    convert "$1" "$g2p" -crop "$well1" +repage -compose difference -composite -colorspace gray \
        -threshold 8% -alpha off -filter box -resize 5x13\! -depth 8 txt:- |
        awk -F'[,: ()]+' 'NR > 1 { v[$1, $2] = ($3 > 100) } END {
            for (y = 12; y >= 0; y--) { s = ""; for (x = 0; x < 5; x++) s = s v[x, y]; print s } }'
}
# The colours of the computer's next piece: each preview block's mean colour, named by the
# nearest of the block set's colours.
refs=""
for c in 1 2 3 4 5; do
    refs="$refs $(convert "$GF_DATA_DIR/gf320/s00p$c.pcx" -crop "${box_x}x$box_y+0+0" +repage \
        -format '%[fx:int(255*mean.r)],%[fx:int(255*mean.g)],%[fx:int(255*mean.b)]' info:)"
done
preview1="${box_x}x$((3 * box_y))+$(gf_cfg nx_x0 1)+$(gf_cfg nx_y0 1)"
colours() {
    convert "$1" -crop "$preview1" +repage -alpha off -filter box -resize 1x3\! -depth 8 txt:- |
        awk -F'[,: ()]+' -v refs="$refs" 'BEGIN { n = split(refs, r, " ") }
            NR > 1 { best = 0; bd = -1
                for (i = 1; i <= n; i++) { split(r[i], c, ","); d = ($3 - c[1])^2 + ($4 - c[2])^2 + ($5 - c[3])^2
                    if (bd < 0 || d < bd) { bd = d; best = i } }
                printf "%d", best }'
}
# Height of each column's stack (blocks resting on the floor), and their sum.
heights() { cells "$1" | awk '{ for (x = 1; x <= 5; x++) if (substr($0, x, 1) == "1" && h[x] == NR - 1) h[x] = NR } END { t = 0; for (x = 1; x <= 5; x++) { printf "%d ", h[x] + 0; t += h[x] } print t }'; }

gf_log "the verdicts of a game of two people where the second one tops out"
gf_play_script +p 2 <<'SCRIPT'
seed 9
10 press q
680 shot reference-before
700 shot reference
701 release q
SCRIPT
gf_expect_same "$(gf_shotfile reference-before)" "$(gf_shotfile reference)" "the game is over" "$well1"
mask "$(gf_shotfile reference)" "$(band 0)" "$GF_E2E_TMP/winner.png"
mask "$(gf_shotfile reference)" "$(band 1)" "$GF_E2E_TMP/loser.png"
n=$(compare -metric AE "$GF_E2E_TMP/winner.png" "$GF_E2E_TMP/loser.png" null: 2>&1)
[ "${n%% *}" -gt 0 ] 2>/dev/null || gf_fail "the two verdicts look the same"

gf_log "1P vs. CPU at Hard, from the main menu"
gf_new_home
mkdir -p "$GF_E2E_TMP/home/.glyphfall"
echo "cpu_strength 3" >"$GF_E2E_TMP/home/.glyphfall/glyphfall.settings"
# Player 1 does nothing: a picture every 20 turns of the game (a piece takes longer), up to its end
# and beyond.
last=3000
{
    echo "seed 9"
    echo "5 shot menu"
    gf_taps 10 "down arrow" "down arrow" "down arrow" "down arrow" return
    echo "40 shot game"
    for t in $(seq 60 20 $last); do echo "$t shot play-$t"; done
    gf_taps $((last + 10)) escape
    echo "$((last + 20)) shot menu-after"
} | gf_play_script
lower0="${w}x$((4 * box_y))+$left0+$((top0 + 9 * box_y))"
gf_expect_same "$(gf_shotfile game)" "$g2p" "the game against the computer starts" "$lower0"

# Each new piece of the computer changes its preview; its well holds three blocks for each piece
# that came down (all but the one falling, whose preview came last), less those blown: a line of
# three blown leaves at least three fewer.
aside=""
blown=""
pieces=0
over=""
preview=$(colours "$(gf_shotfile game)")
for t in $(seq 60 20 $last); do
    shot=$(gf_shotfile "play-$t")
    now=$(colours "$shot")
    [ "$now" != "$preview" ] && pieces=$((pieces + 1)) && preview=$now
    read -r h0 h1 h2 h3 h4 total <<<"$(heights "$shot")"
    if [ -z "$aside" ] && [ $((h0 + h1 + h3 + h4)) -gt 0 ]; then
        aside="columns $h0 $h1 $h2 $h3 $h4"
        gf_log "ok: the computer put blocks away from the middle column at turn $t (stacks $aside)"
    fi
    if [ -z "$blown" ] && [ "$total" -le $((3 * pieces - 6)) ]; then
        blown="$total blocks after $pieces pieces"
        gf_log "ok: blocks of the computer's well were blown by turn $t ($blown)"
    fi
    mask "$shot" "$(band 0)" "$GF_E2E_TMP/verdict.png"
    n=$(compare -metric AE "$GF_E2E_TMP/verdict.png" "$GF_E2E_TMP/loser.png" null: 2>&1)
    if [ "${n%% *}" = 0 ]; then over=$t; break; fi
done
[ -n "$over" ] || gf_fail "player 1's well never showed LOSER"
[ -n "$aside" ] || gf_fail "the computer never placed a block outside the middle column"
[ -n "$blown" ] || gf_fail "no line of the computer's was seen blown ($pieces pieces seen)"
gf_log "ok: player 1 topped out and is the LOSER at turn $over; the computer's well showed $pieces new pieces"

# The winner's well keeps its blocks and shows its verdict; the loser's empties.
[ $((over + 200)) -le $last ] || gf_fail "the game ended too late for the script's last pictures"
gf_expect_same "$(gf_shotfile "play-$((over + 100))")" "$(gf_shotfile "play-$((over + 200))")" "the finished game stands still" "$well0"
final=$(gf_shotfile "play-$((over + 200))")
read -r h0 h1 h2 h3 h4 total <<<"$(heights "$final")"
[ "$total" -gt 0 ] || gf_fail "the computer's well is empty at the end"
mask "$final" "$well0" "$GF_E2E_TMP/well0.png"
mask "$final" "$(band 0)" "$GF_E2E_TMP/band0.png"
all=$(convert "$GF_E2E_TMP/well0.png" -format '%[fx:int(mean * w * h + 0.5)]' info:)
text=$(convert "$GF_E2E_TMP/band0.png" -format '%[fx:int(mean * w * h + 0.5)]' info:)
[ "$all" = "$text" ] || gf_fail "player 1's well holds more than its verdict ($all pixels differ from the empty well, $text of them in the verdict)"
gf_log "ok: the computer's well keeps $total blocks; player 1's well is empty but for the verdict"

gf_expect_same "$(gf_shotfile menu-after)" "$(gf_shotfile menu)" "Escape leaves the finished game for the main menu" "320x60+0+0"
echo "PASS"
