#!/usr/bin/env bash
# Walks the menus of the real game: instructions, options, the idle high-score display, exit.
set -u
source "$(dirname "$0")/lib.sh"

gf_begin

# Medium difficulty, no intro, no animated background.
GF_USER_CONFIG="0 2 1
5
1
0
0
0
276 275 303 273 274
97 100 113 119 115
0 0"
# The menu lines, away from the animated difficulty indicator below them.
lines="320x96+0+64"
gf_start_game
gf_find_window
gf_wait_shot menu 8 like "$(gf_data_png menu)" "48x40+0+0"

gf_key Down Down Down
gf_wait_shot menu-instructions 5 unlike "$(gf_shotfile menu)" "$lines"
gf_expect_differ "$(gf_shotfile menu)" "$(gf_shotfile menu-instructions)" "Down moves the highlight" "$lines"

gf_key Return
gf_wait_shot instructions-1 5 unlike "$(gf_shotfile menu-instructions)" "$lines"
gf_expect_differ "$(gf_shotfile menu-instructions)" "$(gf_shotfile instructions-1)" "Return on Instructions shows a page" "$lines"
gf_key space
gf_wait_shot instructions-2 5 unlike "$(gf_shotfile instructions-1)" "$lines"
gf_expect_differ "$(gf_shotfile instructions-1)" "$(gf_shotfile instructions-2)" "a key turns the page" "$lines"
gf_key Left
gf_wait_shot instructions-back 5 like "$(gf_shotfile instructions-1)" "$lines"
gf_expect_same "$(gf_shotfile instructions-1)" "$(gf_shotfile instructions-back)" "Left goes back a page" "$lines"
gf_key Right
gf_wait_shot instructions-2-again 5 like "$(gf_shotfile instructions-2)" "$lines"
gf_key space space space space space space space
gf_wait_shot instructions-last 5 unlike "$(gf_shotfile instructions-2)" "$lines"
kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended in the instructions"
gf_key Left
gf_wait_shot instructions-last-back 5 unlike "$(gf_shotfile instructions-last)" "$lines"
kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "Left on the last page ended the game"
gf_key Right
gf_wait_shot instructions-last-again 5 like "$(gf_shotfile instructions-last)" "$lines"
gf_log "ok: Left on the last page goes back a page"
gf_key space
gf_wait_shot menu-back 5 like "$(gf_shotfile menu-instructions)" "$lines"
gf_expect_same "$(gf_shotfile menu-instructions)" "$(gf_shotfile menu-back)" "the last page goes back to the menu, same line" "$lines"
gf_key Return
gf_wait_shot instructions-again 5 like "$(gf_shotfile instructions-1)" "$lines"
gf_key Escape
gf_wait_shot menu-escape 5 like "$(gf_shotfile menu-instructions)" "$lines"
gf_expect_same "$(gf_shotfile menu-instructions)" "$(gf_shotfile menu-escape)" "Escape leaves the instructions at once" "$lines"

gf_key Up Return
gf_wait_shot options 5 unlike "$(gf_shotfile menu-back)" "$lines"
gf_key Right
gf_wait_shot options-hard 5 unlike "$(gf_shotfile options)" "$lines"
gf_expect_differ "$(gf_shotfile options)" "$(gf_shotfile options-hard)" "Right on Difficulty changes it" "$lines"
# Down stops at the last line, "Return to Main Menu", however many lines the options have.
gf_key Down Down Down Down Down Down Down Down Down Down Down Down Return
gf_wait_shot menu-options 5 unlike "$(gf_shotfile options-hard)" "$lines"

# Ten seconds without a key: the high scores; a key brings the menu back and does nothing else.
gf_wait_shot idle 16 unlike "$(gf_shotfile menu-options)" "$lines"
gf_expect_differ "$(gf_shotfile menu-options)" "$(gf_shotfile idle)" "the high scores after ten idle seconds" "$lines"
gf_key Return
gf_wait_shot menu-after-idle 5 unlike "$(gf_shotfile idle)" "$lines"
gf_expect_same "$(gf_shotfile menu-options)" "$(gf_shotfile menu-after-idle)" "the key that ends the table is consumed" "$lines"

gf_key Down Down Down Down Down Return
gf_wait_exit 20
[ "$GF_GAME_STATUS" = "0" ] || gf_fail "the game ended with status $GF_GAME_STATUS, not 0"
cfg="$GF_E2E_TMP/home/.glyphfall/glyphfall.cfg"
[ "$(sed -n 2p "$cfg")" = "6" ] || gf_fail "the saved difficulty is '$(sed -n 2p "$cfg")', not 6"
gf_log "ok: Exit to system ends the program and the new difficulty is saved"
gf_dump_game_output
echo "PASS"
