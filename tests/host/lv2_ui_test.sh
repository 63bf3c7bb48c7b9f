#!/usr/bin/env bash
# Opens the LV2 plug-in with its editor in jalv.gtk3, a real LV2 host with a GTK window, on a
# virtual X display under a private JACK server (dummy driver): the host must embed the editor
# at 640 x 480 and show it drawn (a few known pixels); a point added to a line and a dial turned
# in the editor must each tell the host that the plug-in's state changed (state:StateChanged on
# the plug-in's output, which jalv dumps); and the host must quit cleanly when asked to.
# The screenshot is kept for people to look at.
# Usage: lv2_ui_test.sh LV2_BUNDLE_PARENT_DIR SCREENSHOT_PNG
set -euo pipefail
LV2_PATH=$(cd "$1" && pwd)
export LV2_PATH
shot=$(realpath -m "$2")
uri="https://torvane.audio/plugins/torvane"
# shellcheck source=editor_host.sh
source "$(dirname "$0")/editor_host.sh"
rerun_on_xvfb 150 "$0" "$@"
screen_on_failure "${shot%.png}-failed.png"

work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT
start_private_jack "$work"

HOME="$work" timeout 140 stdbuf -oL jalv.gtk3 -d "$uri" > "$work/jalv.log" 2>&1 &
jalv_pid=$!
started+=("$jalv_pid")

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Torvane$' | head -n 1) || true
[ -n "$window" ] || { cat "$work/jalv.log"; fail "jalv.gtk3 showed no window named Torvane"; }
# Through the editor's first change messages and waveform ticks: the editor is embedded and drawn
# (the checks below say what is wrong if it never is).
embedded() { xwininfo -tree -id "$window" > "$work/tree.txt" && grep -Eq '640x480\+0\+0' "$work/tree.txt"; }
rm -f "$shot"
embedded_and_drawn() { embedded && window_shows_editor "$window" "$shot"; }
wait_for 20 embedded_and_drawn || echo "the editor was not embedded and drawn within 20 s"
kill -0 "$jalv_pid" 2>/dev/null || { cat "$work/jalv.log"; fail "jalv.gtk3 exited early"; }

# The editor is an embedded window of exactly 640 x 480 inside the host's window.
embedded || { cat "$work/tree.txt"; fail "no 640 x 480 editor window inside jalv's window"; }

[ -s "$shot" ] || fail "cannot capture the window"
read -r width height < <(identify -format '%w %h\n' "$shot")
echo "jalv.gtk3 window: ${width}x${height}, saved to $shot"
[ "$width" = 640 ] && [ "$height" -ge 480 ] || fail "the host's window is ${width}x${height}"
check_editor_pixels "$shot" 0 $((height - 480))

# Edits in the window: the host hears that the state changed, after each one.
state_changes() { grep -c 'state#StateChanged' "$work/jalv.log" || true; }
heard_more_than() { [ "$(state_changes)" -gt "$1" ]; }
# The host has heard something new, and nothing more for half a second: the edit is told in full
# before the next one starts (the checks below say what was heard).
quiet() { local heard; heard=$(state_changes); sleep 0.5; [ "$(state_changes)" = "$heard" ]; }
heard_all_after() { wait_for 10 heard_more_than "$1" && wait_for 10 quiet || true; } # COUNT
eval "$(xdotool getwindowgeometry --shell "$window")"
top=$((Y + HEIGHT - 480))
before=$(state_changes)
xdotool mousemove $((X + 350)) $((top + 160)) click --repeat 2 --delay 80 1 # a point on the position line
heard_all_after "$before"
after_line=$(state_changes)
xdotool mousemove $((X + 77)) $((top + 425)) mousedown 1 mousemove_relative 0 -30 sleep 0.2 mousemove_relative 0 -30 \
  mouseup 1 # the Grain Length dial
heard_all_after "$after_line"
after_dial=$(state_changes)
echo "state changes the host heard: $before at first, $after_line after a line edit, $after_dial after a dial turn"
[ "$after_line" -gt "$before" ] || { tail -n 40 "$work/jalv.log"; fail "a line edit in the window did not tell the host"; }
[ "$after_dial" -gt "$after_line" ] || { tail -n 40 "$work/jalv.log"; fail "a dial turned in the window did not tell the host"; }

# jalv quits on SIGTERM through its own handler, closing the editor and the plug-in.
kill -TERM "$jalv_pid"
has_quit() { ! kill -0 "$jalv_pid" 2>/dev/null; }
wait_for 10 has_quit || { cat "$work/jalv.log"; fail "jalv.gtk3 did not quit within 10 s"; }
status=0; wait "$jalv_pid" || status=$?
[ "$status" -eq 0 ] || { cat "$work/jalv.log"; fail "jalv.gtk3 quit with status $status"; }
echo "PASS"
