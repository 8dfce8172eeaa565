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
#     level rule   fire (border stays black)
while read -r level rule fire <&3; do
    gf_start_game +p 1 +l "$level"
    gf_find_window
    start=$(gf_now_ms)
    sleep 0.5
    gf_shot "l$level-start"
    took=$(( $(gf_now_ms) - start ))
    [ $took -lt 1300 ] || gf_fail "level $level: the first screenshot came too late ($took ms) to see the black start"
    for s in "$strip_l" "$strip_r"; do
        m=$(gf_max "$(gf_shotfile "l$level-start")" "$s")
        [ "$m" = 0 ] || gf_fail "level $level: the well is not black $took ms into the level (max $m in $s)"
    done
    gf_log "ok: level $level: the well is black $took ms into the level"
    # Still black a moment before the two seconds are up (the game starts after its window shows).
    sleep $(awk -v t=$(( $(gf_now_ms) - start )) 'BEGIN { printf "%.2f", (1500 - t) / 1000 }')
    gf_shot "l$level-later"
    for s in "$strip_l" "$strip_r"; do
        m=$(gf_max "$(gf_shotfile "l$level-later")" "$s")
        [ "$m" = 0 ] || gf_fail "level $level: the well shows something (max $m in $s) 1.5 s after the window showed"
    done

    # Past the two black seconds and the three of the banner.
    sleep $(awk -v t=$(( $(gf_now_ms) - start )) 'BEGIN { printf "%.2f", (3300 - t) / 1000 }')
    gf_shot "l$level-effect"
    shot=$(gf_shotfile "l$level-effect")
    for s in "$strip_l" "$strip_r"; do
        read -r r g b <<<"$(gf_mean "$shot" "$s")"
        "$rule" "$r" "$g" "$b" || gf_fail "level $level: the well's lower part ($s) has mean rgb($r,$g,$b), not $rule"
        gf_log "ok: level $level: mean rgb($r,$g,$b) in $s is $rule"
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
