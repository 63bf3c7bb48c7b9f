#!/usr/bin/env bash
# Starts the built Standalone on a virtual X display with damaged settings files of every kind
# that once stopped it at every launch (a base64 size prefix of -1. or 4294967295., a
# self-referring DOCTYPE entity, elements nested 100 000 deep, a processing instruction inside
# text): each time the window must show within seconds; a damaged file is moved aside, and the
# app says so on stderr and in a message window. A good settings file still restores the saved
# state (the window opens at the size it keeps). Then the window manager's part: the window
# gives the window manager its minimum size and 4:3 aspect, and a resize to a size the editor
# cannot take ends at a legal size, with the whole editor shown.
# The screenshots (the message window, the corrected window) are kept in SCREENSHOT_DIR.
# Usage: standalone_settings_test.sh STANDALONE_BINARY SCREENSHOT_DIR
set -euo pipefail
app=$(realpath "$1")
shots=$(realpath -m "$2")
# shellcheck source=editor_host.sh
source "$(dirname "$0")/editor_host.sh"
TORVANE_XVFB_SCREEN=2560x1600x24 rerun_on_xvfb 170 "$0" "$@"

work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT
mkdir -p "$shots" "$work/.config"
settings="$work/.config/Torvane.settings"

start_app() { # the window must show within 10 seconds
  HOME="$work" JACK_NO_START_SERVER=1 timeout 60 "$app" > "$work/app.log" 2>&1 &
  app_pid=$!
  started+=("$app_pid")
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Torvane$' | head -n 1) || true
  [ -n "$window" ] || { cat "$work/app.log"; fail "[$1] no window within 10 s"; }
  # The settings are read, and a damaged file reported, before the window shows.
  kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "[$1] the Standalone exited"; }
}
stop_app() { # the app still runs until it is stopped
  kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "[$1] the Standalone exited"; }
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
}

deep=$(printf '<a>%.0s' $(seq 100000))
damaged_cases=(
  "size prefix -1|<PROPERTIES><VALUE name=\"filterState\" val=\"-1.AAAA\"/></PROPERTIES>"
  "size prefix 4294967295|<PROPERTIES><VALUE name=\"filterState\" val=\"4294967295.AAAA\"/></PROPERTIES>"
  "self-referring entity|<?xml version=\"1.0\"?><!DOCTYPE PROPERTIES [<!ENTITY e \"&e;\">]><PROPERTIES><VALUE name=\"a\" val=\"&e;\"/></PROPERTIES>"
  "nested 100000 deep|<PROPERTIES>$deep"
)
for case in "${damaged_cases[@]}"; do
  name=${case%%|*}
  printf '%s' "${case#*|}" > "$settings"
  rm -f "$settings.damaged"
  start_app "$name"
  grep -q "^Torvane: the settings file $settings was damaged (.*) and has been reset; the old file is kept as $settings.damaged$" "$work/app.log" ||
    { cat "$work/app.log"; fail "[$name] no message on stderr"; }
  [ "$(cat "$settings.damaged")" = "${case#*|}" ] || fail "[$name] the damaged file was not kept"
  message=$(timeout 5 xdotool search --sync --onlyvisible --name '^Torvane: settings reset$' | head -n 1) || true
  [ -n "$message" ] || fail "[$name] no message window"
  if [ "$name" = "size prefix -1" ]; then
    timeout 15 import -window "$message" "$shots/settings-reset-message.png"
    echo "message window screenshot saved to $shots/settings-reset-message.png"
  fi
  stop_app "$name"
  echo "  [$name] window shown, file kept as Torvane.settings.damaged, message shown"
done

# Valid XML that the framework's reader spun on: read as it is, no message.
printf '<PROPERTIES><VALUE name="windowX"><?a?>x</VALUE></PROPERTIES>' > "$settings"
rm -f "$settings.damaged"
start_app "processing instruction inside text"
[ ! -e "$settings.damaged" ] && ! grep -q damaged "$work/app.log" || fail "a readable file was reported as damaged"
stop_app "processing instruction inside text"
echo "  [processing instruction inside text] window shown"

