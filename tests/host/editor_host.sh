# Shared by the host tests: those that show the editor on a virtual display and those that run
# the plug-in in real hosts. Source it; it defines:
#   fail MESSAGE                       print and exit 1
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

fail() { echo "FAIL: $*"; exit 1; }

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
