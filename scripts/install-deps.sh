#!/bin/sh
# Installs the Debian packages Quorvel needs to build, run and test, when missing.
set -eu

packages="build-essential cmake pkg-config qt6-base-dev libsodium-dev libgl-dev
  libx11-dev libxcb1-dev libgtest-dev libbenchmark-dev putty putty-tools python3-paramiko
  xvfb xauth xdotool x11-utils trayer openbox
  g++-mingw-w64-x86-64-posix wine wine64 clang libclang-rt-14-dev"

missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing="$missing $package"
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# shellcheck disable=SC2086
$sudo apt-get install -y -q --no-install-recommends $missing
