# Installs the Debian packages the game, its tests and its tools need, when any is missing.
# Sourced by ./play and ./check.
gf_packages_build=(cmake g++ make pkg-config libsdl1.2-dev googletest libgtest-dev libbenchmark-dev)
gf_packages_test=(valgrind xvfb xauth xdotool x11-utils imagemagick sox)
# Only for the handheld's 32-bit ARM: the cross compiler and the emulator (the sysroot is downloaded apart).
gf_packages_arm=(g++-arm-linux-gnueabi qemu-user)

gf_ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
