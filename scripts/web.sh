# Builds the web page into build/web/: the data set made by a host build, the game by Emscripten.
# Sourced by ./web and ./check.

# gf_web_build HOST_BUILD JOBS: HOST_BUILD is a configured host build tree whose generator makes the
# data set gf320; the Emscripten objects are kept in build/web/obj, so a second build redoes only
# what changed.
gf_web_build() {
    local host=$1 jobs=$2
    cmake --build "$host" -j "$jobs" --target dataset_gf320
    # Debian's emscripten runs its tools on node, which finds Debian's node modules only here.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    emcmake cmake -S . -B build/web/obj -DCMAKE_BUILD_TYPE=Release -DGF_WERROR=ON -DGF_WEB_DATA="$host/data" >/dev/null
    cmake --build build/web/obj -j "$jobs"
}
