#!/usr/bin/env bash
# Plays the built Standalone through a private JACK server on a virtual X display, as a user on
# Linux does, and watches the grains move over the line: two screenshots of the line area a
# moment apart must both show grain marks, in different places. Resting the mouse on a point
# shows its label, and the Grains button hides the marks. Then draws a point with a
# double-click and takes it back with Ctrl+Z and again with Ctrl+Shift+Z, keys sent to the
# window as a user types them; draws a ramp from the line's right-click menu and undoes it; and
# in beats mode drags the point with Alt held onto a beat tick. The screenshots stay for people
# to look at.
# Usage: standalone_play_test.sh STANDALONE_BINARY SCREENSHOT_PREFIX
set -euo pipefail
app=$(realpath "$1")
prefix=$(realpath -m "$2")
# shellcheck source=editor_host.sh
source "$(dirname "$0")/editor_host.sh"
rerun_on_xvfb 150 "$0" "$@"
screen_on_failure "$prefix-failed.png"

use_work_folder
start_private_jack "$work"
standalone_plays_through_jack "$work"

HOME="$work" start_in_window 140 "$app"
has_jack_ports() { jack_lsp > "$work/ports" 2>&1; grep -q '^Torvane:' "$work/ports"; }
wait_for 20 has_jack_ports || { cat "$work/ports" "$work/app.log"; fail "the Standalone has no JACK ports within 20 s"; }
find_editor

# The editor's line area is 584 x 100 at (37, 86).
# Grain marks are discs of 3 to 11 pixels over the black panel: count the bright pixels of each
# shot that are not the 2-pixel line, by opening the bright mask with a 3 x 3 square.
marks() { convert "$1" -fuzz 35% -fill black +opaque white -threshold 50% -morphology Open Square:1 -format '%[fx:int(mean*w*h+0.5)]' info:; }
shoot_line() { # N: screenshot N of the window and its line area
  shoot "$prefix-$1.png"
  crop "$prefix-$1.png" 37 86 584 100 "$work/line-$1.png"
}
# The first shot once the grains play, the second once they have moved on (the checks below say
# what is wrong when either never comes).
shows_grains() { shoot_line 1; first=$(marks "$work/line-1.png"); [ "$first" -ge 20 ]; }
wait_for 20 shows_grains || true
grains_moved() {
  shoot_line 2
  second=$(marks "$work/line-2.png")
  moved=$(compare -metric AE "$work/line-1.png" "$work/line-2.png" null: 2>&1 || true)
  [ "$second" -ge 20 ] && [ "${moved%%.*}" -ge 20 ]
}
wait_for 10 grains_moved || true
echo "screenshots: $prefix-1.png and $prefix-2.png"
echo "grain-mark pixels: $first then $second; pixels changed between the shots: $moved"
[ "$first" -ge 20 ] && [ "$second" -ge 20 ] || fail "no grain marks drawn over the line"
[ "${moved%%.*}" -ge 20 ] || fail "the grains did not move"

# Resting the mouse on the position line's last point (x 1, y 0: the line area's bottom-right
# corner, far from the grains) shows its time and value beside it, up and to the left; the label
# goes when the mouse leaves.
corner() { shoot "$work/window.png"; crop "$work/window.png" 420 150 200 40 "$1"; }
pointer_off
corner "$work/corner.png"
xdotool mousemove --window "$window" $((left + 37 + 579)) $((top + 86 + 94))
wait_for 10 picture_until corner "$work/corner-hover.png" "$work/corner.png" -ge 150 || true
cp "$work/window.png" "$prefix-hover.png"
pointer_off
wait_for 10 picture_until corner "$work/corner-left.png" "$work/corner.png" -le 10 || true
echo "pixels changed near the last point: by resting on it $(changed "$work/corner.png" "$work/corner-hover.png")," \
  "left once the mouse moved on $(changed "$work/corner.png" "$work/corner-left.png") (screenshot: $prefix-hover.png)"
