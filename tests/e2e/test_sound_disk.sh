#!/usr/bin/env bash
# Records the game's sound with SDL's disk audio driver and explains the recording sample by sample:
# the digit keys' effects, a landing and whatever blows follow it, silence everywhere else; then the
# same in 8-bit output (+a8).
set -u
source "$(dirname "$0")/lib.sh"

[ -f "${GF_DATA_DIR:-}/gf320/dataset.cfg" ] || gf_skip "no data set at ${GF_DATA_DIR:-?}/gf320 (the generator has not run)"
command -v sox >/dev/null 2>&1 || gf_fail "sox is not installed"
gf_init
gf_start_xvfb

rate=44100
decoder="$(dirname "$0")/mixdecode.awk"
for i in 0 1 2; do
    od -An -v -td2 -w2 "$GF_DATA_DIR/gf320/sfx$i.snd" >"$GF_E2E_TMP/fx$i.txt"
done
fxlen() { wc -l <"$GF_E2E_TMP/fx$1.txt"; }

# The disk driver sleeps SDL_DISKAUDIODELAY ms per buffer of 2048 samples (46.4 ms at 44100 Hz); its
# default of 150 ms would record at a third of real time.
export SDL_DISKAUDIODELAY=46
GF_USER_CONFIG=$(gf_config 0 0)

# Starts a one-player game on level 1 recording into $1; the extra arguments go to the game.
start_recording() {
    export SDL_DISKAUDIOFILE="$1"
    shift
    GF_E2E_AUDIO=disk gf_start_game +p 1 +l 1 "$@"
    gf_find_window
    local waited=0
    while [ ! -s "$SDL_DISKAUDIOFILE" ]; do
        [ $waited -lt $((50 * GF_WAIT_SLACK)) ] || gf_fail "nothing was written to $SDL_DISKAUDIOFILE"
        sleep 0.1
        waited=$((waited + 1))
    done
    if grep -q -e "sound could not be initialised" -e "Cannot open audio" "$GF_E2E_TMP/game.err"; then
        gf_fail "the disk audio device did not open"
    fi
}

# What the disk driver's file holds. Classic SDL records the game's own output, mono, 16-bit or
# 8-bit. The SDL 1.2 interface over SDL2 converts it for a device of its own, 16-bit stereo, through
# floating point: a 16-bit sample may move by one, and an 8-bit one comes back exactly from its
# 16-bit form.
sox_format() {
    if [ "$GF_SDL_LIBRARY" = compat ]; then echo "-e signed -b 16 -c 2"
    elif [ "$1" = 8 ]; then echo "-e unsigned -b 8 -c 1"
    else echo "-e signed -b 16 -c 1"; fi
}

# The recording $1 as one sample per line in the game's output format $2 (16 or 8).
recording_samples() {
    local raw="$1" fmt="$2"
    if [ "$GF_SDL_LIBRARY" != compat ]; then
        if [ "$fmt" = 16 ]; then od -An -v -td2 -w2 "$raw"; else od -An -v -tu1 -w1 "$raw"; fi
        return
    fi
    od -An -v -td2 -w4 "$raw" | awk -v fmt="$fmt" '
        $1 != $2 { print "the channels differ at sample " NR - 1 >"/dev/stderr"; exit 3 }
        fmt == 8 { x = $1 / 256; print (x < 0 ? -int(-x + 0.5) : int(x + 0.5)) + 128; next }
        { print $1 }'
}

# Decodes a recording ($1, format $2) into $GF_E2E_TMP/events ("SAMPLE EFFECT" lines).
decode() {
    local raw="$1" fmt="$2" txt="$GF_E2E_TMP/rec.txt" out="$GF_E2E_TMP/decoded" tol=0
    recording_samples "$raw" "$fmt" >"$txt" || gf_fail "the $fmt-bit recording is not what the $GF_SDL_LIBRARY library writes"
    [ "$GF_SDL_LIBRARY" = compat ] && [ "$fmt" = 16 ] && tol=1
    awk -v fmt="$fmt" -v tol="$tol" -f "$decoder" "$GF_E2E_TMP/fx0.txt" "$GF_E2E_TMP/fx1.txt" "$GF_E2E_TMP/fx2.txt" \
        "$txt" >"$out"
    local status=$?
    sed 's/^/  decoded: /' "$out" >&2
    [ $status = 0 ] || gf_fail "the $fmt-bit recording holds sound that no effect explains: $(grep unexplained "$out")"
    awk '$1 == "event" { print $2, $3 }' "$out" >"$GF_E2E_TMP/events"
}

