#!/usr/bin/env bash
# The animated background of the one-player well, level by level: black while the level starts,
# then the level's effect in its own colours, with the fire effects' border left black.
set -u
source "$(dirname "$0")/lib.sh"

gf_begin

gf_well_layout
w=$((5 * box_x))
h=$((13 * box_y))
# The lower part of the well, below the "Level %d" banner in the middle, in two strips: columns 0-1
# and 3-4, away from the piece that falls in column 2.
low_y=$((top + h / 2 + box_y))
low_h=$((top + h - low_y))
strip_l="$((2 * box_x))x$low_h+$left+$low_y"
strip_r="$((2 * box_x))x$low_h+$((left + 3 * box_x))+$low_y"

# "rule" names a test on the mean red, green and blue of a strip.
red()    { [ "$1" -ge 40 ] && [ $((3 * $2)) -le "$1" ] && [ $((6 * $3)) -le "$1" ]; }
orange() { [ "$1" -ge 25 ] && [ $((100 * $2)) -ge $((35 * $1)) ] && [ $((100 * $2)) -le $((75 * $1)) ] && [ $((2 * $3)) -le "$2" ]; }
green()  { [ "$2" -ge 40 ] && [ $((2 * $2)) -gt $((3 * $1)) ] && [ "$2" -gt "$3" ]; }
blue()   { [ "$3" -ge 40 ] && [ "$3" -gt "$2" ] && [ $((2 * $3)) -gt $((3 * $1)) ]; }

GF_USER_CONFIG=$(gf_config 1 0)

# The level's effect in both strips of picture $2, by the rule $1.
effect_shows() {
    local s r g b
    for s in "$strip_l" "$strip_r"; do
        read -r r g b <<<"$(gf_mean "$2" "$s")"
        "$1" "$r" "$g" "$b" || return 1
    done
}

#     level rule   fire (border stays black)
while read -r level rule fire <&3; do
    # The well stays black for two seconds from the level's start, which comes after the game was
    # started: every picture taken in full before 1.9 s from then must show it black. How many such
    # pictures a loaded machine manages is its own affair; the effect must come in the end.
    launch=$(gf_now_ms)
    gf_start_game +p 1 +l "$level"
    gf_find_window
    n=0 black=0
    while :; do
        n=$((n + 1))
        gf_shot "l$level-$n"
        shot=$(gf_shotfile "l$level-$n")
        took=$(( $(gf_now_ms) - launch ))
        if ! gf_game_screen_up "$shot"; then
            :   # the window before its first picture
        elif [ $took -lt 1900 ]; then
            for s in "$strip_l" "$strip_r"; do
                m=$(gf_max "$shot" "$s")
                [ "$m" = 0 ] || gf_fail "level $level: the well is not black $took ms after the start (max $m in $s)"
            done
            black=$((black + 1))
        elif effect_shows "$rule" "$shot"; then
            break
        fi
        [ $took -lt $((10000 * GF_WAIT_SLACK)) ] || gf_fail "level $level: no $rule effect in the well within $took ms"
    done
    gf_log "ok: level $level: the well was black in $black pictures within 1.9 s of the start"
    for s in "$strip_l" "$strip_r"; do
        read -r r g b <<<"$(gf_mean "$shot" "$s")"
        gf_log "ok: level $level: mean rgb($r,$g,$b) in $s is $rule, $took ms after the start"
    done
    if [ "$fire" = yes ]; then
        for edge in "1x$low_h+$left+$low_y" "1x$low_h+$((left + w - 1))+$low_y" \
                    "$((2 * box_x))x1+$left+$((top + h - 1))" "$((2 * box_x))x1+$((left + 3 * box_x))+$((top + h - 1))"; do
            m=$(gf_max "$shot" "$edge")
            [ "$m" = 0 ] || gf_fail "level $level: the fire's border $edge is not black (max $m)"
        done
        gf_log "ok: level $level: the fire leaves the well's left, right and bottom edges black"
    fi
    gf_quit_game
done 3<<'LEVELS'
1 red    yes
2 orange yes
3 green  yes
4 blue   no
5 red    yes
LEVELS
echo "PASS"
