#!/usr/bin/env bash
# Granulating a file in the built Standalone on a virtual X display, as a user does it: the preset
# menu opened with a click on the name, "Load audio..." (its last item) chosen with the keys, the
# file's path typed into the chooser that opens, and its Open button clicked. The window then says what it loaded,
# Freeze is on, and the line area shows the file's ten seconds (a string plucked twenty times,
# fading out over its last six seconds: loud on the right, the older end, quiet on the left). A
# text file chosen the same way is refused with its reason in the window. The screenshots stay
# for people to look at.
# Usage: standalone_load_audio_test.sh STANDALONE_BINARY SCREENSHOT_PREFIX
set -euo pipefail
app=$(realpath "$1")
prefix=$(realpath -m "$2")
# shellcheck source=editor_host.sh
source "$(dirname "$0")/editor_host.sh"
rerun_on_xvfb 90 "$0" "$@"

work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT
sox -n -r 44100 -c 2 -b 16 "$work/plucks.wav" synth 0.5 pluck A2 pluck E3 fade 0 0.5 0.45 repeat 19 fade t 0 10 6
echo "these are words, not samples" > "$work/notes.wav"

HOME="$work" XDG_DATA_HOME="$work/data" JACK_NO_START_SERVER=1 timeout 80 "$app" > "$work/app.log" 2>&1 &
app_pid=$!
started+=("$app_pid")
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Torvane$' | head -n 1) || true
[ -n "$window" ] || { cat "$work/app.log"; fail "no window named Torvane appeared"; }
xdotool mousemove 0 0
sleep 2

shoot() { timeout 15 import -window "$window" "$1" 2> "$work/import.log" || { cat "$work/import.log"; fail "cannot capture the window"; }; }
shoot "$work/start.png"
read -r width height < <(identify -format '%w %h\n' "$work/start.png")
left=$(( (width - 640) / 2 ))
top=$((height - 480 - left))
crop() { convert "$1" -crop "$4x$5+$((left + $2))+$((top + $3))" +repage "$6"; }
changed() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d. -f1 || true; }
alive() { kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "the Standalone exited"; }; }

# load FILE SHOT: the preset menu, its last item with the keys, the path typed into the chooser's
# file box (600 x 500; the box at 41..579, 427..447) and its Open button (at 543, 476) clicked.
load() {
  xdotool mousemove --window "$window" $((left + 484)) $((top + 32)) click 1
  sleep 0.5
  xdotool key --window "$window" Up Return
  chooser=$(timeout 10 xdotool search --sync --onlyvisible --name '^Load audio into the history$' | head -n 1) || true
  [ -n "$chooser" ] || { timeout 15 import -window root "$work/no-chooser.png" || true; fail "Load audio... opened no chooser"; }
  sleep 0.5
  timeout 15 import -window root "${2%.png}-chooser.png" 2> /dev/null || true
  xdotool mousemove --window "$chooser" 300 437 click 1
  xdotool key --window "$chooser" ctrl+a
  xdotool type --window "$chooser" --delay 20 "$1"
  sleep 0.3
  xdotool mousemove --window "$chooser" 543 476 click 1
  for _ in $(seq 50); do xdotool search --onlyvisible --name '^Load audio into the history$' > /dev/null || break; sleep 0.2; done
  ! xdotool search --onlyvisible --name '^Load audio into the history$' > /dev/null || fail "the chooser did not close on Open"
  xdotool mousemove 0 0
  sleep 1.5 # the load, and the waveform's next frames
  shoot "$2"
  alive
}

crop "$work/start.png" 40 100 580 84 "$work/lines-before.png"
crop "$work/start.png" 523 52 100 34 "$work/freeze-before.png"
load "$work/plucks.wav" "$prefix-loaded.png"
crop "$prefix-loaded.png" 40 100 580 84 "$work/lines-loaded.png"
crop "$prefix-loaded.png" 523 52 100 34 "$work/freeze-loaded.png"
echo "line area: $(changed "$work/lines-before.png" "$work/lines-loaded.png") pixels changed by the loaded file"
echo "Freeze button: $(changed "$work/freeze-before.png" "$work/freeze-loaded.png") pixels changed"
[ "$(changed "$work/lines-before.png" "$work/lines-loaded.png")" -ge 5000 ] || fail "the line area does not show the loaded file"
[ "$(changed "$work/freeze-before.png" "$work/freeze-loaded.png")" -ge 500 ] || fail "Freeze did not turn on"
# The banner's text in the middle of its row, white on the dark banner.
crop "$prefix-loaded.png" 200 96 260 22 "$work/banner.png"
crop "$work/start.png" 200 96 260 22 "$work/no-banner.png"
[ "$(changed "$work/no-banner.png" "$work/banner.png")" -ge 1000 ] || fail "no banner says what was loaded"

# A few seconds on, the banner has faded; the waveform keeps the file.
sleep 5
shoot "$prefix-loaded-later.png"
crop "$prefix-loaded-later.png" 200 96 260 22 "$work/banner-later.png"
[ "$(changed "$work/banner.png" "$work/banner-later.png")" -ge 500 ] || fail "the banner did not fade"
crop "$prefix-loaded-later.png" 40 120 580 64 "$work/lines-later.png"
crop "$prefix-loaded.png" 40 120 580 64 "$work/lines-loaded-low.png"
[ "$(changed "$work/lines-loaded-low.png" "$work/lines-later.png")" -le 200 ] || fail "the loaded picture did not stay"

# A text file is refused with its reason; the loaded texture stays.
load "$work/notes.wav" "$prefix-refused.png"
crop "$prefix-refused.png" 200 96 260 22 "$work/refused.png"
[ "$(changed "$work/banner-later.png" "$work/refused.png")" -ge 1000 ] || fail "no banner says why the text file was refused"
crop "$prefix-refused.png" 40 120 580 64 "$work/lines-refused.png"
[ "$(changed "$work/lines-later.png" "$work/lines-refused.png")" -le 200 ] || fail "a refused file changed the loaded picture"
echo "screenshots: $prefix-*.png"
echo "PASS"
