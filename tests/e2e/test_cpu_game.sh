#!/usr/bin/env bash
# "1P vs. CPU" from the main menu: while player 1 touches nothing, the computer's well fills away
# from the middle column and loses lines; player 1 tops out, and the verdicts are player 1 LOSER,
# the computer WINNER, as in a game of two people where the second lost.
set -u
source "$(dirname "$0")/lib.sh"

gf_begin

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
gf_start_game +p 2
gf_find_window
gf_keydown q
gf_wait_still reference 60 "$well1" 1.0
gf_keyup q
mask "$(gf_shotfile reference)" "$(band 0)" "$GF_E2E_TMP/winner.png"
mask "$(gf_shotfile reference)" "$(band 1)" "$GF_E2E_TMP/loser.png"
n=$(compare -metric AE "$GF_E2E_TMP/winner.png" "$GF_E2E_TMP/loser.png" null: 2>&1)
[ "${n%% *}" -gt 0 ] 2>/dev/null || gf_fail "the two verdicts look the same"
gf_quit_game

gf_log "1P vs. CPU at Hard, from the main menu"
gf_new_home
mkdir -p "$GF_E2E_TMP/home/.glyphfall"
echo "cpu_strength 3" >"$GF_E2E_TMP/home/.glyphfall/glyphfall.settings"
gf_start_game
gf_find_window
gf_wait_shot menu 20 unlike "$g2p"
gf_key Down Down Down Down Return
lower0="${w}x$((4 * box_y))+$left0+$((top0 + 9 * box_y))"
gf_wait_shot game 20 like "$g2p" "$lower0"

# Player 1 does nothing. Each new piece of the computer changes its preview; its well holds three
# blocks for each piece that came down, less those blown.
aside=""
blown=""
pieces=0
preview=$(colours "$(gf_shotfile game)")
for try in $(seq 1 600); do
    kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended by itself"
    gf_shot play
    now=$(colours "$(gf_shotfile play)")
    [ "$now" != "$preview" ] && pieces=$((pieces + 1)) && preview=$now
    read -r h0 h1 h2 h3 h4 total <<<"$(heights "$(gf_shotfile play)")"
    if [ -z "$aside" ] && [ $((h0 + h1 + h3 + h4)) -gt 0 ]; then
        aside="columns $h0 $h1 $h2 $h3 $h4"
        cp "$(gf_shotfile play)" "$(gf_shotfile aside)"
        gf_log "ok: the computer put blocks away from the middle column (stacks $aside)"
    fi
    if [ -z "$blown" ] && [ "$total" -le $((3 * pieces - 3)) ]; then
        blown="$total blocks after $pieces pieces"
        cp "$(gf_shotfile play)" "$(gf_shotfile blown)"
        gf_log "ok: blocks of the computer's well were blown ($blown)"
    fi
    mask "$(gf_shotfile play)" "$(band 0)" "$GF_E2E_TMP/verdict.png"
    n=$(compare -metric AE "$GF_E2E_TMP/verdict.png" "$GF_E2E_TMP/loser.png" null: 2>&1)
    [ "${n%% *}" = 0 ] && break
    sleep 0.1
done
[ "${n%% *}" = 0 ] || gf_fail "player 1's well never showed LOSER"
[ -n "$aside" ] || gf_fail "the computer never placed a block outside the middle column"
[ -n "$blown" ] || gf_fail "no line of the computer's was seen blown ($pieces pieces seen)"
gf_log "ok: player 1 topped out and is the LOSER; the computer's well showed $pieces new pieces"

# The winner's well keeps its blocks and shows its verdict; the loser's empties.
gf_wait_still over 30 "$well0" 1.0
read -r h0 h1 h2 h3 h4 total <<<"$(heights "$(gf_shotfile over)")"
[ "$total" -gt 0 ] || gf_fail "the computer's well is empty at the end"
mask "$(gf_shotfile over)" "$well0" "$GF_E2E_TMP/well0.png"
mask "$(gf_shotfile over)" "$(band 0)" "$GF_E2E_TMP/band0.png"
all=$(convert "$GF_E2E_TMP/well0.png" -format '%[fx:int(mean * w * h + 0.5)]' info:)
text=$(convert "$GF_E2E_TMP/band0.png" -format '%[fx:int(mean * w * h + 0.5)]' info:)
[ "$all" = "$text" ] || gf_fail "player 1's well holds more than its verdict ($all pixels differ from the empty well, $text of them in the verdict)"
gf_log "ok: the computer's well keeps $total blocks; player 1's well is empty but for the verdict"

gf_key Escape
gf_wait_shot menu-after 20 like "$(gf_shotfile menu)" "320x60+0+0"
gf_log "ok: Escape leaves the finished game for the main menu"
gf_quit_game
echo "PASS"