[ "$(changed "$work/corner.png" "$work/corner-hover.png")" -ge 150 ] || fail "resting on a point showed no label"
[ "$(changed "$work/corner.png" "$work/corner-left.png")" -le 10 ] || fail "the label stayed after the mouse left"

# The Grains button hides the grain marks while the grains play on, and shows them again.
# Without grains a few bright pixels remain: the point marks where the line meets them, the
# line area's "often" and "never".
line_marks() { # SCREENSHOT: how many grain-mark pixels it shows
  shoot "$1"
  crop "$1" 37 86 584 100 "$work/line.png"
  marks "$work/line.png"
}
marks_hidden() { hidden=$(line_marks "$prefix-hidden.png"); [ "$hidden" -le 60 ]; }
marks_shown() { shown=$(line_marks "$work/shown-again.png"); [ "$shown" -ge $((hidden + 200)) ]; }
click 416 206
wait_for 10 marks_hidden || true
click 416 206
wait_for 10 marks_shown || true
echo "grain-mark pixels: $hidden with Grains off (screenshot: $prefix-hidden.png), $shown with it on again"
[ "$hidden" -le 60 ] || fail "Grains off still drew grain marks"
[ "$shown" -ge $((hidden + 200)) ] || fail "Grains on again drew no grain marks"

# On the Pan tab, far right of the grains (the position line keeps them near the newest input),
# the pan line lies flat at the middle: a point drawn high there lifts it, and the keys take it
# back and bring it again. After each click the pointer rests where nothing shows a tooltip or a
# label, which would come into some pictures and not others as their timing goes.
click 228 72
pointer_at_rest
strip() { shoot "$work/window.png"; crop "$work/window.png" $((37 + 380)) 86 80 100 "$1"; }
strip_settles() { strip "$work/again.png"; [ "$(changed "$1" "$work/again.png")" -le 10 ]; } # SHOWN: the next strip is the same
pan_in_front() { shoot "$work/window.png" && editor_pixel_is "$work/window.png" "$left" "$top" 200 78 0392bb 0; }
wait_for 10 pan_in_front || fail "the Pan tab did not come to the front within 10 s"
settled_strip() { strip "$1" && strip_settles "$1"; } # OUT: a strip that the next one shows the same
wait_for 10 settled_strip "$work/flat.png" || fail "the line area did not settle within 10 s"
x=$((37 + 5 + 420)) y=$((86 + 5 + 10))
xdotool mousemove --window "$window" $((left + x)) $((top + y)) click --repeat 2 --delay 80 1
pointer_at_rest
wait_for 10 picture_until strip "$work/drawn.png" "$work/flat.png" -ge 200 settled || true
xdotool key --window "$window" ctrl+z
wait_for 10 picture_until strip "$work/undone.png" "$work/flat.png" -le 10 || true
xdotool key --window "$window" ctrl+shift+z
wait_for 10 picture_until strip "$work/redone.png" "$work/drawn.png" -le 10 settled || true
echo "pixels changed: by the double-click $(changed "$work/flat.png" "$work/drawn.png"), left after Ctrl+Z" \
  "$(changed "$work/flat.png" "$work/undone.png"), left after Ctrl+Shift+Z $(changed "$work/drawn.png" "$work/redone.png")"
[ "$(changed "$work/flat.png" "$work/drawn.png")" -ge 200 ] || fail "the double-click drew no point"
[ "$(changed "$work/flat.png" "$work/undone.png")" -le 10 ] || fail "Ctrl+Z did not take the point back"
[ "$(changed "$work/drawn.png" "$work/redone.png")" -le 10 ] || fail "Ctrl+Shift+Z did not bring the point again"

