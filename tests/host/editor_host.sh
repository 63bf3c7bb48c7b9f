# Shared by the host tests that show the editor on a virtual display. Source it; it defines:
#   fail MESSAGE                       print and exit 1
#   rerun_on_xvfb SECONDS SCRIPT ARGS  run the script again on a new virtual display, once (its
#                                      screen TORVANE_XVFB_SCREEN, 1280x800x24 if unset)
#   start_private_jack WORK_DIR        a JACK server on the dummy driver for this test only
#   stop_started                       stop what was started (latest first), for the EXIT trap
#   standalone_plays_through_jack HOME the Standalone run with this HOME opens the private JACK
#                                      server's system ports (start_private_jack first)
#   check_editor_pixels SCREENSHOT_PNG EDITOR_LEFT EDITOR_TOP [SCALE]
#                                      a few known pixels of the 640 x 480 editor in a screenshot,
#                                      or of the editor shown at a whole SCALE times that size

fail() { echo "FAIL: $*"; exit 1; }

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
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null || true
    wait "${started[i]}" 2>/dev/null || true
  done
}

start_private_jack() {
  export JACK_DEFAULT_SERVER="torvane-test-$$" JACK_NO_START_SERVER=1
  timeout 120 jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 512 > "$1/jackd.log" 2>&1 &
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
