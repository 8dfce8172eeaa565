# shellcheck shell=bash
# Shared by the quit tests: one fresh run per screen, each from an empty home, walked to its screen.
# Source after lib.sh and gf_init/gf_start_xvfb.

# Hard, level 10, no animated background: the well fills quickly and stands still once full.
GF_SYS_CONFIG="0 2 1
6
10
0
0
0
276 275 303 273 274
97 100 113 119 115
0 0"
QC_SCREEN="$(gf_cfg scr_x_size)x$(gf_cfg diffy)+0+0"   # the screen above the animated difficulty indicator
QC_WELL="$((5 * $(gf_cfg box_x_size)))x$((13 * $(gf_cfg box_y_size)))+$(gf_cfg board_left 2)+$(gf_cfg board_top 2)"
QC_SCORES="$GF_E2E_TMP/scores.txt"
QC_CUR=""
QC_N=0

# Presses keys and waits until the screen shows something else; the new picture becomes the current.
qc_go() {
    local name="$1"
    shift
    gf_key "$@"
    gf_wait_shot "$name" 6 unlike "$QC_CUR" "$QC_SCREEN"
    QC_CUR="$GF_E2E_TMP/shots/$name-cur.png"
    cp "$(gf_shotfile "$name")" "$QC_CUR"
}

# A new run from an empty home, up to the intro picture. The high-score table is five zero scores, so
# that any finished one-player game goes to the name entry.
qc_start() {
    QC_N=$((QC_N + 1))
    gf_new_home
    printf '%s\n' Ann 0 Bob 0 Cid 0 Dee 0 Eve 0 >"$QC_SCORES"
    GF_SCORES_FILE="$QC_SCORES"
    gf_start_game "$@"
    gf_find_window
    gf_wait_shot "intro-$QC_N" 8 like "$(gf_data_png logo)"
    QC_CUR="$GF_E2E_TMP/shots/intro-$QC_N-cur.png"
    cp "$(gf_shotfile "intro-$QC_N")" "$QC_CUR"
}

qc_to_menu() { qc_go "menu-$QC_N" space; }

# The screens, each reached from a new run.
reach_intro() { qc_start; }
reach_menu() { qc_start && qc_to_menu; }
reach_instructions() { reach_menu && qc_go "instructions-$QC_N" Down Down Down Return; }
reach_options() { reach_menu && qc_go "options-$QC_N" Down Down Return; }
reach_keylist() { reach_options && qc_go "keylist-$QC_N" Down Down Down Down Down Return; }
reach_keyprompt() { reach_keylist && qc_go "keyprompt-$QC_N" Return; }
reach_game() { reach_menu && qc_go "game-$QC_N" Return; }
reach_pausemenu() { reach_game && qc_go "pausemenu-$QC_N" Escape; }
reach_topten() {
    reach_menu
    gf_wait_shot "topten-$QC_N" 16 unlike "$QC_CUR" "$QC_SCREEN"   # after ten idle seconds
}
reach_nameentry() {
    reach_game
    gf_keydown Shift_R
    gf_wait_still "full-$QC_N" 60 "$QC_WELL" 0.8
    gf_keyup Shift_R
    QC_CUR="$(gf_shotfile "full-$QC_N")"
    qc_go "nameentry-$QC_N" Escape
}

# After a normal end: status 0, nothing on standard error, the configuration written.
qc_expect_clean_exit() {
    gf_expect_exit 10 0
    [ -s "$GF_E2E_TMP/game.err" ] && gf_fail "$1: messages on standard error: $(cat "$GF_E2E_TMP/game.err")"
    [ "$(head -n 1 "$GF_E2E_TMP/home/.glyphfall/glyphfall.cfg" 2>/dev/null)" = "0 2 1" ] ||
        gf_fail "$1: no configuration written on the way out"
    gf_log "ok: $1: the program ended with status 0 and saved its configuration"
}