# sox's "Maximum amplitude" of $3 samples from sample $2 of a recording ($1) of output format $4
# (16 or 8).
sox_max() {
    local enc
    read -r -a enc <<<"$(sox_format "$4")"
    sox -t raw -r $rate "${enc[@]}" "$1" -n trim "$2s" "$3s" stat 2>&1 | awk '/^Maximum amplitude/ { print $3 }'
}
sox_rms() {
    local enc
    read -r -a enc <<<"$(sox_format "$4")"
    sox -t raw -r $rate "${enc[@]}" "$1" -n trim "$2s" "$3s" stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }'
}
is_zero() { awk -v v="$1" 'BEGIN { exit !(v != "" && v + 0 == 0) }'; }
above() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v != "" && v + 0 > t) }'; }

# ---- 16-bit: digit keys, silent digit keys, a landing ----
# The game is paused while the digit keys sound (they sound in a paused game too), so that the first
# piece stays up in the well however slowly a loaded machine types them; then key 1 marks the
# recording, P lets the piece go on and the drop key brings it to the bottom. Sounds are
# told apart by their order in the recording, not by the wall clock.
gf_well_layout
g1p=$(gf_data_png g1p)
landed_in_centre() {
    [ "$(gf_diff_near "$1" "$g1p" "${box_x}x${box_y}+$((left + 2 * box_x))+$((top + 12 * box_y))")" -gt 50 ]
}
next_piece_at_top() {
    [ "$(gf_diff_near "$1" "$g1p" "${box_x}x${box_y}+$((left + 2 * box_x))+$top")" -gt 50 ]
}
# Waits until the recording $1 has grown by $2 bytes.
wait_recording_grows() {
    local want=$(( $(stat -c %s "$1") + $2 )) n=0
    while [ "$(stat -c %s "$1")" -lt "$want" ]; do
        [ $n -lt $((100 * GF_WAIT_SLACK)) ] || gf_fail "the recording did not grow by $2 bytes in $((n / 10)) s"
        sleep 0.1
        n=$((n + 1))
    done
}
raw16="$GF_E2E_TMP/sound16.raw"
start_recording "$raw16"
gf_key p
sleep 1
gf_key 2                            # effect 1, the landing sound
sleep 1
gf_key 1                            # effect 0, the blow
sleep 1
gf_key 3                            # effect 2, the end of a game (1.15 s)
sleep 1.6
gf_key 1 1                          # effect 0 twice, on two voices
sleep 0.8
gf_key 4 5 9 0                      # effects 3, 4, 8 and 9: no such samples, nothing to hear
sleep 0.8
t_mark=$(gf_now_ms)
gf_key 1 p                          # effect 0 marks the drop; the game goes on
# The drop key in short strokes, each a fifth of the well at most, until the piece lies at the
# bottom: held all the way, it would drop the next pieces too while a loaded machine is slow to show
# the landing, and fill the well.
strokes=0
while :; do
    gf_keydown Shift_R
    sleep 0.15
    gf_keyup Shift_R
    strokes=$((strokes + 1))
    gf_shot landed
    landed_in_centre "$(gf_shotfile landed)" && break
    [ $strokes -lt $((20 * GF_WAIT_SLACK)) ] || gf_fail "the piece did not reach the bottom in $strokes strokes of the drop key"
done
gf_log "the piece lies at the bottom after $strokes strokes of the drop key"
# A falling piece shows in the bottom cell a little before it lands: the next piece at the top of
# the well says it has landed, and the recording growing by four more mixer blocks (1024 stereo
# 16-bit samples each) says the landing's sound is in the file before the game is quit.
gf_wait_for next 10 "the next piece at the top of the well" next_piece_at_top
t_release=$(gf_now_ms)
wait_recording_grows "$raw16" $((4 * 4096))
gf_quit_game
grep -q "sound could not be initialised" "$GF_E2E_TMP/game.err" && gf_fail "sound was reported as not initialised"

