#!/usr/bin/env bash
# Installs the Debian packages Lindenmoor builds, runs and tests with, when any is missing.
# Quick when everything is there; needs root (or sudo) only when something must be installed.
# With "bench", also what the benchmarks compare with (and a Chinese and Japanese font, so that
# East-Asian text is measured in real glyphs on both sides); with "fuzz", the fuzzers' compiler;
# with "package", what builds and checks the Debian package.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config python3
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    libexpat1-dev libzip-dev zlib1g-dev libdeflate-dev libicu-dev libxml2-dev
    libharfbuzz-dev libfontconfig-dev libfreetype-dev
    libgtest-dev libgmock-dev clang-format
    python3-dev pybind11-dev python3-pytest python3-distributed
    fonts-liberation2 fonts-dejavu-core fonts-crosextra-carlito fonts-crosextra-caladea
)
case ${1:-} in
bench) packages+=(python3 python3-docx python3-uno pandoc docx2txt time antiword catdoc libreoffice-writer-nogui
    fonts-wqy-zenhei) ;;
fuzz) packages+=(clang libclang-rt-14-dev) ;;
package) packages+=(dpkg-dev lintian desktop-file-utils appstream file) ;;
esac

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# A fresh machine may have no package lists yet; fetch them only when the install needs them.
if ! "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
