#!/usr/bin/env bash
# A one-player game played to its end: the result says how to leave, Return leaves it, and a long
# name typed into the high-score entry stops before the score column with the cursor in sight.
set -u
source "$(dirname "$0")/lib.sh"

gf_script_begin
gf_well_layout
well="$((5 * box_x))x$((13 * box_y))+$left+$top"
scr_w=$(gf_cfg scr_x_size)
scr_h=$(gf_cfg scr_y_size)
read -r glyph_w font_h < <(sed -n 4p "$GF_DATA_DIR/gf320/fontn.txt")
read -r _ gap _ < <(sed -n 5p "$GF_DATA_DIR/gf320/fontn.txt")
advance=$((glyph_w + gap))
ts_x0=$(gf_cfg ts_x0)
ts_x1=$(gf_cfg ts_x1)
bottom_line="${scr_w}x${font_h}+0+$((scr_h - font_h))"
# The fifth row of the table, where a score of a short game enters.
row_y=$((scr_h / 2 - 4 * font_h + 7 * font_h))
name_area="$((ts_x1 - ts_x0))x${font_h}+$ts_x0+$row_y"
score_area="$((scr_w - ts_x1))x${font_h}+$ts_x1+$row_y"

# A table whose last entry any game beats; the player is "p".
scores="$GF_E2E_TMP/work/scores.txt"
printf '%s\n' Ember 100000 Comet 80000 Flux 60000 Nova 40000 Orb 0 >"$scores"
GF_SCORES_FILE="$scores"
GF_USER_CONFIG=$(gf_config 0 0)
export USER=p
g1p=$(gf_data_png g1p)
# Every piece dropped at once: the well fills and the game is over. Then Return, Backspace, the
# alphabet, three letters more and Return.
{
    echo "seed 2"
    echo "5 shot game"
    echo "10 press right shft"
    echo "580 shot over"
    echo "600 shot over-still"
    echo "601 release right shft"
    echo "605 shot over-line"
    gf_taps 610 return
    echo "620 shot entry"
    gf_taps 630 bspace
    echo "640 shot entry-empty"
    GF_TAP_GAP=2 gf_taps 650 a b c d e f g h i j k l m n o p q r s t u v w x y z
    echo "710 shot entry-full"
    GF_TAP_GAP=2 gf_taps 720 x y z
    echo "730 shot entry-more"
    gf_taps 740 return
    echo "760 press left alt"
    echo "761 press x"
} | gf_play_script +p 1
gf_game_screen_up "$(gf_shotfile game)" || gf_fail "no game screen"
gf_expect_same "$(gf_shotfile game)" "$g1p" "no line under a game in play" "$bottom_line"
gf_expect_same "$(gf_shotfile over)" "$(gf_shotfile over-still)" "the well stands still: the game is over" "$well"
gf_expect_differ "$(gf_shotfile over-line)" "$g1p" "the finished game shows a line under it" "$bottom_line"

gf_expect_differ "$(gf_shotfile over-line)" "$(gf_shotfile entry)" "Return opens the name entry" "$name_area"
gf_expect_differ "$(gf_shotfile entry)" "$(gf_shotfile entry-empty)" "Backspace clears a letter" "$name_area"

# 26 letters typed: 16 fit with the cursor after them and a blank before the scores; the rest are refused.
gf_expect_same "$(gf_shotfile entry-full)" "$(gf_shotfile entry-more)" "letters past the column are refused" "$name_area"
gf_expect_same "$(gf_shotfile entry-empty)" "$(gf_shotfile entry-full)" "the name does not overdraw the score" "$score_area"
cursor_cell="${glyph_w}x${font_h}+$((ts_x0 + 16 * advance))+$row_y"
gf_expect_differ "$(gf_shotfile entry-empty)" "$(gf_shotfile entry-full)" "the cursor shows after the 16th letter" "$cursor_cell"
[ $((ts_x0 + 18 * advance)) -le "$ts_x1" ] || gf_fail "the cursor cell reaches into the scores"

[ "$(sed -n 9p "$scores")" = abcdefghijklmnop ] || gf_fail "the saved name is $(sed -n 9p "$scores")"
gf_log "ok: the saved name is the 16 letters that fit: $(sed -n 9p "$scores")"
echo "PASS"
