#!/usr/bin/env bash
# The Debian package: built from this tree, unpacked into a scratch root, and the game in it started
# from another directory with an empty home. It finds its own files beside itself, plays a one-player
# game into the high scores, and leaves the configuration and the scores under that home.
set -u
source "$(dirname "$0")/lib.sh"

gf_begin
for t in cpack dpkg-deb dpkg-shlibdeps file identify; do
    command -v "$t" >/dev/null 2>&1 || gf_fail "$t is not installed"
done
[ -f "${GF_BUILD_DIR:-}/CPackConfig.cmake" ] || gf_fail "no CPack configuration in ${GF_BUILD_DIR:-?}"
[ -f "${GF_FIXED_RAND:-}" ] || gf_fail "GF_FIXED_RAND is not a file: ${GF_FIXED_RAND:-unset}"

pkg="$GF_E2E_TMP/pkg"
timeout 600 cpack --config "$GF_BUILD_DIR/CPackConfig.cmake" -B "$pkg" >"$GF_E2E_TMP/cpack.log" 2>&1 ||
    gf_fail "cpack failed: $(tail -n 5 "$GF_E2E_TMP/cpack.log")"
debs=("$pkg"/glyphfall_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || gf_fail "not one package in $pkg: ${debs[*]}"
deb=${debs[0]}
gf_log "built $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libsdl1.2debian* ]] || gf_fail "the package does not depend on the SDL 1.2 runtime: $depends"
owners=$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)
[ "$owners" = "root/root" ] || gf_fail "files not owned by root in the package: $owners"

root="$GF_E2E_TMP/root"
dpkg -x "$deb" "$root" || gf_fail "dpkg -x failed"
share="$root/usr/share"
for f in games/glyphfall share/games/glyphfall/glyphfall.rc share/games/glyphfall/glyphfall.cfg \
    share/games/glyphfall/gf320/dataset.cfg share/applications/glyphfall.desktop share/man/man6/glyphfall.6.gz \
    share/doc/glyphfall/copyright share/doc/glyphfall/changelog.Debian.gz \
    share/icons/hicolor/scalable/apps/glyphfall.svg; do
    [ -s "$root/usr/$f" ] || gf_fail "the package has no /usr/$f"
done
[ -n "$(find "$share/metainfo" -name '*.metainfo.xml')" ] || gf_fail "the package has no AppStream metadata"
for size in 16 22 24 32 48 64 128 256; do
    icon="$share/icons/hicolor/${size}x${size}/apps/glyphfall.png"
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] || gf_fail "no ${size} px icon"
done
[[ "$(file -b "$root/usr/games/glyphfall")" == *", stripped"* ]] || gf_fail "the program is not stripped"
gf_log "ok: program, data set, run-control file, menu entry, icons, manual page and copyright are in place"

# The pictures the checks below compare with are the installed data set's.
GF_DATA_DIR="$share/games/glyphfall"
home="$GF_E2E_TMP/home"
elsewhere="$GF_E2E_TMP/elsewhere"
mkdir -p "$home" "$elsewhere"
# rand() always 0: every piece is one colour and blows away where it lands, so holding the drop
# key scores 500 a piece and the levels go by on their own.
(
    cd "$elsewhere" || exit 1
    exec env HOME="$home" USER=tester DISPLAY="$GF_DISPLAY" SDL_AUDIODRIVER=dummy LD_PRELOAD="$GF_FIXED_RAND" \
        "$root/usr/games/glyphfall" >"$GF_E2E_TMP/game.out" 2>"$GF_E2E_TMP/game.err"
) &
GF_GAME_PID=$!
gf_find_window

logo=$(gf_data_png logo)
menu_png=$(gf_data_png menu)
corner="48x40+0+0"
gf_wait_shot intro 10 like "$logo"
gf_log "ok: the installed game shows the intro of a first run"
gf_key space
gf_wait_shot menu 5 unlike "$logo"
gf_expect_same "$(gf_shotfile menu)" "$menu_png" "the main menu" "$corner" "$GF_NEAR"
gf_key Return
gf_wait_shot game 5 unlike "$menu_png" "$corner"

