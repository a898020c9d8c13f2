#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, or only the packages named as arguments (tools a
# script needs now and then, such as valgrind); skips what is already present, but for unzip where it is outdated.
# Installing needs the superuser: run by another user, it installs through sudo, which may ask for a password, and
# where there is no sudo it fails, naming the missing packages and the command to run as root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libsimdjson-dev libboost1.81-dev libboost-url1.81-dev
    libplist-dev libcli11-dev libicu-dev libcurl4-openssl-dev uuid-dev libfmt-dev
    libfontconfig-dev libfreetype-dev zlib1g-dev libpng-dev libbrotli-dev libexpat1-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
    unzip zip
    clang libclang-rt-dev llvm
)
if [ $# -gt 0 ]; then
    packages=("$@")
fi

# unzip reads what documents hold, so the one installed is brought to the newest version the package lists know, with
# its security fixes, even where an older one is present.
kept_newest=(unzip)

is_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# Whether the package lists know a newer version of the installed package than the one installed.
is_outdated() {
    local installed candidate
    installed="$(dpkg-query -W -f='${Version}' "$1")"
    candidate="$(apt-cache policy "$1" | awk '/Candidate:/ { print $2 }')"
    [ -n "$candidate" ] && [ "$candidate" != "(none)" ] && dpkg --compare-versions "$candidate" gt "$installed"
}

missing=()
for package in "${packages[@]}"; do
    if ! is_installed "$package"; then
        missing+=("$package")
    elif [[ " ${kept_newest[*]} " == *" $package "* ]] && is_outdated "$package"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

# A run in another clone may be installing at the same time, and apt fails on the other's locks rather than wait: the
# installs take turns.
install=(flock /var/lock/quarvel-deps.lock sh -c
    'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@"' sh "${missing[@]}")
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "Missing Debian packages: ${missing[*]}. Installing them needs the superuser, and there is no sudo here:" \
            "as root, run apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    install=(sudo "${install[@]}")
fi
echo "Installing: ${missing[*]}"
"${install[@]}"
