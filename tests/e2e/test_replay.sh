#!/usr/bin/env bash
# A game played with keys is recorded; +verify confirms it without a display, and +replay shows
# the same last frame on screen. A damaged copy is refused with status 1.
set -u
source "$(dirname "$0")/lib.sh"

gf_begin

# No animated background and block set 1, so that a finished game is a still picture but for the
# glints of some blocks.
GF_USER_CONFIG="0 2 1
5
1
1
0
0
276 275 303 273 274
97 100 113 119 115
0 0"
# The finished game's picture stands still but for the NEXT preview: its blocks go on glinting until
# Escape, and the replay ends on the glint of that very turn, which no screenshot can catch. So the
# replay's end is the game's final picture, exactly, but for the preview, where each block may be
# caught in another glint (a glint changes fewer than 50 of a block's pixels, another colour over 140).
gf_well_layout
preview_x=$(gf_cfg nx_x0 2)
preview_y=$(gf_cfg nx_y0 2)
glint_max=64
# Picture $1 with the NEXT preview blacked out, as PNG $2.
without_preview() {
    convert "$1" -fill black -draw "rectangle $preview_x,$preview_y $((preview_x + box_x - 1)),$((preview_y + 3 * box_y - 1))" "png:$2"
}
# Picture $1 is the game's final picture, up to the glints of the preview.
game_final_picture() {
    without_preview "$1" "$GF_E2E_TMP/masked.png"
    [ "$(gf_diff "$GF_E2E_TMP/masked.png" "$GF_E2E_TMP/final-masked.png")" = 0 ] || return 1
    local k n
    for k in 0 1 2; do
        n=$(gf_diff_near "$1" "$(gf_shotfile final)" "${box_x}x$box_y+$preview_x+$((preview_y + k * box_y))")
        [ "$n" -le "$glint_max" ] || return 1
    done
}

gf_start_game +p 1
gf_find_window
gf_shot start

# Play: a few moves and colour cycles, the drop held most of the time, until the well fills up.
gf_key Left Up
gf_keydown Shift_R
sleep 1
gf_keyup Shift_R
gf_key Right Right Down
gf_keydown Shift_R
sleep 1
gf_keyup Shift_R
gf_key p
gf_wait_still paused 10 "" 0.3
gf_key p
gf_keydown Shift_R
# The well fills up in the spawn column. A still picture alone does not prove the game is over (a
# starved game skips its drawing), but P pauses a running game and does nothing after a top-out.
over=""
for _ in 1 2 3 4 5 6; do
    gf_wait_still final 120 "" 1.5
    gf_key p
    sleep 2  # a running game shows PAUSED by then; waiting for something that must not happen
    gf_shot final-again
    without_preview "$(gf_shotfile final)" "$GF_E2E_TMP/final-masked.png"
    if game_final_picture "$(gf_shotfile final-again)"; then
        over=1
        break
    fi
    gf_key p  # it was running: on with the game
done
gf_keyup Shift_R
[ -n "$over" ] || gf_fail "the game never ended"
gf_log "ok: the finished game stands still and P does nothing"

gf_key Escape
gf_wait_shot menu 20 unlike "$(gf_shotfile final)"
gf_quit_game

replays="$GF_E2E_TMP/home/.glyphfall/replays"
mapfile -t files < <(find "$replays" -name '*.gfr' 2>/dev/null)
[ "${#files[@]}" = 1 ] || gf_fail "one replay file expected in $replays, found ${#files[@]}"
file="${files[0]}"
gf_log "recorded $(basename "$file"): $(stat -c %s "$file") bytes"

# +verify needs no display at all.
status=0
(cd "$GF_E2E_TMP/work" && env -u DISPLAY HOME="$GF_E2E_TMP/home" timeout 60 "$GF_BINARY" +verify "$file") \
    >"$GF_E2E_TMP/verify.out" 2>"$GF_E2E_TMP/verify.err" || status=$?
sed 's/^/  verify | /' "$GF_E2E_TMP/verify.out" "$GF_E2E_TMP/verify.err" >&2
[ "$status" = 0 ] || gf_fail "+verify ended with status $status"
[ "$(wc -l <"$GF_E2E_TMP/verify.out")" = 1 ] || gf_fail "+verify should print one line for one player"
grep -q '^player 1: score [0-9]*, level 1 (recorded: score [0-9]*, level 1)$' "$GF_E2E_TMP/verify.out" ||
    gf_fail "+verify printed no score line"

# A damaged copy: one byte of the turns changed.
bad="$GF_E2E_TMP/bad.gfr"
cp "$file" "$bad"
size=$(stat -c %s "$bad")
printf '\x5a' | dd of="$bad" bs=1 seek=$((size - 40)) conv=notrunc status=none
status=0
(cd "$GF_E2E_TMP/work" && env -u DISPLAY HOME="$GF_E2E_TMP/home" timeout 60 "$GF_BINARY" +verify "$bad") \
    >"$GF_E2E_TMP/bad.out" 2>"$GF_E2E_TMP/bad.err" || status=$?
[ "$status" = 1 ] || gf_fail "+verify of a damaged file ended with status $status, not 1"
[ "$(wc -l <"$GF_E2E_TMP/bad.err")" = 1 ] || gf_fail "a damaged file should get one line"
gf_log "ok: damaged copy refused: $(cat "$GF_E2E_TMP/bad.err")"

# +replay on screen, at 16x to keep the test short: it ends on the very frame the game ended on.
gf_start_game +replay "$file"
gf_find_window
gf_key Right Right
gf_wait_for replay-final 90 "the game's final picture" game_final_picture
gf_log "ok: the replay's last frame is the game's"
gf_key Escape
gf_expect_exit 20 0
gf_log "ok: +replay left with Escape"

# The main menu's line above "Exit to system", "Replays": the list shows the game and a damaged file as unreadable;
# Return watches the game to its last frame, Escape goes back to the list, and again to the menu.
cp "$bad" "$replays/20000101-000000-01.gfr"
gf_start_game
gf_find_window
gf_wait_shot menu-start 20 unlike "$(gf_shotfile start)"
gf_key Down Down Down Down Down
gf_wait_still menu-replays-line 20 "" 0.5
gf_key Return
gf_wait_shot list 20 unlike "$(gf_shotfile menu-replays-line)"
gf_wait_still list 20 "" 0.5
gf_key Down
gf_wait_shot list-unreadable 20 unlike "$(gf_shotfile list)"
gf_key Up Return Right Right
gf_wait_for list-watched 90 "the game's final picture" game_final_picture
gf_log "ok: the game chosen in the list plays to its last frame"
gf_key Escape
gf_wait_shot list-again 20 like "$(gf_shotfile list)"
gf_log "ok: Escape goes back to the list"
gf_key Escape
gf_wait_shot menu-again 20 like "$(gf_shotfile menu-replays-line)"
gf_log "ok: Escape goes back to the main menu"
[ -f "$replays/20000101-000000-01.gfr" ] || gf_fail "the unreadable file was deleted"
[ "$(find "$replays" -name '*.gfr' | wc -l)" = 2 ] || gf_fail "watching a replay recorded another game"
gf_quit_game
if [ -n "${GF_SCREENSHOT_DIR:-}" ]; then
    cp "$(gf_shotfile list)" "$GF_SCREENSHOT_DIR/menu-replays.png"
    cp "$(gf_shotfile list-unreadable)" "$GF_SCREENSHOT_DIR/menu-replays-unreadable.png"
fi
