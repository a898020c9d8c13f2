#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, or only the packages named as arguments (tools a
# script needs now and then, such as valgrind); skips what is already present.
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

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
