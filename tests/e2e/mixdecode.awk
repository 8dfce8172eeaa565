# Explains a recording of the game's sound output as effects started at mixing-block boundaries.
#
# Usage: awk -v fmt=16|8 [-v block=1024] [-v tol=N] -f mixdecode.awk fx0.txt fx1.txt fx2.txt out.txt
# Each input holds one integer per line: the effects as signed 16-bit samples (the .snd files), the
# recording as signed 16-bit samples (fmt=16) or unsigned bytes (fmt=8). A recorded sample may lie up
# to tol (default 0) from the mixer's: the rounding of a device that converts the sound.
#
# The mixer starts an effect on the first free of four voices at the start of a block and mixes the
# voices into silence: 16-bit adds each sample halved (truncated) with 16-bit wrap-around; 8-bit takes
# the sample's high byte + 128 and, voice by voice, b = s + (b - 128) / 2. The decoder replays that on
# every block and, where the recording is not explained by the voices already playing, tries one or
# two new effects starting there.
# Prints "event SAMPLE EFFECT" per effect found, "initblock SAMPLE" for an 8-bit block of zero bytes
# (the mixing block as allocated, handed out before the first mix), then "samples N"; on a block nothing explains it
# prints "unexplained SAMPLE expected E got G" and exits with status 2.

function tr(x) { return x < 0 ? -int(-x) : int(x) }
function wrap16(x) { x = x % 65536; if (x < 0) x += 65536; return x >= 32768 ? x - 65536 : x }
function wrap8(x) { x = x % 256; return x < 0 ? x + 256 : x }
function hibyte(s) { return s >= 0 ? int(s / 256) : -int((-s + 255) / 256) }

function mixval(j,    s, k, p, acc) {
    if (fmt == 16) {
        acc = 0
        for (s = 0; s < 4; s++) {
            k = sk[s]; if (k < 0) continue
            p = sp[s] + j
            if (p < len[k]) acc += tr(fx[k, p] / 2)
        }
        return wrap16(acc)
    }
    acc = 128
    for (s = 0; s < 4; s++) {
        k = sk[s]; if (k < 0) continue
        p = sp[s] + j
        if (p < len[k]) acc = wrap8(wrap8(hibyte(fx[k, p]) + 128) + tr((acc - 128) / 2))
    }
    return acc
}

function firstbad(n,    j, d) {
    for (j = 0; j < n; j++) {
        d = mixval(j) - o[j]
        if (d > tol || d < -tol) return j
    }
    return -1
}

function freeslot(    s) { for (s = 0; s < 4; s++) if (sk[s] < 0) return s; return -1 }

# Tries new effects a (and b unless it is -1) started at this block; keeps them when they explain it.
function try_start(n, a, b,    s1, s2) {
    s1 = freeslot(); if (s1 < 0) return 0
    sk[s1] = a; sp[s1] = 0
    if (b >= 0) {
        s2 = freeslot()
        if (s2 < 0) { sk[s1] = -1; return 0 }
        sk[s2] = b; sp[s2] = 0
    }
    if (firstbad(n) < 0) {
        print "event " base " " a
        if (b >= 0) print "event " base " " b
        return 1
    }
    sk[s1] = -1
    if (b >= 0) sk[s2] = -1
    return 0
}

function do_block(n,    j, a, b, s, ok) {
    # The mixing block is handed out once before the first mix, as allocated: zero bytes, which in
    # 8-bit output is not silence (128) but a click.
    if (fmt == 8 && !initseen) {
        for (j = 0; j < n && o[j] == 0; j++) ;
        if (j == n) { print "initblock " base; initseen = 1; base += n; return }
    }
    ok = (firstbad(n) < 0)
    for (a = 0; a < 3 && !ok; a++) ok = try_start(n, a, -1)
    for (a = 0; a < 3 && !ok; a++)
        for (b = 0; b < 3 && !ok; b++) ok = try_start(n, a, b)
    if (!ok) {
        j = firstbad(n)
        print "unexplained " (base + j) " expected " mixval(j) " got " o[j]
        failed = 1
        exit 2
    }
    for (s = 0; s < 4; s++) {
        if (sk[s] < 0) continue
        sp[s] += n
        if (sp[s] >= len[sk[s]]) sk[s] = -1
    }
    base += n
}

BEGIN {
    if (block == "") block = 1024
    tol += 0
    for (s = 0; s < 4; s++) sk[s] = -1
    file = -1; base = 0; n = 0
}
FNR == 1 { file++ }
file < 3 { fx[file, len[file]++] = $1 + 0; next }
{
    o[n++] = $1 + 0
    if (n == block) { do_block(n); n = 0 }
}
END {
    if (failed) exit 2
    if (n > 0) do_block(n)
    print "samples " base
}
