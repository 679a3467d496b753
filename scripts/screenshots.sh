#!/usr/bin/env bash
# Uses the program as a user would, by keyboard (and the right mouse button for the results
# menu), on a virtual screen with a window manager, and takes screenshots on the way:
#   1-progress-1x.png      the main window during a long run over documents in a folder
#                          whose path has 200 characters
#   2-unreadable-1x.png    the report of the 30 damaged documents among them
#   3-results-1x.png       the results list when the run is over, showing its newest results
#   4-results-menu-1x.png  the results list's menu, open
#   5-text-sets-1x.png     the text-sets window opened again after a run
#   6-between-1x.png       "Extract Between" during a run, its progress under its texts
#   7-preferences-1x.png   Preferences (Ctrl+Comma) with comments, link targets, expressions, case and whole
#                          words ticked
#   8-caption-1x.png       the main window whose results options say what is read
# At 1x scale, and again at 2x with SCALE=2. Needs Xvfb, openbox, xdotool and ImageMagick
# (installed when missing). Usage: scripts/screenshots.sh [OUTPUT_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/screenshots}")
scale=${SCALE:-1}
mkdir -p "$out"
for tool in Xvfb openbox xdotool import; do
    command -v "$tool" >/dev/null || {
        sudo=(); [[ $(id -u) -ne 0 ]] && sudo=(sudo)
        "${sudo[@]}" apt-get install -y -q xvfb openbox xdotool imagemagick >/dev/null
        break
    }
done
[[ -x build/default/app/lindenmoor ]] || { cmake --preset default >/dev/null && cmake --build --preset default; }

work=$(mktemp -d)
display=:$((70 + RANDOM % 20))
cleanup() {
    kill "${program:-}" "${manager:-}" "${server:-}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A folder whose path is 200 characters long, with 400 long reports and a poem in it.
folder=$work/$(printf 'projects-archive-%.0s' {1..14})
folder=${folder:0:200}
mkdir -p "$folder"
for i in $(seq -w 1 400); do
    cp "build/default/app/Samples/Long Report.docx" "$folder/Long Report $i.docx"
done
cp "build/default/app/Samples/A Door (text sets).docx" "$folder/A Door.docx"
# Thirty that came back damaged, in a folder of their own beside it.
damaged="$folder-returned by the printer"
mkdir -p "$damaged"
for i in $(seq -w 1 30); do
    printf 'PK\003\004 cut short' >"$damaged/Quarterly Report $i.docx"
done

Xvfb "$display" -screen 0 $((1600 * scale))x$((900 * scale))x24 >/dev/null 2>&1 & server=$!
sleep 1
export DISPLAY=$display
openbox >/dev/null 2>&1 & manager=$!
sleep 1
export LINDENMOOR_DEVELOPMENT=1 QT_SCALE_FACTOR=$scale HOME=$work
start_program() {
    build/default/app/lindenmoor >/dev/null 2>&1 & program=$!
}
start_program

window() { xdotool search --sync --onlyvisible --name "^$1\$" | head -1; }
keys() { xdotool key --delay 60 "$@"; sleep 0.4; }
type_text() { xdotool type --delay 5 "$1"; sleep 0.3; }
shot() { sleep "${2:-0.5}"; import -window root "$out/$1"; echo "$out/$1"; }

# "Add All Word File(s) In Folder": Tab from the document list to it, Enter; the extension;
# the folder, typed into the folder dialog's name field.
add_folder() {
    main=$(window Lindenmoor)
    xdotool windowactivate --sync "$main"
    sleep 1
    keys Tab Tab Return
    type_text docx
    keys Return
    sleep 1
    type_text "$1"
    keys Return
    sleep 2
}
add_folder "$folder"
# From that button to the text box of "Extract Lines By Number:", where Enter runs it.
for _ in $(seq 1 12); do keys Tab; done
type_text "1,2,3"
keys Return
shot "1-progress-${scale}x.png" 1.3
# The run ends with "Done.", which Enter closes; the list shows its newest results.
sleep 20
keys Return
shot "3-results-${scale}x.png" 0.5

# The results list's menu, opened with the right mouse button over the list.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + WIDTH * 3 / 4)) $((Y + HEIGHT / 2)) click 1
sleep 0.3
xdotool click 3
shot "4-results-menu-${scale}x.png" 1
keys Escape

# The text-sets window: back from the results list to its button, a set, a run; the window
# hides when the run is over and is opened again.
keys shift+Tab shift+Tab shift+Tab Return
sets=$(window "Extract Lines Containing These Text Sets")
xdotool windowactivate --sync "$sets"
keys Tab Tab Return     # "Add Text"
type_text "door"
keys Return
keys Tab Tab Tab Return # "Start Extracting"
sleep 12
xdotool windowactivate --sync "$main"
keys Return             # the main window's button, focused again
shot "5-text-sets-${scale}x.png" 1

# Preferences by keyboard: Ctrl+Comma, comments, link targets, regular expressions, case and whole words by
# their mnemonics;
# Enter takes them, and the results options' caption says what is read.
keys Escape             # the text-sets window, opened again above
xdotool windowactivate --sync "$main"

# "Extract Between": two buttons back from the text-sets one; the start and end texts, Enter.
keys shift+Tab shift+Tab Return
between=$(window "Extract Between")
xdotool windowactivate --sync "$between"
type_text " "           # every word: a run of a few seconds
keys Tab
type_text " "
keys Return
shot "6-between-${scale}x.png" 1.3
sleep 30
keys Escape
xdotool windowactivate --sync "$main"
keys ctrl+comma
window Preferences >/dev/null
keys alt+c alt+b alt+n alt+l alt+r alt+a alt+w alt+k End
shot "7-preferences-${scale}x.png" 0.5
keys Return
shot "8-caption-${scale}x.png" 0.5

# Again from the start, with the damaged documents: "Extract All Lines", five buttons on from
# the folder button, ends with the report of every one of them.
kill "$program"
wait "$program" 2>/dev/null || true
start_program
add_folder "$damaged"
for _ in $(seq 1 5); do keys Tab; done
keys Return
window "Application Error" >/dev/null
shot "2-unreadable-${scale}x.png" 1
