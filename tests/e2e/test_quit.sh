#!/usr/bin/env bash
# Left Alt + X ends the program with status 0 from every screen, except the intro, which it only
# leaves for the menu.
set -u
source "$(dirname "$0")/lib.sh"

gf_begin
source "$(dirname "$0")/quit_common.sh"

for screen in menu instructions options keylist keyprompt game pausemenu topten nameentry; do
    gf_log "--- left Alt + X on the $screen screen"
    "reach_$screen"
    gf_key alt+x
    qc_expect_clean_exit "$screen"
    case $screen in
    keyprompt)
        # The left Alt press on its own is an ordinary key and the prompt takes it; the X that
        # follows with Alt held is the quit and never reaches the prompt.
        [ "$(sed -n 7p "$GF_E2E_TMP/home/.glyphfall/glyphfall.cfg")" = "308 275 303 273 274" ] ||
            gf_fail "the key prompt stored: $(sed -n 7p "$GF_E2E_TMP/home/.glyphfall/glyphfall.cfg")"
        ;;
    nameentry)
        # A name entry ended by quitting keeps the score, under the name offered (USER), and Eve,
        # the last entry, gives way to it.
        [ "$(sed -n 1p "$QC_SCORES")" = "${USER:-Player}" ] && ! grep -qx Eve "$QC_SCORES" ||
            gf_fail "the quit lost the score: $(tr '\n' ' ' <"$QC_SCORES")"
        ;;
    esac
done

# On the intro any key press is a key that ends it, the left Alt press too; so that X comes with Alt
# while the intro is still up, Alt goes down while the window has lost the focus. SDL reads the held
# Alt from the keyboard state when the focus comes back, without a key press. The intro ends on the
# X and the program goes on to the menu.
gf_log "--- left Alt + X on the intro"
QC_N=$((QC_N + 1))
gf_new_home
gf_start_game
gf_find_window
gf_wait_shot intro-alt 8 like "$(gf_data_png logo)"
QC_CUR="$(gf_shotfile intro-alt)"
root=$(xwininfo -root | awk '/Window id/ {print $4}')
xdotool windowfocus --sync "$root"
xdotool keydown Alt_L
xdotool windowfocus --sync "$GF_WINDOW"
sleep 0.3  # how long the intro is watched with Alt held
gf_shot intro-alt-held
gf_expect_same "$(gf_shotfile intro-alt)" "$(gf_shotfile intro-alt-held)" "holding Alt does not end the intro"
qc_go menu-after-intro x
gf_expect_same "$(gf_shotfile menu-after-intro)" "$(gf_data_png menu)" "the intro gives way to the menu" "48x40+0+0" "$GF_NEAR"
# The first picture unlike the intro may be the menu half drawn on a loaded machine: the menu must
# settle and stay, the program still running.
gf_wait_still menu-after-intro-later 10 "$QC_SCREEN" 0.5
gf_log "ok: the menu stays"
# The same X, Alt still held, on the menu: so the one on the intro did come with Alt.
gf_key x
qc_expect_clean_exit "menu after the intro"
xdotool keyup Alt_L
echo "PASS"
