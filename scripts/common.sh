# shellcheck shell=bash
# What the scripts share: the project's root, installing packages, and building.
# All that is printed here goes to standard error.

root=$(dirname "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")")

for_building=(g++ make cmake libgmp-dev)
# shellcheck disable=SC2034 # The scripts use it.
for_testing=("${for_building[@]}" libgtest-dev locales)

has_header() {
    [[ -e /usr/include/$1 || -e /usr/local/include/$1 ]]
}

# Looks for what a Debian package provides, so that the answer holds on other systems too.
has_package() {
    case $1 in
        libgmp-dev) has_header gmpxx.h ;;
        libgtest-dev) has_header gtest/gtest.h ;;
        locales) [[ -e /usr/share/i18n/locales/C ]] ;;
        *) type -P "$1" >/dev/null ;;
    esac
}

# need PACKAGE...: installs those that are missing.
need() {
    local package missing=() as_root=()
    for package in "$@"; do
        has_package "$package" || missing+=("$package")
    done
    ((${#missing[@]} > 0)) || return 0

    if ! type -P apt-get >/dev/null; then
        echo "Please install this system's equivalents of these Debian packages: ${missing[*]}"
        exit 1
    fi
    if ((EUID != 0)); then
        if ! type -P sudo >/dev/null; then
            echo "There is no sudo here. Please run as root: apt-get install ${missing[*]}"
            exit 1
        fi
        as_root=(sudo)
    fi
    echo "Installing the missing Debian packages: ${missing[*]}"
    "${as_root[@]}" apt-get -qq update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get -qq install --no-install-recommends "${missing[@]}"
} >&2 </dev/null

# build FOLDER [CMAKE_OPTION...]: leaves the programs in FOLDER/bin.
build() {
    cmake -S "$root" -B "$1" --log-level=NOTICE "${@:2}"
    cmake --build "$1" --parallel "$(nproc)"
} >&2 </dev/null
