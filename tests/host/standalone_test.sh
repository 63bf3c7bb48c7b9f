#!/usr/bin/env bash
# Starts the built Standalone on a virtual X display: it must stay up for a few seconds and show
# a window with something drawn in it. The screenshot is kept for people to look at.
# Usage: standalone_test.sh STANDALONE_BINARY SCREENSHOT_PNG
set -euo pipefail
app=$(realpath "$1")
shot=$(realpath -m "$2")
fail() { echo "FAIL: $*"; exit 1; }

if [ -z "${TORVANE_ON_XVFB:-}" ]; then
  export TORVANE_ON_XVFB=1
  exec timeout 60 xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$app" "$shot"
fi

work=$(mktemp -d)
app_pid=
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A private home keeps its settings file out of the user's; no JACK server gets started for it.
HOME="$work" JACK_NO_START_SERVER=1 timeout 40 "$app" > "$work/app.log" 2>&1 &
app_pid=$!
sleep 4
kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "the Standalone exited early"; }

# Grabbing the window by its title also proves it is mapped.
timeout 15 import -window Torvane "$shot" 2> "$work/import.log" || { cat "$work/import.log"; fail "no window named Torvane to capture"; }
read -r width height colours < <(identify -format '%w %h %k\n' "$shot")
echo "window screenshot: ${width}x${height}, $colours colours, saved to $shot"
{ [ "$width" -ge 100 ] && [ "$height" -ge 100 ]; } || fail "the window is too small"
[ "$colours" -ge 16 ] || fail "the window looks blank"
kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "the Standalone exited"; }
echo "PASS"
