#!/usr/bin/env bash
# Builds the Debian package of Lindenmoor (build/package/lindenmoor_VERSION_ARCH.deb) with
# Debian's hardening flags, and checks it: the desktop entry, the AppStream metadata, lintian
# (no errors), and the command line of the package, unpacked into a throw-away folder, reading
# a sample document; and, beside it, python3-lindenmoor: lintian, and its module, unpacked,
# reading the sample. Installs what it needs when missing. Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/install-deps.sh package
build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DLINDENMOOR_BUILD_TESTS=OFF -DLINDENMOOR_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build"
rm -f "$build"/lindenmoor_*.deb "$build"/python3-lindenmoor_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/lindenmoor_*.deb)
python_deb=$(ls "$build"/python3-lindenmoor_*.deb 2>/dev/null || true)

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/org.lindenmoor.Lindenmoor.desktop"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/org.lindenmoor.Lindenmoor.metainfo.xml"
# Errors fail the package; warnings are shown.
lintian --fail-on error "$deb" || { echo "lintian found errors in $deb" >&2; exit 1; }
samples=$(dirname "$(find "$root/usr/lib" -name 'Quarterly Report.docx' | head -1)")
[[ -d $samples ]] || { echo "the package holds no samples" >&2; exit 1; }
"$root/usr/bin/lindenmoor-cli" --version | head -1
lines=$("$root/usr/bin/lindenmoor-cli" lines "$samples/Quarterly Report.docx" | wc -l)
[[ $lines -gt 0 ]] || { echo "the packaged lindenmoor-cli read nothing from a sample" >&2; exit 1; }
echo "$deb: checked (desktop entry, AppStream, lintian; the packaged command line read $lines lines)"
if [[ -n $python_deb ]]; then
    lintian --fail-on error "$python_deb" || { echo "lintian found errors in $python_deb" >&2; exit 1; }
    python_root=$(mktemp -d)
    trap 'rm -rf "$root" "$python_root"' EXIT
    dpkg-deb -x "$python_deb" "$python_root"
    package_dir=$(dirname "$(find "$python_root" -name __init__.py -path '*dist-packages/lindenmoor/*')")
    paragraphs=$(PYTHONPATH=$(dirname "$package_dir") /usr/bin/python3 -c '
import sys, lindenmoor
print(len(lindenmoor.read(sys.argv[1]).paragraphs))' "$samples/Quarterly Report.docx")
    [[ $paragraphs -gt 0 ]] || { echo "the packaged Python module read nothing from a sample" >&2; exit 1; }
    echo "$python_deb: checked (lintian; the packaged module read $paragraphs paragraphs)"
fi