gf_well_layout
well="$((5 * box_x))x$((13 * box_y))+$left+$top"
# Levels 1 to 3 ask for 40 + 45 + 50 blocks: 45 pieces, 22500 points, more than the table's last
# 20000. Level 4 is the first with the blue wave behind the well.
gf_keydown Shift_R
start=$(date +%s)
while :; do
    kill -0 "$GF_GAME_PID" 2>/dev/null || gf_fail "the game ended while playing"
    gf_shot playing
    read -r r g b <<<"$(gf_mean "$(gf_shotfile playing)" "$well")"
    [ "$b" -gt 150 ] && [ "$b" -gt $((r + 80)) ] && break
    [ $(($(date +%s) - start)) -lt 600 ] || gf_fail "level 4 did not come within 600 s (well mean $r $g $b)"
    sleep 0.5
done
gf_keyup Shift_R
gf_log "ok: level 4 reached after $(($(date +%s) - start)) s"

# Escape opens the pause menu; the top left of its panel covers a still part of the status box.
read -r pw ph <<<"$(identify -format '%w %h' "$(gf_data_png pmenu)")"
panel="40x8+$(( ($(gf_cfg scr_x_size) - pw) / 2 + 2 ))+$(( ($(gf_cfg scr_y_size) - ph) / 2 + 1 ))"
gf_shot before-pause
gf_key Escape
gf_wait_shot pause 5 unlike "$(gf_shotfile before-pause)" "$panel"
gf_key Down Return  # "Exit to Main Menu"
gf_wait_shot entry 5 like "$menu_png" "$corner"
gf_log "ok: leaving the game leads to the name entry"
gf_key Return  # the name offered is $USER
scores="$home/.glyphfall/glyphfall.scores"
gf_wait_file "$scores" 10
gf_wait_shot table 5 unlike "$(gf_shotfile entry)" "320x180+0+0"
gf_key space
gf_wait_shot menu-again 5 unlike "$(gf_shotfile table)" "320x96+0+64"
gf_key Down Down Down Down Down Down Down Return  # "Exit to system"
gf_expect_exit 20 0
gf_log "ok: the game ended with status 0"

cfg="$home/.glyphfall/glyphfall.cfg"
[ "$(wc -l <"$cfg")" = 9 ] && [ "$(head -n 1 "$cfg")" = "0 2 1" ] ||
    gf_fail "the configuration under the home is not the nine-line file: $(cat "$cfg" 2>&1)"
[ "$(wc -l <"$scores")" = 10 ] || gf_fail "the high-score file has $(wc -l <"$scores") lines, not 10"
entry=$(grep -n -x tester "$scores" | cut -d: -f1)
[ -n "$entry" ] || gf_fail "tester is not in the high scores: $(tr '\n' ' ' <"$scores")"
score=$(sed -n "$((entry + 1))p" "$scores")
[ "$score" -ge 22500 ] 2>/dev/null || gf_fail "tester's score is '$score', not at least 22500"
gf_log "ok: tester entered the high scores with $score"
others=$(cd "$home" && find . -mindepth 1 ! -path ./.glyphfall ! -path './.glyphfall/glyphfall.cfg*' \
    ! -path './.glyphfall/glyphfall.scores*' ! -path ./.glyphfall/replays ! -path './.glyphfall/replays/*')
[ -z "$others" ] || gf_fail "the home holds more than the configuration, the scores, their locks and the replays: $others"
replays=$(find "$home/.glyphfall/replays" -type f 2>/dev/null | wc -l)
[ "$replays" = 1 ] || gf_fail "the game played should be recorded once under the home, found $replays replay files"
[ -z "$(ls -A "$elsewhere")" ] || gf_fail "the game wrote into its working directory: $(ls -A "$elsewhere")"
# The system configuration was found, so there is no "No config file found" line.
[ ! -s "$GF_E2E_TMP/game.err" ] || gf_fail "the game complained: $(cat "$GF_E2E_TMP/game.err")"
[ "$(head -n 1 "$GF_E2E_TMP/game.out")" = "Welcome to Glyph Fall!" ] || gf_fail "no welcome line"
gf_dump_game_output
echo "PASS"
