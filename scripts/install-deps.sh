#!/bin/sh
# Installs the Debian packages Quorvel needs, when missing: with the argument "run" only
# what building and running it takes, with "package" also what making its Debian package
# takes, with "package-windows" what cross-building quorvel.exe and packing its MSI and zip
# take, otherwise also what its tests and benchmarks take.
set -eu

packages="build-essential cmake pkg-config qt6-base-dev libsodium-dev libsecret-1-dev
  libgl-dev libx11-dev libxcb1-dev putty xvfb xauth"
# cpack's Debian generator: dpkg-shlibdeps finds the dependencies, file picks the binaries.
package_tools="dpkg-dev file"
windows_tools="g++-mingw-w64-x86-64-posix wixl"
case "${1:-}" in
run) ;;
package) packages="$packages $package_tools" ;;
package-windows) packages="build-essential cmake $windows_tools" ;;
*)
    packages="$packages $package_tools libgtest-dev libbenchmark-dev putty-tools
      python3 python3-paramiko xdotool x11-utils trayer openbox libxtst-dev
      dbus-daemon python3-gi gir1.2-glib-2.0
      $windows_tools wine wine64 clang libclang-rt-14-dev
      desktop-file-utils appstream man-db lintian libglib2.0-bin
      xdg-desktop-portal gnome-keyring libsecret-tools xfce4-panel"
    ;;
esac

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