# The right-click menu, worked with the keys: the fifth item down is "Ramp up", one undo step.
# The pointer waits at the line area's foot, where the line's tooltip comes below the strip.
xdotool mousemove --window "$window" $((left + 37 + 200)) $((top + 86 + 94))
wait_for 10 settled_strip "$work/unramped.png" || fail "the line area did not settle within 10 s"
xdotool click 3
wait_for 10 menu_shown || fail "the line's right-click menu did not open within 10 s"
xdotool key Down Down Down Down Down Return
pointer_at_rest
wait_for 10 picture_until strip "$work/ramp.png" "$work/unramped.png" -ge 200 settled || true
xdotool key --window "$window" ctrl+z
wait_for 10 picture_until strip "$work/ramp-undone.png" "$work/unramped.png" -le 10 || true
echo "pixels changed: by Ramp up $(changed "$work/unramped.png" "$work/ramp.png"), left after Ctrl+Z" \
  "$(changed "$work/unramped.png" "$work/ramp-undone.png")"
[ "$(changed "$work/unramped.png" "$work/ramp.png")" -ge 200 ] || fail "the menu's Ramp up drew no ramp"
[ "$(changed "$work/unramped.png" "$work/ramp-undone.png")" -le 10 ] || fail "Ctrl+Z did not take the ramp back"

# The point's centre on the window row through it: the middle of the black run inside its ring.
# awk reads the whole listing, so the pipe never breaks early.
point_centre() {
  convert "$1" -crop "120x1+$((left + 400))+$((top + $2))" +repage -colorspace gray -depth 8 txt:- |
    awk -F'[,:() ]+' -v from=$((left + 400)) -v left="$left" 'NR > 1 {
      bright = $4 > 150; x = $1
      if (! found && bright && dark >= 3 && dark <= 7) { printf "%.1f\n", from - left + x - dark / 2 - 0.5; found = 1 }
      if (bright) { seenBright = 1; dark = 0 } else if (seenBright) dark++ }'
}
# Beats mode: the free-running Standalone counts 20 beats over the timeline, a tick every 574 / 20
# pixels from the drawing area's left edge at window x 42.
# The Timeline View button reads Time, then Beats.
view_button() { crop "$1" 540 196 70 20 "$2"; }
shoot "$work/unsnapped.png"
view_button "$work/unsnapped.png" "$work/time-view.png"
click 573 206
pointer_at_rest
in_beats_mode() {
  shoot "$work/unsnapped.png"
  view_button "$work/unsnapped.png" "$work/beats-view.png"
  [ "$(changed "$work/time-view.png" "$work/beats-view.png")" -ge 20 ]
}
wait_for 10 in_beats_mode || fail "the Timeline View button did not turn to beats within 10 s"
px=$((37 + 5 + 418)) py=$((86 + 5 + 14))
before=$(point_centre "$work/unsnapped.png" "$py")
xdotool mousemove --window "$window" $((left + px)) $((top + py))
xdotool keydown alt
xdotool mousedown 1
for dx in 2 4 6 8 10; do sleep 0.05; xdotool mousemove --window "$window" $((left + px + dx)) $((top + py)); done
xdotool mouseup 1
xdotool keyup alt
# Off the point, which the mouse resting on it would draw highlighted.
pointer_at_rest
# The point has moved and stays where the drag left it (the checks below say where it is).
point_settled() {
  shoot "$prefix-snapped.png"
  after=$(point_centre "$prefix-snapped.png" "$py")
  shoot "$work/again.png"
  [ -n "$after" ] && [ "$after" != "$before" ] && [ "$(point_centre "$work/again.png" "$py")" = "$after" ]
}
wait_for 10 point_settled || true
beat() { awk -v c="$1" 'BEGIN { printf "%.2f", (c - 42) / 574 * 20 }'; }
echo "the point's centre: x $before (beat $(beat "$before")) before the Alt-drag, x $after (beat $(beat "$after")) after it"
awk -v b="$(beat "$before")" 'BEGIN { d = b - int(b + 0.5); exit !(d > 0.15 || d < -0.15) }' ||
  fail "the drawn point already sat on a beat: the test proves nothing"
awk -v b="$(beat "$after")" 'BEGIN { d = b - int(b + 0.5); exit !(d <= 0.06 && d >= -0.06) }' ||
  fail "the Alt-drag did not snap the point to a beat tick"
echo "PASS"