decode "$raw16" 16
mapfile -t ev <"$GF_E2E_TMP/events"
[ ${#ev[@]} -ge 7 ] || gf_fail "expected at least 7 effects in the recording, found ${#ev[@]}: ${ev[*]}"
keys_seen="${ev[0]#* } ${ev[1]#* } ${ev[2]#* } ${ev[3]#* } ${ev[4]#* } ${ev[5]#* }"
[ "$keys_seen" = "1 0 2 0 0 0" ] ||
    gf_fail "the keys 2, 1, 3, 1, 1, 1 should give effects 1 0 2 0 0 0, the recording holds $keys_seen"
gf_log "ok: keys 2, 1, 3, 1, 1, 1 recorded as effects $keys_seen, each sample exactly the mixer's"
s_key2=${ev[0]% *}
s_key3=${ev[2]% *}
s_mark=${ev[5]% *}

# After the mark: the landing (effect 1) first, then only landings and blows. The piece had most of
# the well to fall, which takes seconds at the normal speed; the drop lands it before the last stroke ends.
s_land=${ev[6]% *}
[ "${ev[6]#* }" = 1 ] || gf_fail "the first sound after the keys is effect ${ev[6]#* }, not the landing (1)"
# The disk driver's pace is near real time (within 30 %): the mark and the release bound the drop.
hi=$(( s_mark + (t_release - t_mark + 300) * rate * 13 / 10000 ))
[ "$s_land" -gt "$s_mark" ] && [ "$s_land" -le "$hi" ] ||
    gf_fail "the landing sound starts at sample $s_land, outside the drop ($s_mark..$hi)"
gf_log "ok: the landing sounds at sample $s_land, $(( (s_land - s_mark) * 1000 / rate )) ms after the mark"
for e in "${ev[@]:6}"; do
    case "${e#* }" in 0|1) ;; *) gf_fail "effect ${e#* } sounded during the drop";; esac
done
gf_log "after the drop: $(printf '%s ' "${ev[@]:6}" | awk '{ for (i = 2; i <= NF; i += 2) printf "%s", ($i == 1 ? "landing " : "blow ") }')"

# sox over the same recording: silence before the first key and across the silent digit keys,
# sound where the effects play.
m=$(sox_max "$raw16" 0 "$s_key2" 16)
is_zero "$m" || gf_fail "sox finds sound (max $m) before the first key"
s_end_keys=$(( ${ev[4]% *} + $(fxlen 0) ))
m=$(sox_max "$raw16" "$s_end_keys" $((s_mark - s_end_keys)) 16)
is_zero "$m" || gf_fail "sox finds sound (max $m) between the last effect keys and the mark, across the keys 4 5 9 0"
gf_log "ok: sox: silent up to sample $s_key2 and from $s_end_keys to $s_mark (the keys 4, 5, 9, 0)"
r=$(sox_rms "$raw16" "$s_land" "$(fxlen 1)" 16)
above "$r" 0.02 || gf_fail "sox finds the landing too quiet (RMS $r)"
r2=$(sox_rms "$raw16" "$s_key3" "$(fxlen 2)" 16)
above "$r2" 0.05 || gf_fail "sox finds effect 2 too quiet (RMS $r2)"
gf_log "ok: sox: RMS $r over the landing, $r2 over effect 2 (half level of the samples)"

# ---- 8-bit output ----
raw8="$GF_E2E_TMP/sound8.raw"
start_recording "$raw8" +a8
gf_key p                            # no piece lands meanwhile
sleep 1
gf_key 2
sleep 1
gf_key 1
sleep 1
gf_quit_game
grep -q "Trying 8-bit audio format" "$GF_E2E_TMP/game.err" && gf_fail "+a8 still asked for 16-bit first"

decode "$raw8" 8
got=$(awk '{ printf "%s ", $2 }' "$GF_E2E_TMP/events")
[ "$got" = "1 0 " ] || gf_fail "in 8-bit output the keys 2, 1 should give effects 1 0, the recording holds $got"
gf_log "ok: the 8-bit output, recorded by the $GF_SDL_LIBRARY library, explains as effects $got"
! grep -q '^initblock' "$GF_E2E_TMP/decoded" ||
    gf_fail "the 8-bit output starts with a block of zero bytes (a click), not silence (128)"
s8=$(awk 'NR == 1 { print $1 }' "$GF_E2E_TMP/events")
from=$((s8 > 20000 ? s8 - 20000 : 0))
m=$(sox_max "$raw8" "$from" $((s8 - from)) 8)
is_zero "$m" || gf_fail "sox finds sound (max $m) before the first 8-bit effect: silence should be 128"
r=$(sox_rms "$raw8" "$s8" "$(fxlen 1)" 8)
above "$r" 0.04 || gf_fail "sox finds the 8-bit effect 1 too quiet (RMS $r)"
gf_log "ok: sox: 8-bit silence is 128, effect 1 at RMS $r (full level)"
echo "PASS"
