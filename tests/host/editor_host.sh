# Shared by the host tests: those that show the editor on a virtual display and those that run
# the plug-in in real hosts. Source it; it defines:
#   fail MESSAGE                       print and exit 1, keeping a screenshot of the whole screen
#                                      when the test has named a file for it
#   screen_on_failure PNG              the file for that screenshot (one left from an earlier run
#                                      is removed)
#   wait_for SECONDS COMMAND...        run COMMAND every tenth of a second until it succeeds, for
#                                      at most SECONDS; fails when the time runs out first
#   rerun_on_xvfb SECONDS SCRIPT ARGS  run the script again on a new virtual display, once (its
#                                      screen TORVANE_XVFB_SCREEN, 1280x800x24 if unset)
#   start_private_jack WORK_DIR [RATE PERIOD]
#                                      a JACK server on the dummy driver for this test only
#                                      (44100 Hz, 512 frames if not given)
#   started                            the processes to stop on exit: add each one started
#   stop_started                       stop what was started (latest first), for the EXIT trap
#   standalone_plays_through_jack HOME the Standalone run with this HOME opens the private JACK
#                                      server's system ports (start_private_jack first)
#   check_editor_pixels SCREENSHOT_PNG EDITOR_LEFT EDITOR_TOP [SCALE]
#                                      a few known pixels of the 640 x 480 editor in a screenshot,
#                                      or of the editor shown at a whole SCALE times that size
#   editor_pixel_is SCREENSHOT_PNG EDITOR_LEFT EDITOR_TOP X Y RRGGBB TOLERANCE [SCALE]
#                                      quietly: the editor pixel has that colour
#   changed PNG PNG                    the number of pixels in which two pictures differ
#   picture_until TAKE OUT REF -ge|-le N [settled]
#                                      TAKE OUT (a function that takes a picture of a part of the
#                                      window into OUT) succeeds once the picture differs from REF
#                                      by at least (-ge) or at most (-le) N pixels; with "settled",
#                                      once the next picture also shows the same (for a picture
#                                      that later ones are held against). For wait_for: the checks
#                                      after it say what is wrong
#   menu_shown                         a pop-up menu of the framework is on the screen
#   window_shows_editor WINDOW SCREENSHOT_PNG [SCALE]
#                                      quietly: a new screenshot of the window shows the editor's
#                                      known pixels, the editor filling its bottom inside an even
#                                      border (for wait_for; check_editor_pixels says what is wrong)
#   use_work_folder                    a new folder, $work, for the test's files: on exit what was
#                                      started is stopped and the folder removed
# and, for a test with such a folder that drives one window with the 640 x 480 editor:
#   start_in_window SECONDS COMMAND... COMMAND (the Standalone or a host) runs for at most SECONDS
#                                      with its output in $work/app.log, as app_pid; window is the
#                                      window named Torvane it shows (fails if none shows in 20 s)
#   find_editor                        waits for the editor drawn in the window: its first picture
#                                      is $work/start.png, and left and top are the editor's corner
#                                      in the window's pictures
#   alive                              the app still runs (or its log, and fail)
#   shoot PNG                          a picture of the window
#   crop PNG X Y W H OUT               a part of the editor, in editor pixels, from a picture
#   click X Y [BUTTON]                 a click on the editor, with the left button if not given
#   pointer_off                        the pointer off the window
#   pointer_at_rest                    the pointer on the editor's bare background, in its title
#                                      row: no tooltip, hover label or highlight comes after its
#                                      delay into a picture that others are held against, and the
#                                      window keeps the keyboard where it follows the pointer

fail() {
  echo "FAIL: $*"
  # What was on the screen when it failed, for people to look at.
  if [ -n "${failure_shot:-}" ] && [ -n "${DISPLAY:-}" ]; then
    timeout 15 import -window root "$failure_shot" 2> /dev/null && echo "the screen at the failure: $failure_shot"
  fi
  exit 1
}

screen_on_failure() {
  failure_shot=$1
  rm -f "$failure_shot"
}

# Waiting for the condition itself, not for a fixed time, keeps a test quick on a quiet machine
# and patient on a loaded one: the limits are generous, and only a failing test reaches them.
# Use it as `wait_for 10 condition || fail "what did not happen"`.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

rerun_on_xvfb() {
  local seconds=$1
  shift
  if [ -z "${TORVANE_ON_XVFB:-}" ]; then
    export TORVANE_ON_XVFB=1
    exec timeout "$seconds" xvfb-run -a -s "-screen 0 ${TORVANE_XVFB_SCREEN:-1280x800x24}" bash "$@"
  fi
}

started=()
stop_started() {
  # Clients first, a JACK server last: it shuts down slowly while clients are still leaving.
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null || true
    wait "${started[i]}" 2>/dev/null || true
  done
}

use_work_folder() {
  work=$(mktemp -d)
  trap 'stop_started; rm -rf "$work"' EXIT
}