# A good file with a saved state in the framework's base64 form: the window opens at the 2x size
# that the state keeps.
state='<savedParameters version="1" editorWidth="1280" editorHeight="960"><PARAM id="grainLength" value="100"/></savedParameters>'
filter_state=$(python3 -c '
import struct, sys
xml = sys.argv[1].encode() + b"\0"
data = b"VC2!" + struct.pack("<I", len(xml) - 1) + xml
bits = int.from_bytes(data, "little")
alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
print("%d.%s" % (len(data), "".join(alphabet[(bits >> (6 * i)) & 63] for i in range((len(data) * 8 + 5) // 6))))
' "$state")
printf '<PROPERTIES><VALUE name="filterState" val="%s"/></PROPERTIES>' "$filter_state" > "$settings"
start_app "a good settings file"
at_double_size() { eval "$(xdotool getwindowgeometry --shell "$window")"; [ "$WIDTH" -ge 1280 ] && [ "$WIDTH" -le 1288 ]; }
wait_for 10 at_double_size || true # the check below says what size the window has
[ "$WIDTH" -ge 1280 ] && [ "$WIDTH" -le 1288 ] || { cat "$work/app.log"; fail "the saved state opened the window ${WIDTH}x${HEIGHT} wide, not at 2x"; }
[ ! -e "$settings.damaged" ] || fail "a good settings file was moved aside"
echo "  [a good settings file] the window opens at ${WIDTH}x${HEIGHT}, the state's 2x size"
frame_width=$((WIDTH - 1280)) frame_height=$((HEIGHT - 960))

# The window manager is told the sizes the window can take, once the window is up. (The hints are
# read from a here-string: `echo | grep -q` fails under pipefail when grep stops reading early.)
tells_sizes() {
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  grep -q "program specified minimum size: $((640 + frame_width)) by $((480 + frame_height))" <<< "$hints" &&
    grep -q "program specified minimum aspect ratio: 640/480" <<< "$hints" &&
    grep -q "program specified maximum aspect ratio: 640/480" <<< "$hints" &&
    grep -q "program specified resize increment: 4 by 3" <<< "$hints"
}
wait_for 10 tells_sizes ||
  { echo "$hints"; fail "the window does not tell the window manager its minimum size and aspect within 10 s"; }
echo "  the size hints: minimum $((640 + frame_width)) x $((480 + frame_height)), aspect 4/3, steps of 4 x 3"

# Resizes from outside to sizes the editor cannot take end at a legal size, the editor whole.
legal_size() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  ew=$((WIDTH - frame_width)) eh=$((HEIGHT - frame_height))
  [ $((ew * 3)) -eq $((eh * 4)) ] && [ "$ew" -ge 640 ] && [ "$ew" -le 1920 ]
}
# The window keeps a legal size over a fifth of a second: the app has ended its correction.
settled_at_legal_size() {
  legal_size || return 1
  local seen="${WIDTH}x${HEIGHT}"
  sleep 0.2
  legal_size && [ "${WIDTH}x${HEIGHT}" = "$seen" ]
}
for asked in "640 200" "264 916" "1000 1000" "5000 300"; do
  read -r w h <<< "$asked"
  xdotool windowsize "$window" "$w" "$h"
  wait_for 10 settled_at_legal_size || true # the check below says what size the window has
  legal_size ||
    fail "after a resize to $w x $h the window is ${WIDTH}x${HEIGHT}: the editor gets ${ew}x${eh}"
  echo "  resized to $w x $h from outside: the window ends at ${WIDTH}x${HEIGHT} (editor ${ew}x${eh})"
done
xdotool windowsize "$window" 640 200
wait_for 10 settled_at_legal_size || true
rm -f "$shots/after-outside-resize.png"
wait_for 10 window_shows_editor "$window" "$shots/after-outside-resize.png" || true # checked below
[ -s "$shots/after-outside-resize.png" ] || fail "cannot capture the window"
read -r width height < <(identify -format '%w %h\n' "$shots/after-outside-resize.png")
border=$(((width - 640) / 2))
check_editor_pixels "$shots/after-outside-resize.png" "$border" $((height - 480 - border))
stop_app "after the outside resizes"
echo "PASS"
