#!/usr/bin/env bash
# A full disk under the player's home: the screenshot, the high scores, the configuration and the
# settings file each fail to save with one line naming the file and the system's reason, the old
# files stay whole, and the game goes on and ends normally. The home is a small tmpfs filled to the
# brim where this machine can mount one, else the game runs with a preloaded shim whose writes there
# fail with ENOSPC (GF_FULL_DISK=shim chooses the shim).
set -u
source "$(dirname "$0")/lib.sh"

gf_begin
home="$GF_E2E_TMP/home"
mode=shim
if [ "${GF_FULL_DISK:-}" != shim ] && mount -t tmpfs -o size=256k tmpfs "$home" 2>/dev/null; then
    mode=tmpfs
    full_disk_cleanup() {
        [ -n "$GF_GAME_PID" ] && gf_stop "$GF_GAME_PID"
        GF_GAME_PID=""
        umount "$home"
        gf_cleanup
    }
    trap full_disk_cleanup EXIT
else
    [ -n "${GF_NOSPACE:-}" ] && [ -f "$GF_NOSPACE" ] || gf_skip "no tmpfs can be mounted and GF_NOSPACE is not the shim"
fi
gf_log "full disk by $mode"

dir="$home/.glyphfall"
cfg="$dir/glyphfall.cfg"
settings="$dir/glyphfall.settings"
scores="$dir/glyphfall.scores"
shot="$home/glyphfall-scr.pcx"
mkdir -p "$dir"
# Hard, level 10, no background, no intro: a well that fills at once. Zero scores: any game enters.
GF_SCORES_FILE="$scores"
printf '%s\n' Ann 0 Bob 0 Cid 0 Dee 0 Eve 0 >"$scores"
printf 'sound_volume 3\n' >"$settings"
cp "$GF_DATA_DIR/gf320/logo.pcx" "$shot"
printf '0 2 1\n6\n10\n0\n0\n0\n276 275 303 273 274\n97 100 113 119 115\n0 0\n' >"$cfg"
sums() { md5sum "$cfg" "$settings" "$scores" "$shot"; }
before=$(sums)

if [ $mode = tmpfs ]; then
    dd if=/dev/zero of="$home/filler" bs=4k >/dev/null 2>&1
    [ "$(df --output=avail "$home" | tail -n 1 | tr -d ' ')" = 0 ] || gf_fail "the tmpfs is not full: $(df "$home")"
else
    export GF_NOSPACE_DIR="$home"
    export LD_PRELOAD="$GF_NOSPACE"
fi
gf_start_game
unset LD_PRELOAD
gf_find_window

err="$GF_E2E_TMP/game.err"
# Waits for the line $1 on the game's standard error.
wait_line() {
    local n=0
    until grep -q -x -F "$1" "$err"; do
        kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended while waiting for: $1"
        [ $n -lt $((100 * GF_WAIT_SLACK)) ] || gf_fail "no line within $((10 * GF_WAIT_SLACK)) s: $1"
        sleep 0.1
        n=$((n + 1))
    done
    gf_log "ok: $1"
}
nospace="No space left on device"

menu=$(gf_data_png menu)
gf_wait_shot menu 10 like "$menu" "48x40+0+0"
gf_key Print
wait_line "glyphfall: cannot save $shot: $nospace"

# A one-player game held down until the well is full, then the name entry and Return.
gf_well_layout
well="$((5 * box_x))x$((13 * box_y))+$left+$top"
gf_key Return
gf_wait_for game 10 "the game screen" gf_game_screen_up
gf_keydown Shift_R
gf_wait_still full 60 "$well" 0.8
gf_keyup Shift_R
gf_key Escape
gf_wait_shot entry 10 unlike "$(gf_shotfile full)" "$well"
gf_key x Return
wait_line "glyphfall: cannot save $scores: $nospace"
gf_key Escape  # the table goes, the menu is back
gf_wait_shot menu-again 10 like "$menu" "48x40+0+0"

gf_key alt+backslash  # a larger window: both the configuration and the settings file change
gf_quit_game 20
grep -q -x -F "glyphfall error: cannot write user config file '$cfg': $nospace" "$err" ||
    gf_fail "no line for the configuration"
grep -q -x -F "glyphfall: cannot save $settings: $nospace" "$err" || gf_fail "no line for the settings file"
gf_log "ok: the configuration and the settings file each said why they were not saved"

# One line per failed save; the recorded game's failed save says so as well.
others=$(grep -v -x -F -e "glyphfall: cannot save $shot: $nospace" -e "glyphfall: cannot save $scores: $nospace" \
    -e "glyphfall error: cannot write user config file '$cfg': $nospace" -e "glyphfall: cannot save $settings: $nospace" "$err" |
    grep -v -E "^glyphfall: cannot save $dir/replays/[^ ]+\.gfr: $nospace\$")
[ -z "$others" ] || gf_fail "other messages: $others"
for f in "$shot" "$scores" "$cfg" "$settings"; do
    [ "$(grep -c -F "$f:" "$err")" -le 1 ] || gf_fail "more than one line for $f"
done
[ "$(sums)" = "$before" ] || gf_fail "the old files changed: $(sums)"
gf_log "ok: the screenshot, the scores, the configuration and the settings are as they were"
leftovers=$(find "$home" -name '*.tmp-*')
[ -z "$leftovers" ] || gf_fail "temporary files left: $leftovers"
gf_dump_game_output
echo "PASS"
