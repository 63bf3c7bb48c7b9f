#!/usr/bin/env bash
# Granulating a file in the built Standalone on a virtual X display, as a user does it: the preset
# menu opened with a click on the name, "Load audio..." (its last item) chosen with the keys, the
# file's path typed into the chooser that opens, and its Open button clicked. The window then says
# what it loaded, Freeze is on, and the line area shows the file's ten seconds (a string plucked
# twenty times, fading out over its last six seconds: loud on the right, the older end, quiet on
# the left). The banner fades; the picture stays. A text file chosen the same way is refused with
# its reason in the window, and the texture stays. The screenshots stay for people to look at.
# Usage: standalone_load_audio_test.sh STANDALONE_BINARY SCREENSHOT_PREFIX
set -euo pipefail
app=$(realpath "$1")
prefix=$(realpath -m "$2")
# shellcheck source=editor_host.sh
source "$(dirname "$0")/editor_host.sh"
rerun_on_xvfb 90 "$0" "$@"
screen_on_failure "$prefix-failed.png"

use_work_folder
sox -n -r 44100 -c 2 -b 16 "$work/plucks.wav" synth 0.5 pluck A2 pluck E3 fade 0 0.5 0.45 repeat 19 fade t 0 10 6
echo "these are words, not samples" > "$work/notes.wav"

HOME="$work" XDG_DATA_HOME="$work/data" JACK_NO_START_SERVER=1 start_in_window 80 "$app"
find_editor
# Parts of the editor: the line area below the banner's row, the banner's row, the Freeze button.
lines() { shoot "$work/w.png"; crop "$work/w.png" 40 120 580 64 "$1"; }
banner() { shoot "$work/w.png"; crop "$work/w.png" 200 96 260 22 "$1"; }
freeze() { shoot "$work/w.png"; crop "$work/w.png" 523 52 100 34 "$1"; }
chooser_open() { xdotool search --onlyvisible --name '^Load audio into the history$' > /dev/null; }
chooser_gone() { ! chooser_open; }

# load FILE: the preset menu, its last item with the keys, the path typed into the chooser's file
# box (the chooser is 600 x 500; the box at 41..579, 427..447) and its Open button (543, 476)
# clicked. Leaves a screenshot of the chooser at $prefix-chooser-N.png.
loads=0
load() {
  click 484 32
  wait_for 10 menu_shown || fail "the preset menu did not open"
  xdotool key --window "$window" Up Return
  chooser=$(timeout 10 xdotool search --sync --onlyvisible --name '^Load audio into the history$' | head -n 1) || true
  [ -n "$chooser" ] || fail "Load audio... opened no chooser"
  loads=$((loads + 1))
  timeout 15 import -window root "$prefix-chooser-$loads.png" 2> /dev/null || true
  xdotool mousemove --window "$chooser" 300 437 click 1
  xdotool key --window "$chooser" ctrl+a
  xdotool type --window "$chooser" --delay 20 "$1"
  xdotool mousemove --window "$chooser" 543 476 click 1
  wait_for 10 chooser_gone || fail "the chooser did not close on Open"
  pointer_off
  alive
}

lines "$work/lines-before.png"
banner "$work/no-banner.png"
freeze "$work/freeze-before.png"
load "$work/plucks.wav"
wait_for 10 picture_until lines "$work/lines-loaded.png" "$work/lines-before.png" -ge 5000 settled ||
  fail "the line area does not show the loaded file"
banner "$work/banner.png"
freeze "$work/freeze-loaded.png"
shoot "$prefix-loaded.png"
echo "line area: $(changed "$work/lines-before.png" "$work/lines-loaded.png") pixels changed by the loaded file"
echo "banner: $(changed "$work/no-banner.png" "$work/banner.png") pixels; Freeze button: $(changed "$work/freeze-before.png" "$work/freeze-loaded.png") pixels changed"
[ "$(changed "$work/no-banner.png" "$work/banner.png")" -ge 1000 ] || fail "no banner says what was loaded"
[ "$(changed "$work/freeze-before.png" "$work/freeze-loaded.png")" -ge 500 ] || fail "Freeze did not turn on"

# A few seconds on, the banner has faded; the waveform keeps the file.
wait_for 15 picture_until banner "$work/banner-later.png" "$work/banner.png" -ge 1000 settled || fail "the banner did not fade"
shoot "$prefix-loaded-later.png"
lines "$work/lines-later.png"
[ "$(changed "$work/lines-loaded.png" "$work/lines-later.png")" -le 200 ] || fail "the loaded picture did not stay"

# A text file is refused with its reason; the loaded texture stays.
load "$work/notes.wav"
wait_for 10 picture_until banner "$work/refused.png" "$work/banner-later.png" -ge 1000 ||
  fail "no banner says why the text file was refused"
shoot "$prefix-refused.png"
lines "$work/lines-refused.png"
[ "$(changed "$work/lines-later.png" "$work/lines-refused.png")" -le 200 ] || fail "a refused file changed the loaded picture"
echo "screenshots: $prefix-*.png"
echo "PASS"
