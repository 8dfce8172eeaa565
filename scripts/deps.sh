# Installs the Debian packages the game, its tests and its tools need, when any is missing.
# Sourced by ./play and ./check.
gf_packages_build=(cmake g++ make pkg-config libsdl1.2-dev libenet-dev)
gf_packages_test=(clang libclang-rt-14-dev googletest libgtest-dev libbenchmark-dev valgrind xvfb xauth xdotool
    x11-utils imagemagick sox dpkg-dev file libsdl1.2-compat)
# The web page: Emscripten (with its clang, binaryen and node) and a static server for ./web; the
# browser test drives Debian's Chromium from node (npm fetches its driver, see gf_ensure_npm).
gf_packages_web=(emscripten python3)
gf_packages_web_test=(chromium nodejs)
# Building the Debian package (icons, library dependencies), and checking it.
gf_packages_package=(imagemagick dpkg-dev file)
gf_packages_package_check=(lintian desktop-file-utils appstream)
# Only for the handheld's 32-bit ARM: the cross compiler and the emulator (the sysroot is downloaded apart).
gf_packages_arm=(g++-arm-linux-gnueabi qemu-user)

# True when package $1 is installed for this machine's own architecture (or for all architectures).
# The same name may be installed for other architectures too, on machines that cross-build: those
# copies do not count, and the plain `dpkg -s NAME` is ambiguous there.
gf_package_present() {
    local native line
    native=$(dpkg --print-architecture)
    while read -r line; do
        case "$line" in
        "$native ii" | "all ii") return 0 ;;
        esac
    done < <(dpkg-query -W -f='${Architecture} ${db:Status-Abbrev}\n' "$1" 2>/dev/null)
    return 1
}

gf_ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        gf_package_present "$p" || missing+=("$p")
    done
    # Everything present: no apt-get at all, so that a machine without network starts at once.
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# npm: Debian's nodejs comes without it (the "npm" package), another vendor's nodejs has its own.
gf_ensure_npm() {
    command -v npm >/dev/null 2>&1 || gf_ensure_packages npm
}

# The directory of the SDL 1.2 interface over SDL2 (libsdl1.2-compat). It installs beside classic
# SDL 1.2, and a game built against classic SDL runs on it with LD_LIBRARY_PATH pointing there.
gf_compat_libdir() {
    local lib
    lib=$(dpkg -L libsdl1.2-compat 2>/dev/null | grep '/libSDL-1\.2\.so\.0$' | head -n 1)
    [ -n "$lib" ] && dirname "$lib"
}