start_private_jack() {
  export JACK_DEFAULT_SERVER="torvane-test-$$" JACK_NO_START_SERVER=1
  timeout 300 jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r "${2:-44100}" -p "${3:-512}" > "$1/jackd.log" 2>&1 &
  started+=("$!")
  timeout 10 jack_wait -w -t 10 > /dev/null 2>&1 || { cat "$1/jackd.log"; fail "the JACK server did not start"; }
}

standalone_plays_through_jack() {
  mkdir -p "$1/.config"
  cat > "$1/.config/Torvane.settings" << 'EOF_SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="44100.0" audioDeviceBufferSize="512"/>
  </VALUE>
</PROPERTIES>
EOF_SETTINGS
}

# The colour of an editor pixel as RRGGBB.
editor_pixel() { convert "$1" -format "%[hex:p{$(($2 + $4)),$(($3 + $5))}]" info: | cut -c1-6; }

# Passes when every channel of the editor pixel lies within tolerance of the expected colour. The
# position is in the editor's layout units; at a whole scale s, unit (x, y) starts at pixel (s x, s y).
expect_editor_pixel() {
  local shot=$1 left=$2 top=$3 x=$4 y=$5 expected=$6 tolerance=$7 what=$8 scale=${9:-1} got
  got=$(editor_pixel "$shot" $((x * scale)) $((y * scale)) "$left" "$top")
  for shift in 16 8 0; do
    local a=$(((0x$got >> shift) & 255)) b=$(((0x$expected >> shift) & 255))
    [ $((a > b ? a - b : b - a)) -le "$tolerance" ] || fail "$what at ($x, $y) is #$got, not #$expected"
  done
  echo "  $what at ($x, $y): #$got"
}

check_editor_pixels() {
  local shot=$1 left=$2 top=$3 scale=${4:-1}
  expect_editor_pixel "$shot" "$left" "$top" 400 18 2e3236 0 "the background's slate face" "$scale"
  expect_editor_pixel "$shot" "$left" "$top" 43 78 0392bb 0 "the front Position tab" "$scale"
  expect_editor_pixel "$shot" "$left" "$top" 139 211 207b97 3 "the Offset tab's half-alpha fill over the face" "$scale"
  expect_editor_pixel "$shot" "$left" "$top" 78 424 181818 0 "the grain-length dial's body" "$scale"
  expect_editor_pixel "$shot" "$left" "$top" 300 110 000000 0 "the line area's black panel" "$scale"
  expect_editor_pixel "$shot" "$left" "$top" 320 300 1b1e21 0 "the groove between the LFO panels" "$scale"
}

editor_pixel_is() { (expect_editor_pixel "${@:1:7}" "" "${8:-1}") > /dev/null 2>&1; }

window_shows_editor() {
  local window=$1 shot=$2 scale=${3:-1} width height
  timeout 15 import -window "$window" "$shot" 2> /dev/null || return 1
  read -r width height < <(identify -format '%w %h\n' "$shot")
  local border=$(((width - 640 * scale) / 2))
  (check_editor_pixels "$shot" "$border" $((height - 480 * scale - border)) "$scale") > /dev/null 2>&1
}

changed() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d. -f1 || true; }

picture_until() {
  local difference
  "$1" "$2"
  difference=$(changed "$3" "$2")
  [ "${difference:-0}" "$4" "$5" ] || return 1
  [ "${6:-}" = settled ] || return 0
  "$1" "$2.again.png"
  [ "$(changed "$2" "$2.again.png")" -le 10 ]
}

menu_shown() { xdotool search --onlyvisible --name '^menu$' > /dev/null; }

start_in_window() {
  local seconds=$1
  shift
  timeout "$seconds" "$@" > "$work/app.log" 2>&1 &
  app_pid=$!
  started+=("$app_pid")
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Torvane$' | head -n 1) || true
  [ -n "$window" ] || { cat "$work/app.log"; fail "no window named Torvane appeared"; }
}

alive() { kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "the app exited"; }; }

shoot() { timeout 15 import -window "$window" "$1" 2> "$work/import.log" || { cat "$work/import.log"; fail "cannot capture the window"; }; }

find_editor() {
  # Through the first change messages and the waveform's first ticks (the first check against the
  # picture says what is wrong if the editor never shows).
  pointer_off
  wait_for 20 window_shows_editor "$window" "$work/start.png" || echo "the editor did not show its known pixels within 20 s"
  [ -s "$work/start.png" ] || shoot "$work/start.png"
  local width height
  read -r width height < <(identify -format '%w %h\n' "$work/start.png")
  left=$(((width - 640) / 2))
  top=$((height - 480 - left))
}

crop() { convert "$1" -crop "$4x$5+$((left + $2))+$((top + $3))" +repage "$6"; }

click() { xdotool mousemove --window "$window" $((left + $1)) $((top + $2)) click "${3:-1}"; }

pointer_at_rest() { xdotool mousemove --window "$window" $((left + 290)) $((top + 10)); }

# The screen's far corner: the windows open at its top left (the hosts) or in its middle.
pointer_off() {
  local width height
  read -r width height < <(xdotool getdisplaygeometry)
  xdotool mousemove $((width - 1)) $((height - 1))
}
