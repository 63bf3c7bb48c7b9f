#!/usr/bin/env bash
# Starts the built Standalone on a virtual X display, takes a screenshot of its window, checks the
# editor in it (size and a few known pixels: the background, the Position tab, a dial, the line
# area), clicks the Gain tab and sees it come to the front, and closes the window with its close
# button: the app must then quit by itself, cleanly.
# The screenshot is kept for people to look at.
# Usage: standalone_test.sh STANDALONE_BINARY SCREENSHOT_PNG
set -euo pipefail
app=$(realpath "$1")
shot=$(realpath -m "$2")
# shellcheck source=editor_host.sh
source "$(dirname "$0")/editor_host.sh"
rerun_on_xvfb 80 "$0" "$@"

work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT

# A private home keeps its settings file out of the user's; no JACK server gets started for it.
HOME="$work" JACK_NO_START_SERVER=1 timeout 60 "$app" > "$work/app.log" 2>&1 &
app_pid=$!
started+=("$app_pid")

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Torvane$' | head -n 1) || true
[ -n "$window" ] || { cat "$work/app.log"; fail "no window named Torvane appeared"; }
sleep 2 # the first change messages, the waveform's first ticks
kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "the Standalone exited early"; }

timeout 15 import -window "$window" "$shot" 2> "$work/import.log" || { cat "$work/import.log"; fail "cannot capture the window"; }
read -r width height colours < <(identify -format '%w %h %k\n' "$shot")
echo "window screenshot: ${width}x${height}, $colours colours, saved to $shot"

# The editor fills the bottom of the window inside a thin border; above it lie the framework's
# title bar and, without an audio device, its notice bar.
border=$(( (width - 640) / 2 ))
{ [ "$border" -ge 0 ] && [ "$border" -le 2 ] && [ "$height" -ge $((480 + border)) ]; } ||
  fail "the window is ${width}x${height}: no room for the 640 x 480 editor"

left=$border
top=$((height - 480 - border))
check_editor_pixels "$shot" "$left" "$top"

# A click on the Gain tab brings it to the front, as the user sees it.
xdotool mousemove --window "$window" $((left + 150)) $((top + 72)) click 1
sleep 1
timeout 15 import -window "$window" "$work/gain.png" 2> "$work/import.log" || { cat "$work/import.log"; fail "cannot capture the window"; }
expect_editor_pixel "$work/gain.png" "$left" "$top" 120 78 0392bb 0 "the Gain tab after a click on it"
expect_editor_pixel "$work/gain.png" "$left" "$top" 43 78 181818 0 "the Position tab behind it"
kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "the Standalone exited"; }

# Close as a user does: the close button at the right end of the title bar. The app quits.
xdotool mousemove --window "$window" $((width - 20)) 13 click 1
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$app_pid" 2>/dev/null; then cat "$work/app.log"; fail "the Standalone did not quit when its window was closed"; fi
status=0; wait "$app_pid" || status=$?
[ "$status" -eq 0 ] || { cat "$work/app.log"; fail "the Standalone quit with status $status"; }
echo "PASS"
