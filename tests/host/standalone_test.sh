#!/usr/bin/env bash
# Starts the built Standalone on a virtual X display, takes a screenshot of its window, checks the
# editor in it (size and a few known pixels: the background, the Position tab, a dial, the line
# area), clicks the Gain tab and sees it come to the front, drags the editor's corner to make it
# twice as large, and closes the window with its close button: the app must then quit by itself,
# cleanly. Started again, it opens at the larger size it saved; that window is checked the same
# way at 2x and closed.
# The screenshots (SCREENSHOT_PNG, and the 2x one beside it as NAME-2x.png) are kept for people to
# look at.
# Usage: standalone_test.sh STANDALONE_BINARY SCREENSHOT_PNG
set -euo pipefail
app=$(realpath "$1")
shot=$(realpath -m "$2")
shot2x="${shot%.png}-2x.png"
# shellcheck source=editor_host.sh
source "$(dirname "$0")/editor_host.sh"
# Room for the window, opened in the middle of the screen, to grow to 1280 x 960 and its title bar.
TORVANE_XVFB_SCREEN=2560x1600x24 rerun_on_xvfb 80 "$0" "$@"

work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT

# A private home keeps its settings file (and the state saved in it) out of the user's; no JACK
# server gets started for it. Takes the screenshot SHOT once the editor shows at SCALE.
start_app() { # SHOT SCALE
  rm -f "$1"
  HOME="$work" JACK_NO_START_SERVER=1 timeout 60 "$app" > "$work/app.log" 2>&1 &
  app_pid=$!
  started+=("$app_pid")
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Torvane$' | head -n 1) || true
  [ -n "$window" ] || { cat "$work/app.log"; fail "no window named Torvane appeared"; }
  # The pointer off the editor: a control under it would show its tooltip over the pixels checked.
  xdotool mousemove 0 0
  # Through the first change messages and the waveform's first ticks (the checks below say what
  # is wrong if the editor never shows).
  wait_for 20 window_shows_editor "$window" "$1" "$2" || echo "the editor did not show its known pixels within 20 s"
  kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "the Standalone exited early"; }
}
has_quit() { ! kill -0 "$app_pid" 2>/dev/null; }

# Close as a user does: the close button at the right end of the title bar. The app quits.
close_app() {
  xdotool mousemove --window "$window" $(($1 - 20)) 13 click 1
  wait_for 10 has_quit || { cat "$work/app.log"; fail "the Standalone did not quit within 10 s of its window being closed"; }
  status=0; wait "$app_pid" || status=$?
  [ "$status" -eq 0 ] || { cat "$work/app.log"; fail "the Standalone quit with status $status"; }
}

start_app "$shot" 1
[ -s "$shot" ] || fail "cannot capture the window"
read -r width height colours < <(identify -format '%w %h %k\n' "$shot")
echo "window screenshot: ${width}x${height}, $colours colours, saved to $shot"

# The editor fills the bottom of the window inside a thin border (4 pixels wide, as the window can
# be resized); above it lie the framework's title bar and, without an audio device, its notice bar.
border=$(( (width - 640) / 2 ))
{ [ "$border" -ge 0 ] && [ "$border" -le 4 ] && [ "$height" -ge $((480 + border)) ]; } ||
  fail "the window is ${width}x${height}: no room for the 640 x 480 editor"

left=$border
top=$((height - 480 - border))
check_editor_pixels "$shot" "$left" "$top"

# A click on the Gain tab brings it to the front, as the user sees it.
xdotool mousemove --window "$window" $((left + 150)) $((top + 72)) click 1
gain_in_front() {
  timeout 15 import -window "$window" "$work/gain.png" 2> "$work/import.log" && editor_pixel_is "$work/gain.png" "$left" "$top" 120 78 0392bb 0
}
wait_for 10 gain_in_front || { [ -s "$work/gain.png" ] || { cat "$work/import.log"; fail "cannot capture the window"; }; }
expect_editor_pixel "$work/gain.png" "$left" "$top" 120 78 0392bb 0 "the Gain tab after a click on it"
expect_editor_pixel "$work/gain.png" "$left" "$top" 43 78 181818 0 "the Position tab behind it"
kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "the Standalone exited"; }

# The corner resizer at the editor's bottom right, dragged in small steps to twice the size.
grip_x=$((left + 640 - 6)) grip_y=$((top + 480 - 6))
xdotool mousemove --window "$window" "$grip_x" "$grip_y" mousedown 1
for step in $(seq 1 16); do
  xdotool mousemove --window "$window" $((grip_x + 40 * step)) $((grip_y + 30 * step))
  sleep 0.05
done
xdotool mouseup 1
at_double_size() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" -eq $((1280 + 2 * border)) ] && [ "$HEIGHT" -eq $((height + 480)) ]
}
wait_for 10 at_double_size || true # the check below says what size the window has
echo "after the corner drag: ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -eq $((1280 + 2 * border)) ] && [ "$HEIGHT" -eq $((height + 480)) ] ||
  fail "the window is ${WIDTH}x${HEIGHT} after the corner drag, not $((1280 + 2 * border))x$((height + 480))"
close_app "$WIDTH"

# Started again, the Standalone restores the state it saved on closing: the window opens at 2x.
start_app "$shot2x" 2
[ -s "$shot2x" ] || fail "cannot capture the window"
read -r width2x height2x colours < <(identify -format '%w %h %k\n' "$shot2x")
echo "2x window screenshot: ${width2x}x${height2x}, $colours colours, saved to $shot2x"
[ "$width2x" -eq $((1280 + 2 * border)) ] && [ "$height2x" -eq $((height + 480)) ] ||
  fail "the window opened again at ${width2x}x${height2x}, not at the saved $((1280 + 2 * border))x$((height + 480))"
check_editor_pixels "$shot2x" "$left" $((height2x - 960 - border)) 2
close_app "$width2x"
echo "PASS"
