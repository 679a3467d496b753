#!/usr/bin/env bash
# Fails, naming them, when C++ sources differ from what the project's .clang-format makes of
# them. Fix with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(find app bench cli common documents extract fuzz results samples tests ui word \
    \( -name '*.cpp' -o -name '*.h' \) | sort)
unformatted=()
for source in "${sources[@]}"; do
    clang-format --dry-run -Werror "$source" >/dev/null 2>&1 || unformatted+=("$source")
done
if [[ ${#unformatted[@]} -gt 0 ]]; then
    echo "Not as .clang-format has them (clang-format -i them):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
