#!/usr/bin/env bash
# The first minutes of a user in the built Standalone (or in jalv.gtk3 with the LV2 build) on a
# virtual X display, with real mouse
# clicks and keys sent by xdotool: a value typed into the Dry Gain box ("-20", then "-inf", which
# empties the dial's ring) and taken back with Ctrl+Z right after the typing; a grain window
# chosen from the combo box with the keys and taken back with Ctrl+Z; a tooltip shown by hovering
# a dial; the hint under an LFO tab; and the preset menu opened and a preset chosen from it
# with the keys. The screenshots stay for people to look at.
# Usage: standalone_keys_test.sh STANDALONE_BINARY SCREENSHOT_PREFIX
#        standalone_keys_test.sh --lv2 LV2_BUNDLE_PARENT_DIR SCREENSHOT_PREFIX
set -euo pipefail
lv2=false
if [ "$1" = --lv2 ]; then lv2=true; shift; fi
app=$(realpath "$1")
prefix=$(realpath -m "$2")
# shellcheck source=editor_host.sh
source "$(dirname "$0")/editor_host.sh"
if [ "$lv2" = true ]; then rerun_on_xvfb 150 "$0" --lv2 "$@"; else rerun_on_xvfb 150 "$0" "$@"; fi
screen_on_failure "$prefix-failed.png"

use_work_folder

if [ "$lv2" = true ]; then
  start_private_jack "$work"
  LV2_PATH="$app" HOME="$work" XDG_DATA_HOME="$work/data" start_in_window 140 jalv.gtk3 "https://torvane.audio/plugins/torvane"
else
  HOME="$work" XDG_DATA_HOME="$work/data" JACK_NO_START_SERVER=1 start_in_window 140 "$app"
fi
find_editor
# The Standalone's window takes keys sent to it; jalv's editor is a window inside the host's, which
# takes them from the keyboard as the pointer over it gives it the focus.
keys() { if [ "$lv2" = true ]; then xdotool key "$@"; else xdotool key --window "$window" "$@"; fi; }
# The value box under a dial opens for typing: its picture changes.
click_box() { # X Y
  crop "$work/start.png" $(($1 - 40)) $(($2 - 9)) 80 18 "$work/box-closed.png"
  box() { shoot "$work/w.png"; crop "$work/w.png" $(($1 - 40)) $(($2 - 9)) 80 18 "$3"; }
  click "$1" "$2"
  box_open() { box "$1" "$2" "$work/box.png"; [ "$(changed "$work/box-closed.png" "$work/box.png")" -ge 20 ]; }
  wait_for 10 box_open "$1" "$2" || fail "the value box at $1, $2 did not open for typing within 10 s"
}

# --- a typed value, then Ctrl+Z at once: the Dry Gain dial is at 403, 366; its box below it.
dial() { shoot "$work/w.png"; crop "$work/w.png" 403 366 80 80 "$1"; }
dial "$work/dry-start.png"
click_box 443 455
keys minus 2 0 Return
wait_for 10 picture_until dial "$work/dry-20.png" "$work/dry-start.png" -ge 100 settled || fail "typing -20 did not turn the Dry Gain dial within 10 s"
click_box 443 455
keys minus i n f Return
wait_for 10 picture_until dial "$work/dry-inf.png" "$work/dry-20.png" -ge 100 || true
shoot "$prefix-dry-inf.png"
keys ctrl+z
wait_for 10 picture_until dial "$work/dry-undone.png" "$work/dry-20.png" -le 10 || true
echo "dry gain dial: $(changed "$work/dry-20.png" "$work/dry-inf.png") pixels changed by typing -inf, $(changed "$work/dry-20.png" "$work/dry-undone.png") left after Ctrl+Z"
[ "$(changed "$work/dry-20.png" "$work/dry-inf.png")" -ge 100 ] || fail "typing -inf did not turn the Dry Gain dial down"
[ "$(changed "$work/dry-20.png" "$work/dry-undone.png")" -le 10 ] || fail "Ctrl+Z right after typing did not take the value back"
alive

# --- a grain window chosen with the keys from the combo box, then Ctrl+Z.
shape() { shoot "$work/w.png"; crop "$work/w.png" 275 375 90 88 "$1"; }
shape "$work/window-before.png"
click 320 454
wait_for 10 menu_shown || fail "the grain window's menu did not open within 10 s"
keys Down Return
wait_for 10 picture_until shape "$work/window-chosen.png" "$work/window-before.png" -ge 50 || true
keys ctrl+z
wait_for 10 picture_until shape "$work/window-undone.png" "$work/window-before.png" -le 10 || true
echo "grain window: $(changed "$work/window-before.png" "$work/window-chosen.png") pixels changed by the choice, $(changed "$work/window-before.png" "$work/window-undone.png") after Ctrl+Z"
[ "$(changed "$work/window-before.png" "$work/window-chosen.png")" -ge 50 ] || fail "choosing a grain window changed nothing"
[ "$(changed "$work/window-before.png" "$work/window-undone.png")" -le 10 ] || fail "Ctrl+Z right after the choice did not take it back"
alive

# --- a tooltip: hover the Grain Length dial and wait.
crop "$work/start.png" 60 380 240 80 "$work/no-tip.png"
xdotool mousemove --window "$window" $((left + 78)) $((top + 400))
tip() { shoot "$prefix-tooltip.png"; crop "$prefix-tooltip.png" 60 380 240 80 "$1"; }
wait_for 10 picture_until tip "$work/tip.png" "$work/no-tip.png" -ge 300 || true
echo "tooltip: $(changed "$work/no-tip.png" "$work/tip.png") pixels changed beside the dial"
[ "$(changed "$work/no-tip.png" "$work/tip.png")" -ge 300 ] || fail "no tooltip appeared over the Grain Length dial"

# --- the hint under an LFO tab (no point has an amount for it yet), in the middle of the line area.
crop "$work/start.png" 180 120 300 30 "$work/no-hint.png"
click 325 205
xdotool mousemove --window "$window" $((left + 600)) $((top + 470))
hint() { shoot "$prefix-lfo-hint.png"; crop "$prefix-lfo-hint.png" 180 120 300 30 "$1"; }
wait_for 10 picture_until hint "$work/hint.png" "$work/no-hint.png" -ge 300 || true
echo "hint: $(changed "$work/no-hint.png" "$work/hint.png") pixels changed in the line area"
[ "$(changed "$work/no-hint.png" "$work/hint.png")" -ge 300 ] || fail "no hint under the LFO tab"

# --- the preset menu: opened with a click on the name, the second category's first preset
# chosen with the keys.
crop "$work/start.png" 345 20 278 24 "$work/name-before.png"
click 484 32
wait_for 10 menu_shown || fail "the preset menu did not open within 10 s"
timeout 15 import -window root "$prefix-preset-menu.png" 2> /dev/null || true
keys Down Down Right Return
name() { shoot "$prefix-preset-chosen.png"; crop "$prefix-preset-chosen.png" 345 20 278 24 "$1"; }
wait_for 10 picture_until name "$work/name-after.png" "$work/name-before.png" -ge 50 || true
echo "preset name: $(changed "$work/name-before.png" "$work/name-after.png") pixels changed"
[ "$(changed "$work/name-before.png" "$work/name-after.png")" -ge 50 ] || fail "choosing from the preset menu loaded nothing"
alive
echo "screenshots: $prefix-*.png"
echo "PASS"
