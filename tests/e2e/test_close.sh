#!/usr/bin/env bash
# A window close request (WM_DELETE_WINDOW, as a window manager sends it) ends the program with
# status 0 from the menu, a game and the pause menu; on the intro it only leads to the menu.
set -u
source "$(dirname "$0")/lib.sh"

[ -f "${GF_DATA_DIR:-}/gf320/dataset.cfg" ] || gf_skip "no data set at ${GF_DATA_DIR:-?}/gf320 (the generator has not run)"
[ -n "${GF_WMCLOSE:-}" ] || gf_skip "no close-request helper (GF_WMCLOSE is empty: Xlib was not found at build time)"
gf_init
gf_start_xvfb
source "$(dirname "$0")/quit_common.sh"

for screen in menu game pausemenu; do
    gf_log "--- close request on the $screen screen"
    "reach_$screen"
    gf_wmclose
    qc_expect_clean_exit "$screen"
done

gf_log "--- close request on the intro"
reach_intro
gf_wmclose
gf_wait_shot menu-after-intro 6 unlike "$QC_CUR" "$QC_SCREEN"
gf_expect_same "$(gf_shotfile menu-after-intro)" "$(gf_data_png menu)" "the intro gives way to the menu" "48x40+0+0" "$GF_NEAR"
sleep 0.5  # how long the menu is watched
kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the close request on the intro ended the program"
gf_shot menu-after-intro-later
gf_expect_same "$(gf_shotfile menu-after-intro)" "$(gf_shotfile menu-after-intro-later)" "the menu stays" "$QC_SCREEN"
gf_wmclose
qc_expect_clean_exit "menu after the intro"
echo "PASS"
