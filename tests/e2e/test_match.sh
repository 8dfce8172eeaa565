#!/usr/bin/env bash
# Two-player games as a match: the score between the wells counts each player's wins, Space at a
# result plays the next game with the score kept, and the main menu starts a new match at "0 : 0".
set -u
source "$(dirname "$0")/lib.sh"

gf_script_begin
box_x=$(gf_cfg box_x_size)
box_y=$(gf_cfg box_y_size)
left0=$(gf_cfg board_left 0)
left1=$(gf_cfg board_left 1)
top=$(gf_cfg board_top 0)
scr_w=$(gf_cfg scr_x_size)
scr_h=$(gf_cfg scr_y_size)
read -r _ font_h < <(sed -n 4p "$GF_DATA_DIR/gf320/fontn.txt")
wells="$((left1 + 5 * box_x - left0))x$((13 * box_y))+$left0+$top"
# Between the wells' frames, from the middle of the wells down.
gap_x=$((left0 + 5 * box_x + 4))
between="$((left1 - 4 - gap_x))x$((13 * box_y / 2))+$gap_x+$((top + 13 * box_y / 2))"
bottom_line="${scr_w}x${font_h}+0+$((scr_h - font_h))"
g2p=$(gf_data_png g2p)
screen_up() { [ "$(gf_diff "$1" "$g2p" "$((left0 - 8))x$((2 * box_y))+0+$((top + 11 * box_y))")" = 0 ]; }

# Player 1 drops every piece at once (right Shift) and loses each game; Space at the result plays
# the next game, Return leaves the match, and the menu's two-player game starts a new one.
GF_USER_CONFIG=$(gf_config 0 0)
{
    echo "seed 4"
    echo "5 shot start"
    echo "10 press right shft"
    echo "580 shot first"
    echo "600 shot first-line"
    echo "601 release right shft"
    gf_taps 610 space
    echo "620 shot second"
    echo "630 press right shft"
    echo "1200 shot third"
    echo "1220 shot third-line"
    echo "1221 release right shft"
    gf_taps 1230 return
    echo "1240 shot menu"
    gf_taps 1250 "down arrow" return
    echo "1270 shot again"
} | gf_play_script +p 2
screen_up "$(gf_shotfile start)" || gf_fail "no two-player game screen"
gf_expect_differ "$(gf_shotfile start)" "$g2p" "a score stands between the wells" "$between"

gf_expect_same "$(gf_shotfile first)" "$(gf_shotfile first-line)" "the wells stand still: the first game is over" "$wells"
gf_expect_differ "$(gf_shotfile first-line)" "$g2p" "the result shows a line at the bottom" "$bottom_line"
gf_expect_differ "$(gf_shotfile start)" "$(gf_shotfile first-line)" "player 2's win counts at once" "$between"

screen_up "$(gf_shotfile second)" || gf_fail "Space at the result does not start the next game"
gf_expect_differ "$(gf_shotfile first-line)" "$(gf_shotfile second)" "the result's line is gone" "$bottom_line"
gf_expect_same "$(gf_shotfile first-line)" "$(gf_shotfile second)" "the next game keeps the score" "$between"

gf_expect_same "$(gf_shotfile third)" "$(gf_shotfile third-line)" "the wells stand still: the second game is over" "$wells"
gf_expect_differ "$(gf_shotfile second)" "$(gf_shotfile third-line)" "the second win counts" "$between"
if [ -n "${GF_SCREENSHOT_DIR:-}" ]; then
    convert "$(gf_shotfile third-line)" "png:$GF_SCREENSHOT_DIR/match-result.png"
fi

gf_expect_same "$(gf_shotfile menu)" "$(gf_data_png menu)" "Return leaves the match for the main menu" "48x40+0+0"
screen_up "$(gf_shotfile again)" || gf_fail "the menu's two-player game does not start"
gf_expect_same "$(gf_shotfile start)" "$(gf_shotfile again)" "a new match starts at 0 : 0" "$between"
echo "PASS"
