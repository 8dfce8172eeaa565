# The 32-bit ARM build tree build/arm: cross compiler, emulator, sysroot and the configured tree.
# Sourced (after scripts/deps.sh) by ./check and bench/run_all.sh.

# Builds the given targets (all of them when none is given) for ARM with up to $1 jobs: optimised as
# the plain tree is, without its debug information, which only slows the cross build.
gf_arm_build() {
    local jobs=$1
    shift
    local toolchain=()
    # A configured tree keeps its toolchain; naming it again only draws a warning.
    [ -f build/arm/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabi.cmake)
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    gf_ensure_packages "${gf_packages_arm[@]}" &&
        scripts/arm-sysroot.sh build/arm-sysroot &&
        cmake -S . -B build/arm -DGF_WERROR=ON "${toolchain[@]}" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null &&
        cmake --build build/arm -j "$jobs" "${targets[@]}"
}
