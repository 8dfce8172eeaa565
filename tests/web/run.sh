#!/usr/bin/env bash
# The web page in a real browser. Builds the page (the Emscripten objects are kept in build/web/obj,
# the data set comes from the host build), takes the desktop build's picture of the menu under Xvfb,
# plays the page in headless Chromium (tests/web/browser_test.js) and verifies the page's replay
# with the desktop build. Usage: tests/web/run.sh HOST_BUILD JOBS, HOST_BUILD a built host tree.
set -u
cd "$(dirname "$0")/../.."
host=$(cd "$1" && pwd)
jobs=$2
source scripts/deps.sh
source scripts/web.sh
gf_ensure_packages "${gf_packages_web[@]}" "${gf_packages_web_test[@]}"
gf_ensure_npm
gf_web_build "$host" "$jobs" || { echo "FAIL: the web page does not build"; exit 1; }

# The page's download: the page, the code and the data set, as a server compresses them.
bytes=0
for f in build/web/index.html build/web/glyphfall.js build/web/glyphfall.wasm build/web/glyphfall.data; do
    bytes=$((bytes + $(gzip -9 -c "$f" | wc -c)))
done
echo "web: the page, code and data set download as $bytes bytes compressed (gzip -9)"
[ "$bytes" -le $((3 * 1024 * 1024)) ] || { echo "FAIL: the page's download is over 3 MB"; exit 1; }

# puppeteer-core as the lock file pins it, in the build tree; installed again when the lock changes.
driver=build/web-test
mkdir -p "$driver"
if [ ! -d "$driver/node_modules" ] || ! cmp -s tests/web/package-lock.json "$driver/package-lock.json"; then
    cp tests/web/package.json tests/web/package-lock.json "$driver/"
    (cd "$driver" && npm ci --ignore-scripts --no-audit --no-fund >/dev/null) || { echo "FAIL: npm ci"; exit 1; }
fi

probe=$(mktemp -d /tmp/gf-chromium-probe-XXXXXX)
if ! timeout 60 chromium --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$probe" \
    --dump-dom about:blank >/dev/null 2>&1; then
    rm -rf "$probe"
    echo "SKIP: the web page's browser test: chromium cannot start here"
    exit 0
fi
rm -rf "$probe"

export GF_BINARY="$host/glyphfall" GF_DATA_DIR="$host/data"
source tests/e2e/lib.sh
gf_begin
server_pid=""
trap '[ -n "$server_pid" ] && gf_stop "$server_pid"; gf_cleanup' EXIT

# The desktop build's menu on a first run, as its own screenshot (Print) saves it: the same system
# configuration as the page's.
GF_SYS_CONFIG=$(cat dist/glyphfall.cfg)
gf_start_game
gf_find_window
logo=$(gf_data_png logo)
gf_wait_shot intro 8 like "$logo"
gf_key space
gf_wait_shot menu 5 unlike "$logo"
gf_key Print
gf_wait_file "$GF_E2E_TMP/home/glyphfall-scr.pcx" 5
convert "pcx:$GF_E2E_TMP/home/glyphfall-scr.pcx" -depth 8 "rgb:$GF_E2E_TMP/menu.rgb" ||
    gf_fail "ImageMagick cannot read the desktop's screenshot"
gf_quit_game

# A static server on a port of its own choosing, which it names once it listens.
python3 -u -m http.server 0 --bind 127.0.0.1 --directory build/web >"$GF_E2E_TMP/server.log" 2>&1 &
server_pid=$!
port=""
waited=0
while [ -z "$port" ]; do
    kill -0 "$server_pid" 2>/dev/null || gf_fail "the web server ended: $(cat "$GF_E2E_TMP/server.log")"
    [ $waited -lt $((100 * GF_WAIT_SLACK)) ] || gf_fail "the web server named no port"
    sleep 0.1
    waited=$((waited + 1))
    port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$GF_E2E_TMP/server.log" | head -n 1)
done
gf_log "web server on port $port (pid $server_pid)"

# The animated difficulty indicator's row of blocks is the one part of the menu not compared: its
# animation frames reach a row above and below the blocks' cells, and go on at their own pace.
mkdir -p "$GF_E2E_TMP/web"
NODE_PATH="$PWD/$driver/node_modules" node tests/web/browser_test.js "http://127.0.0.1:$port/" \
    "$GF_E2E_TMP/menu.rgb" "$GF_E2E_TMP/web" "$(( $(gf_cfg diffy) - 2 ))" "$(( $(gf_cfg box_y_size) + 4 ))" ||
    gf_fail "the game in the browser"

# The replay recorded in the browser, verified by the desktop build.
replay="$GF_E2E_TMP/web/$(cat "$GF_E2E_TMP/web/replay-name")"
score=$(cat "$GF_E2E_TMP/web/score")
out=$(cd "$GF_E2E_TMP/work" && HOME="$GF_E2E_TMP/home" "$GF_BINARY" +verify "$replay" 2>&1) ||
    gf_fail "the desktop build does not verify the browser's replay: $out"
[[ "$out" == "player 1: score $score, level "* ]] ||
    gf_fail "the desktop build's verification says: $out"
gf_log "ok: the desktop build verifies the browser's replay: $out"
