#!/usr/bin/env bash
# Two-player games as a match: the score between the wells counts each player's wins, Space at a
# result plays the next game with the score kept, and the main menu starts a new match at "0 : 0".
set -u
source "$(dirname "$0")/lib.sh"

gf_begin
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
screen_up() { [ "$(gf_diff_near "$1" "$g2p" "$((left0 - 8))x$((2 * box_y))+0+$((top + 11 * box_y))")" = 0 ]; }

# Player 1 drops every piece at once (right Shift) and loses each game.
lose_a_game() {
    gf_keydown Shift_R
    gf_wait_still "$1" 120 "$wells" 1.0
    gf_keyup Shift_R
    gf_wait_shot "$1-line" 5 unlike "$g2p" "$bottom_line"
}

GF_USER_CONFIG=$(gf_config 0 0)
gf_start_game +p 2
gf_find_window
gf_wait_for start 10 "the two-player game screen" screen_up
gf_expect_differ "$(gf_shotfile start)" "$g2p" "a score stands between the wells" "$between" "$GF_NEAR"

lose_a_game first
gf_expect_differ "$(gf_shotfile start)" "$(gf_shotfile first-line)" "player 2's win counts at once" "$between"

gf_key space
gf_wait_shot second 10 unlike "$(gf_shotfile first-line)" "$bottom_line"
screen_up "$(gf_shotfile second)" || gf_fail "Space at the result does not start the next game"
gf_expect_same "$(gf_shotfile first-line)" "$(gf_shotfile second)" "the next game keeps the score" "$between"

lose_a_game third
gf_expect_differ "$(gf_shotfile second)" "$(gf_shotfile third-line)" "the second win counts" "$between"
cp "$(gf_shotfile third-line)" "${GF_SCREENSHOT_DIR:-$GF_E2E_TMP}/match-result.png" 2>/dev/null || true

# Return leaves the match for the main menu; the menu's two-player game starts a new one.
gf_key Return
gf_wait_shot menu 10 like "$(gf_data_png menu)" "48x40+0+0"
gf_key Down Return
gf_wait_for again 10 "the two-player game screen" screen_up
gf_expect_same "$(gf_shotfile start)" "$(gf_shotfile again)" "a new match starts at 0 : 0" "$between"
gf_quit_game
echo "PASS"
