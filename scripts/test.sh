#!/usr/bin/env bash
# Installs what is missing, checks that every C++ source is formatted as .clang-format says,
# builds Lindenmoor and runs every test headless: in the normal
# build, then again built with AddressSanitizer and UndefinedBehaviorSanitizer, then the tests
# that read on several threads built with ThreadSanitizer; last, builds the Debian package and
# checks it (scripts/package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
cmake --preset default >/dev/null
cmake --build --preset default
export QT_QPA_PLATFORM=offscreen
ctest --preset default
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan
scripts/package.sh
