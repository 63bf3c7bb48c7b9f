#!/usr/bin/env bash
# Drives the built torvane-render from the outside: every bad command line fails with one
# clear line, renders have the right shape, the host loop feeds the input through in order,
# equal seeds give equal files and a saved state reproduces a render.
# Usage: render_test.sh PATH/TO/torvane-render
set -uo pipefail
render=$(realpath "$1")
examples=$(cd "$(dirname "$0")/../../tools/render/examples" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

passed=0 failed=0
check() { # check NAME COMMAND...: one test case, named in the log
  if "${@:2}"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1"; fi
}
sx() { sox -V1 "$@"; }
peak() { # peak FILE [EFFECT...]: the largest magnitude after the effects
  local file=$1
  shift
  sx "$file" -n "$@" stat 2>&1 | awk '/^Maximum amplitude/ { print $3 }'
}
difference_peak() { sx -m -v 1 "$1" -v -1 "$2" -n stat 2>&1 | awk '/^Maximum amplitude/ { print $3 }'; }
# Comparisons that fail on anything but a number, so a sox error never passes for 0.
number() { [[ $1 =~ ^[0-9.]+(e[-+]?[0-9]+)?$ ]] || { echo "  not a measurement: '$1'"; return 1; }; }
below() { number "$1" && awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 <= b + 0) }'; }
above() { number "$1" && awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 > b + 0) }'; }

# Inputs: a float sweep (mono, 48 kHz), a stereo 16-bit AIFF and a 24-bit mono FLAC.
sx -n -r 48000 -c 1 -b 32 -e floating-point sweep.wav synth 0.5 sine 200-2000 gain -6
sx -n -r 44100 -c 2 -b 16 stereo.aiff synth 0.3 pluck A3 pluck E4 gain -6
sx -n -r 22050 -c 1 -b 24 mono.flac synth 0.4 sine 440 gain -6
head -c 2000 /dev/urandom > garbage.wav
echo "not a state" > garbage.state

# --- bad command lines: "args|exit code|words the message must contain" --------------------
error_cases=(
  "missing.wav|1|does not exist"
  "garbage.wav|1|cannot read"
  "sweep.wav mono.flac|2|several inputs are rendered into a folder: give -o FOLDER/"
  "sweep.wav sweep.wav -o twice/|2|two inputs would both write"
  "sweep.wav --rate 48000|2|--rate"
  "--set nosuch=1|2|unknown parameter 'nosuch'"
  "--set grainLength=long|2|grainLength takes 10ms..500ms, not 'long'"
  "--set grainLength=|2|grainLength takes 10ms..500ms, not ''"
  "--set freeze=maybe|2|freeze takes 'Off' or 'On', not 'maybe'"
  "--set freeze=1|2|freeze takes 'Off' or 'On', not '1'"
  "--set grainLength|2|--set takes ID=VALUE"
  "--block 0|2|--block"
  "--block -512|2|--block"
  "--block 512k|2|--block"
  "--time-sig 4|2|--time-sig"
  "--time-sig 0/4|2|--time-sig"
  "--time-sig 3/5|2|--time-sig"
  "--tail -1|2|--tail"
  "--tail nan|2|--tail"
  "--bpm 0|2|--bpm"
  "--seed -3|2|--seed"
  "--seed abc|2|--seed"
  "--rate 100|2|--rate"
  "--frobnicate|2|unknown option '--frobnicate'"
  "--frobnicate=3|2|unknown option '--frobnicate'"
  "--block|2|--block needs a value"
  "--state missing.state|1|cannot read the state file"
  "--state garbage.state|1|not a saved Torvane state"
  "-o a_file/out.wav --tail 0 sweep.wav|1|cannot write"
  "--save-state a_file/s.state --tail 0 sweep.wav|1|cannot write the state file"
)
touch a_file # a folder path through a file fails for root too
error_case() {
  local args=$1 want_code=$2 want_words=$3 code
  # shellcheck disable=SC2086
  "$render" $args > out.txt 2> err.txt
  code=$?
  [ "$code" = "$want_code" ] || { echo "  [$args] exit $code, expected $want_code"; return 1; }
  [ "$(wc -l < err.txt)" = 1 ] || { echo "  [$args] stderr is not one line:"; cat err.txt; return 1; }
  grep -q "^torvane-render: .*$want_words" err.txt || { echo "  [$args] message lacks '$want_words': $(cat err.txt)"; return 1; }
  [ ! -e out ] || { echo "  [$args] wrote out/ despite failing"; return 1; }
}
for case in "${error_cases[@]}"; do
  IFS='|' read -r args code words <<< "$case"
  check "error case [$args]" error_case "$args" "$code" "$words"
done

help_lists_everything() {
  "$render" --help > help.txt 2> err.txt || return 1
  [ ! -s err.txt ] || return 1
  for word in "Usage: torvane-render" --set --seed --bpm --time-sig --tail --block --rate --state --save-state -o \
              "grainLength: 250.00ms  (10ms..500ms; e.g. grainLength=120ms)" "freeze: Off" "feedbackOffset: 0.500  (0..1;" \
              "grainWindow: Hanning  ('Hanning', 'Triangle', 'Ramp Up', 'Ramp Down' or 'Square'" "dryGain: -infdB"; do
    grep -q -e "$word" help.txt || { echo "  --help lacks '$word'"; return 1; }
  done
}
check "--help lists the options and the parameters with defaults" help_lists_everything

# --- values in their own units and names: "assignment|exit code|the echo or the error" -------
value_cases=(
  "grainLength=2s|2|grainLength takes 10ms..500ms, not '2s'"
  "grainLength=120Hz|2|grainLength takes 10ms..500ms, not '120Hz'"
  "grainLength=5ms|2|grainLength takes 10ms..500ms, not '5ms'"
  "grainLength=0.12s|0|grainLength = 120.00ms"
  "grainLength=120|0|grainLength = 120.00ms"
  "grainLength= 80 ms |0|grainLength = 80.00ms"
  "lfo1syncRate=1/8|0|lfo1syncRate = 1/8"
  "lfo2syncRate=2 bars|0|lfo2syncRate = 2 bars"
  "lfo1syncRate=1/5|2|lfo1syncRate takes '8 bars', '6 bars'"
  "dryGain=-inf|0|dryGain = -infdB"
  "dryGain=-infdB|0|dryGain = -infdB"
  "dryGain=-6|0|dryGain = -6.00dB"
  "wetGain=-40dB|0|wetGain = -40.00dB"
  "dryGain=3dB|2|dryGain takes -infdB..0dB, not '3dB'"
  "dryGain=-6ms|2|dryGain takes -infdB..0dB"
  "grainWindow=Ramp Up|0|grainWindow = Ramp Up"
  "grainWindow=ramp down|0|grainWindow = Ramp Down"
  "grainWindow=2|2|grainWindow takes 'Hanning', 'Triangle', 'Ramp Up', 'Ramp Down' or 'Square', not '2'"
  "lfo2waveform=Saw|0|lfo2waveform = Saw"
  "lfo1waveform=0.5|2|lfo1waveform takes 'Sine', 'Triangle', 'Square', 'Saw' or 'Random'"
  "freeze=on|0|freeze = On"
  "lfo1sync=On|0|lfo1sync = On"
  "lfo1rate=20Hz|0|lfo1rate = 20.000Hz"
  "lfo1rate=25Hz|2|lfo1rate takes 0.1Hz..20Hz, not '25Hz'"
  "lfo2phase=90deg|0|lfo2phase = 90.00°"
  "lfo2phase=-180°|0|lfo2phase = -180.00°"
  "lfo2phase=270|2|lfo2phase takes -180°..180°"
  "grainDensity=100|0|grainDensity = 100.00"
  "grainDensity=101|2|grainDensity takes 1..100, not '101'"
  "feedbackOffset=1.5|2|feedbackOffset takes 0..1, not '1.5'"
  "feedbackOffset=0.25|0|feedbackOffset = 0.250"
)
value_case() {
  local assignment=$1 want_code=$2 want_words=$3 code
  "$render" two.wav --tail 0 --set "$assignment" -o values/out.wav > out.txt 2> err.txt
  code=$?
  [ "$code" = "$want_code" ] || { echo "  [$assignment] exit $code, expected $want_code: $(cat err.txt)"; return 1; }
  if [ "$code" = 0 ]; then
    grep -qxF -- "$want_words" out.txt || { echo "  [$assignment] echoed: $(head -n 1 out.txt)"; return 1; }
  else
    grep -qF -- "torvane-render: $want_words" err.txt || { echo "  [$assignment] said: $(cat err.txt)"; return 1; }
    [ ! -s out.txt ] || { echo "  [$assignment] printed before its error: $(cat out.txt)"; return 1; }
  fi
}
sx -n -r 44100 -c 1 -b 16 two.wav synth 2 sine 440 gain -6
for case in "${value_cases[@]}"; do
  IFS='|' read -r assignment code words <<< "$case"
  check "value [$assignment]" value_case "$assignment" "$code" "$words"
done

# Every default and every example that --help prints is accepted by --set, and the defaults
# echo back unchanged.
help_values_are_accepted() {
  "$render" --help > help.txt || return 1
  local sets=() examples=() count=0
  while IFS= read -r line; do
    [[ $line =~ ^\ \ ([A-Za-z0-9]+):\ (.+)\ \ \(.*\;\ e\.g\.\ ([A-Za-z0-9]+=.+)\)$ ]] || continue
    sets+=(--set "${BASH_REMATCH[1]}=${BASH_REMATCH[2]}")
    examples+=(--set "${BASH_REMATCH[3]}")
    echo "${BASH_REMATCH[1]} = ${BASH_REMATCH[2]}" >> defaults.txt
    count=$((count + 1))
  done < help.txt
  [ "$count" = 23 ] || { echo "  --help lists $count parameters in the --set form, not 23"; return 1; }
  "$render" two.wav --tail 0 "${sets[@]}" -o help/out.wav > out.txt 2> err.txt || { echo "  defaults: $(cat err.txt)"; return 1; }
  diff <(grep ' = ' out.txt) defaults.txt > /dev/null || { echo "  defaults echo differently:"; diff <(grep ' = ' out.txt) defaults.txt; return 1; }
  "$render" two.wav --tail 0 "${examples[@]}" -o help/out.wav > out.txt 2> err.txt || { echo "  examples: $(cat err.txt)"; return 1; }
}
check "--help prints defaults and examples that --set accepts" help_values_are_accepted

# The summary names the values in effect and the output's peak, with a note above 0 dBFS.
summary_shows_values_and_peak() {
  "$render" two.wav --tail 0 --set wetGain=-30dB --set lfo1sync=On -o summary/quiet.wav > quiet.txt || return 1
  grep -q "^settings: wetGain=-30.00dB lfo1sync=On$" quiet.txt || { echo "  quiet: $(cat quiet.txt)"; return 1; }
  grep -q "peak -[0-9.]* dBFS)$" quiet.txt && ! grep -q "^note:" quiet.txt || { echo "  quiet: $(cat quiet.txt)"; return 1; }
  sx -n -r 44100 -c 2 -b 32 -e floating-point loud.wav synth 2 square 110 gain 6
  "$render" loud.wav --tail 0 --set dryGain=0dB --set wetGain=0dB -o summary/loud.wav > loud.txt || return 1
  grep -q "^note: the output peaks above 0 dBFS" loud.txt || { echo "  loud: $(cat loud.txt)"; return 1; }
  above "$(sed -n 's/.*, peak \([0-9.]*\) dBFS)$/\1/p' loud.txt)" 0 || { echo "  loud: $(cat loud.txt)"; return 1; }
}
check "the summary shows the values in effect and the peak, with a note above 0 dBFS" summary_shows_values_and_peak

# --- lines: "NAME=POINTS|exit code|words of the error" ------------------------------------------
many_points="0:0.5$(for i in $(seq 1 127); do printf ',%s:0.5' "$(awk -v i="$i" 'BEGIN { printf "%.4f", i / 128 }')"; done),1:0.5"
line_cases=(
  "pitch=0:0.5,1:0.8|0|"
  "gain=0:1:offset=0.5:random=0.2:lfo1=-1:lfo2=1,0.5:0.2,1:0|0|"
  "pitch=0.1:0.5,1:0.5|2|--line pitch: the first point lies at x 0, not at 0.1"
  "pitch=0:0.5,0.9:0.5|2|--line pitch: the last point lies at x 1, not at 0.9"
  "pitch=0:0.5,0.6:0.5,0.4:0.5,1:0.5|2|--line pitch: x must not fall"
  "pitch=0:1.5,1:0.5|2|--line pitch: y takes a number from 0 to 1, not '1.5'"
  "pitch=0:0.5|2|--line pitch: a line has 2 to 128 points, not 1"
  "pan=$many_points|2|--line pan: a line has 2 to 128 points, not 129"
  "pitch=0:0.5:lfo3=1,1:0.5|2|--line pitch: a point's amounts are offset=, random=, lfo1= and lfo2=, not 'lfo3=1'"
  "pitch=0:0.5:random=-0.5,1:0.5|2|--line pitch: random takes a number from 0 to 1"
  "pitch=0,1:0.5|2|--line pitch: a point is x:y, not '0'"
  "tempo=0:0,1:1|2|--line takes NAME=x:y,x:y,... with NAME one of position, gain, pan, reverse, pitch or feedback"
)
line_case() {
  local assignment=$1 want_code=$2 want_words=$3 code
  "$render" two.wav --tail 0 --line "$assignment" --save-state lines/state.xml -o lines/out.wav > out.txt 2> err.txt
  code=$?
  [ "$code" = "$want_code" ] || { echo "  [$assignment] exit $code, expected $want_code: $(cat err.txt)"; return 1; }
  [ "$code" = 0 ] || { grep -qF -- "torvane-render: $want_words" err.txt || { echo "  said: $(cat err.txt)"; return 1; }; }
}
for case in "${line_cases[@]}"; do
  IFS='|' read -r assignment code words <<< "$case"
  check "line [${assignment:0:60}]" line_case "$assignment" "$code" "$words"
done

lines_reach_the_state_and_the_sound() {
  "$render" two.wav --tail 0.5 --seed 3 --line "pitch=0:0.5,0.5:1:random=0.25,1:1" --save-state lines/pitch.xml \
    -o lines/pitch.wav > /dev/null && "$render" two.wav --tail 0.5 --seed 3 -o lines/plain.wav > /dev/null || return 1
  grep -A 4 "<pitch>" lines/pitch.xml \
    | grep -q '^      <point x="0.5" y="1.0" offset="0.0" random="0.25" lfo1="0.0" lfo2="0.0" lockX="0"/>$' \
    || { echo "  the saved pitch line lacks the middle point:"; grep -A 4 "<pitch>" lines/pitch.xml; return 1; }
  ! cmp -s lines/pitch.wav lines/plain.wav || { echo "  the pitch line changes nothing"; return 1; }
}
check "a --line reaches the saved state and the sound" lines_reach_the_state_and_the_sound

# --- automation: "--at TIME ID=VALUE" ------------------------------------------------------------
at_errors=(
  "99s freeze=On|--at 99.000 s lies beyond the render's 2.000 s (input and tail)"
  "soon freeze=On|--at takes a time in seconds (3s) or milliseconds (1500ms) from 0, not 'soon'"
  "1s freeze=maybe|freeze takes 'Off' or 'On', not 'maybe'"
  "1s nosuch=1|unknown parameter 'nosuch'"
  "1s|--at takes a time and ID=VALUE"
)
at_error() {
  local time=${1%% *} assignment=${1#* }
  [ "$assignment" = "$1" ] && assignment=
  # shellcheck disable=SC2086
  "$render" two.wav --tail 0 --at "$time" $assignment -o at/out.wav > /dev/null 2> err.txt
  [ $? = 2 ] && grep -qF -- "torvane-render: $2" err.txt || { echo "  [$1] said: $(cat err.txt)"; return 1; }
}
for case in "${at_errors[@]}"; do
  IFS='|' read -r args words <<< "$case"
  check "--at error [$args]" at_error "$args" "$words"
done

# The change takes effect at its sample, not at the next block: the dry signal alone is the
# input up to 0.5 s and silent once the 10 ms gain ramp that starts there has ended.
at_changes_exactly_at_its_sample() {
  "$render" two.wav --tail 0 --set wetGain=-inf --set dryGain=0dB --at 500ms dryGain=-inf -o at/split.wav > at.txt || return 1
  grep -qx "at 0.500 s: dryGain = -infdB" at.txt || { echo "  echoed: $(cat at.txt)"; return 1; }
  sx at/split.wav at/left.wav remix 1
  sx two.wav at/first.wav trim 0 22050s
  sx at/left.wav at/first_out.wav trim 0 22050s
  below "$(difference_peak at/first.wav at/first_out.wav)" 1e-6 || { echo "  the output before 0.5 s is not the input"; return 1; }
  below "$(peak at/left.wav trim 22491s)" 0 || { echo "  the dry signal goes on after 0.51 s"; return 1; }
  above "$(peak at/left.wav trim 22050s 100s)" 0.01 || { echo "  the gain fell before 0.5 s"; return 1; }
}
check "--at changes a parameter at its exact sample (the block is split)" at_changes_exactly_at_its_sample

# Freezing after the input ends keeps its sound playing; without the freeze the grains read
# the silence that follows.
freeze_automation_is_heard() {
  sx -n -r 44100 -c 1 -b 16 short.wav synth 1 sine 330 gain -6
  "$render" short.wav --tail 3 --seed 5 --set dryGain=-inf --at 1.2s freeze=On -o at/frozen.wav > /dev/null \
    && "$render" short.wav --tail 3 --seed 5 --set dryGain=-inf -o at/flowing.wav > /dev/null || return 1
  local frozen flowing
  frozen=$(peak at/frozen.wav trim 3.5) flowing=$(peak at/flowing.wav trim 3.5)
  above "$frozen" 0.01 && below "$flowing" "$(awk -v f="$frozen" 'BEGIN { print f / 4 }')" \
    || { echo "  after 3.5 s: frozen peak $frozen, flowing peak $flowing"; return 1; }
}
check "--at 1.2s freeze=On keeps the sound of the input playing" freeze_automation_is_heard

# --- readable presets ------------------------------------------------------------------------------
xml_presets() {
  "$render" two.wav --tail 0.2 --seed 9 --set grainLength=80ms --line "pan=0:0.2,1:0.8" --save-state presets/p.xml \
    -o presets/set.wav > /dev/null || return 1
  head -n 2 presets/p.xml | grep -q '^<?xml version="1.0" encoding="UTF-8"?>' \
    && grep -q '^  <PARAM id="grainLength" value="0.1428571' presets/p.xml \
    || { echo "  not indented XML:"; head -n 4 presets/p.xml; return 1; }
  "$render" two.wav --tail 0.2 --seed 9 --state presets/p.xml -o presets/from_xml.wav > /dev/null || return 1
  cmp -s presets/set.wav presets/from_xml.wav || { echo "  the XML preset renders differently"; return 1; }
  printf '<!DOCTYPE savedParameters [<!ENTITY e "&e;">]>\n<savedParameters>&e;</savedParameters>\n' > presets/hostile.xml
  "$render" two.wav --state presets/hostile.xml -o presets/x.wav > /dev/null 2> err.txt
  [ $? = 1 ] && grep -q "not a saved Torvane state (a DOCTYPE declaration" err.txt || { echo "  hostile: $(cat err.txt)"; return 1; }
}
check "--save-state FILE.xml writes indented XML that --state reads back to the same render" xml_presets

example_preset_renders() {
  "$render" two.wav --tail 0.5 --state "$examples/rising-pitch.xml" -o presets/example.wav > example.txt || return 1
  grep -q "^settings: dryGain=.* grainLength=157.00ms grainDensity=20.80 grainWindow=Triangle .*lfo2rate=1.891Hz" example.txt \
    || { echo "  $(cat example.txt)"; return 1; }
}
check "the example preset in the repository renders" example_preset_renders

# --- a file as the history ------------------------------------------------------------------------
# --history turns a file into the frozen history; its state keeps the texture, so --state alone
# renders the same; a file that is no audio is refused before anything renders.
history_file_round_trip() {
  sx -n -r 44100 -c 2 -b 24 loop.wav synth 2.5 pluck A2 pluck E3 gain -3
  sx -n -r 44100 -c 1 -b 16 quiet.wav synth 3 sine 100 gain -60
  "$render" quiet.wav --tail 0 --seed 11 --set dryGain=-inf --history loop.wav --save-state hist/s.xml -o hist/a.wav \
    > hist.txt || return 1
  grep -q "^history: 2.50 s of loop.wav, Freeze on" hist.txt || { echo "  $(cat hist.txt)"; return 1; }
  grep -q '<history sampleRate="44100" frames="441000" writePosition="0" planes="4" checksum=".*" data="' hist/s.xml \
    || { echo "  no history in the state"; return 1; }
  "$render" quiet.wav --tail 0 --seed 11 --state hist/s.xml -o hist/b.wav > /dev/null || return 1
  cmp -s hist/a.wav hist/b.wav || { echo "  the saved texture renders differently"; return 1; }
  above "$(peak hist/b.wav trim 1)" 0.05 || { echo "  the texture is silent"; return 1; }
  "$render" quiet.wav --history garbage.wav -o hist/c.wav > /dev/null 2> err.txt
  [ $? = 1 ] && grep -q "cannot read '$work/garbage.wav'" err.txt || { echo "  garbage: $(cat err.txt)"; return 1; }
}
check "--history FILE granulates the file, and its saved state renders the same texture" history_file_round_trip

# --- batches ---------------------------------------------------------------------------------------
# Every input renders to FOLDER/<name>.wav with the same settings; a failing file is reported and
# the others still render; the exit status says whether all succeeded. No progress bar when
# stderr is not a terminal, one per file when it is.
batch_renders_each_input() {
  "$render" two.wav stereo.aiff garbage.wav mono.flac --tail 0 --seed 4 --set grainLength=60ms -o batch/ > batch.txt 2> err.txt
  [ $? = 1 ] || { echo "  a batch with a failing file exits 0"; return 1; }
  [ "$(ls batch | tr '\n' ' ')" = "mono.wav stereo.wav two.wav " ] || { echo "  rendered: $(ls batch)"; return 1; }
  grep -q "cannot read '$work/garbage.wav'" err.txt && grep -q "1 of 4 inputs failed" err.txt \
    || { echo "  stderr: $(cat err.txt)"; return 1; }
  [ "$(grep -c '^grainLength = 60.00ms$' batch.txt)" = 3 ] || { echo "  settings not applied to each"; return 1; }
  "$render" two.wav --tail 0 --seed 4 --set grainLength=60ms -o single.wav > /dev/null || return 1
  cmp -s single.wav batch/two.wav || { echo "  a batch render differs from the same render alone"; return 1; }
  "$render" two.wav mono.flac --tail 0 -o batch2/ > /dev/null 2> err.txt || { echo "  a good batch fails"; return 1; }
  [ ! -s err.txt ] || { echo "  progress written to a non-terminal: $(cat err.txt)"; return 1; }
  if command -v script > /dev/null; then
    script -qec "'$render' two.wav mono.flac --tail 0 -o batch3/" /dev/null > tty.txt || return 1
    [ "$(grep -o 'rendering \[#*\] 100%' tty.txt | wc -l)" = 2 ] || { echo "  no progress bar per file on a terminal"; return 1; }
  fi
}
check "a batch renders each input, reports the failing one and exits 1" batch_renders_each_input

# --- shape: "input|options|sample rate|samples expected" -----------------------------------
shape_cases=(
  "sweep.wav|--tail 0.25 --block 100|48000|36000"
  "stereo.aiff|--tail 0 --block 4096|44100|13230"
  "mono.flac|--tail 1 --block 1|22050|30870"
  "|--tail 0.5 --rate 22050|22050|187425"
)
shape_case() {
  local input=$1 options=$2 rate=$3 samples=$4 got
  # shellcheck disable=SC2086
  "$render" $input $options --seed 1 -o shape/out.wav > /dev/null || { echo "  [$input $options] render failed"; return 1; }
  got="$(soxi -V1 -c shape/out.wav) $(soxi -V1 -r shape/out.wav) $(soxi -V1 -s shape/out.wav) $(soxi -V1 -e shape/out.wav)"
  [ "$got" = "2 $rate $samples Floating Point PCM" ] || { echo "  [$input $options] got $got"; return 1; }
  above "$(peak shape/out.wav)" 0.01 || { echo "  [$input $options] output is silent"; return 1; }
}
for case in "${shape_cases[@]}"; do
  IFS='|' read -r input options rate samples <<< "$case"
  check "shape [${input:-demo} $options]" shape_case "$input" "$options" "$rate" "$samples"
done

# --- the host loop: with the dry signal alone, the output is the input, in order, on both
# sides of a mono input, with an odd block size, and the tail is silence.
dry_path_is_the_input() {
  "$render" sweep.wav --set dryGain=0dB --set wetGain=-inf --block 100 --tail 0.25 -o dry.wav > /dev/null || return 1
  sx dry.wav left.wav remix 1
  below "$(peak dry.wav remix 1,2v-1)" 0 || { echo "  the two sides differ"; return 1; }
  below "$(difference_peak sweep.wav left.wav)" 1e-6 || { echo "  the output is not the input"; return 1; }
  below "$(peak left.wav trim 0.5)" 0 || { echo "  the tail is not silent"; return 1; }
}
check "dry path: the input comes through in order, mono on both sides, silent tail" dry_path_is_the_input

# --- seeds ------------------------------------------------------------------------------------
seeds() {
  "$render" --seed 42 --tail 0.5 -o a.wav > /dev/null && "$render" --seed 42 --tail 0.5 -o b.wav > /dev/null \
    && "$render" --seed 43 --tail 0.5 -o c.wav > /dev/null || return 1
  cmp -s a.wav b.wav || { echo "  equal seeds gave different files"; return 1; }
  ! cmp -s a.wav c.wav || { echo "  different seeds gave the same file: the seed is not used"; return 1; }
}
check "equal seeds render bit-identical files, other seeds do not" seeds

# --- saved state --------------------------------------------------------------------------------
settings=(--set grainLength=80ms --set grainDensity=20 --set pitchOffset=0.7 --set dryGain=-12dB)
state_round_trip() {
  "$render" sweep.wav "${settings[@]}" --seed 7 --save-state s1.state -o set.wav > /dev/null \
    && "$render" sweep.wav --state s1.state --seed 7 --save-state s2.state -o loaded.wav > /dev/null \
    && "$render" sweep.wav --seed 7 -o default.wav > /dev/null || return 1
  ! cmp -s set.wav default.wav || { echo "  the settings change nothing, so the round trip proves nothing"; return 1; }
  cmp -s set.wav loaded.wav || { echo "  a render from the saved state differs"; return 1; }
  cmp -s s1.state s2.state || { echo "  the state read back saves differently"; return 1; }
}
check "--save-state then --state reproduces the render" state_round_trip

set_after_state() {
  "$render" sweep.wav --tail 0 --state s1.state --set grainLength=200ms --save-state s3.state -o t.wav > /dev/null \
    && "$render" sweep.wav --tail 0 "${settings[@]}" --set grainLength=200ms --save-state s4.state -o t.wav > /dev/null || return 1
  cmp -s s3.state s4.state || { echo "  --set did not apply on top of the loaded state"; return 1; }
}
check "--set applies after --state" set_after_state

# --- hostile files: never hang, never fill the disk, never destroy the input ------------------
# two.wav, a 2-second 16-bit mono WAV with its canonical 44-byte header, and damaged copies.
le32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"; }
patch_bytes() { dd of="$1" bs=1 seek="$2" conv=notrunc status=none; } # FILE OFFSET < BYTES
[ "$(dd if=two.wav bs=1 skip=36 count=4 status=none)" = data ] || echo "FAIL: sox wrote an unexpected WAV header"
cp two.wav lying.wav && le32 $((0x7ffffff0)) | patch_bytes lying.wav 40
head -c $((44 + 29400 * 2)) two.wav > truncated.wav
head -c 44 two.wav > header_only.wav
cp two.wav odd_bits.wav && printf '\x0c\x00' | patch_bytes odd_bits.wav 34
mkdir -p folder.wav
ln -sf two.wav symlink.wav
ln -f two.wav hardlink.wav
# A state nested 30 000 elements deep, in the plug-in's binary form.
deep=$(printf '<a>%.0s' $(seq 30000))
{ printf 'VC2!'; le32 ${#deep}; printf '%s' "$deep"; } > deep.state

hostile_cases=(
  "lying.wav|1|holds 88200 sample frames but its header claims 1073741816"
  "truncated.wav|1|holds 29400 sample frames but its header claims 88200"
  "header_only.wav|1|holds 0 sample frames but its header claims 88200"
  "odd_bits.wav|1|its header gives 12 bits per sample"
  "folder.wav|1|is a directory"
  "two.wav -o two.wav|2|the output '$work/two.wav' would overwrite the input '$work/two.wav'"
  "two.wav -o symlink.wav|2|would overwrite the input"
  "two.wav -o hardlink.wav|2|would overwrite the input"
  "two.wav --save-state two.wav|2|the --save-state file '$work/two.wav' would overwrite the input"
  "two.wav --state deep.state|1|not a saved Torvane state (elements nested more than 32 deep"
)
hostile_case() {
  local args=$1 want_code=$2 want_words=$3 code
  rm -rf hostile && mkdir hostile
  # shellcheck disable=SC2086
  # An explicit -o in the case comes later on the command line, so it wins over hostile/out.wav.
  timeout -k 5 20 "$render" -o hostile/out.wav $args > out.txt 2> err.txt
  code=$?
  [ "$code" = "$want_code" ] || { echo "  [$args] exit $code, expected $want_code: $(cat err.txt)"; return 1; }
  [ "$(wc -l < err.txt)" = 1 ] && grep -qF -- "$want_words" err.txt \
    || { echo "  [$args] message lacks '$want_words': $(cat err.txt)"; return 1; }
  [ -z "$(ls -A hostile)" ] || { echo "  [$args] left files behind: $(ls -A hostile)"; return 1; }
  cmp -s two.wav hardlink.wav && [ -f two.wav ] && [ "$(stat -c %s two.wav)" = 176444 ] \
    || { echo "  [$args] the input changed"; return 1; }
}
for case in "${hostile_cases[@]}"; do
  IFS='|' read -r args code words <<< "$case"
  check "hostile input [$args]" hostile_case "$args" "$code" "$words"
done

# --- every input format gets the same checks: damaged headers, lying lengths, FLAC streams ------
be32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 >> 24 & 255)) $(($1 >> 16 & 255)) $(($1 >> 8 & 255)) $(($1 & 255)))"; }
offset_of() { grep -obUaF "$2" "$1" | head -n 1 | cut -d: -f1; } # FILE ID: where the chunk ID first appears
byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
# A FLAC's STREAMINFO total: the low 4 bits of byte 21 and bytes 22..25.
flac_claims() { # FILE TOTAL
  printf "$(printf '\\x%02x' $(($(byte_at "$1" 21) & 0xf0 | ($2 >> 32 & 15))))" | patch_bytes "$1" 21
  be32 $(($2 & 0xffffffff)) | patch_bytes "$1" 22
}
sx -n -r 22050 -c 1 -b 16 one_second.flac synth 1 sine 440 gain -6
head -c 42 one_second.flac > header_only.flac && printf '\x80' | patch_bytes header_only.flac 4 && flac_claims header_only.flac 1000000000
cp one_second.flac claims_600s.flac && flac_claims claims_600s.flac $((22050 * 600))
head -c $(($(stat -c %s one_second.flac) / 2)) one_second.flac > truncated.flac
cp one_second.flac corrupt.flac && head -c 64 /dev/zero | tr '\0' '\132' | patch_bytes corrupt.flac $(($(stat -c %s one_second.flac) / 2))
cp two.wav no_data.wav && printf 'junk' | patch_bytes no_data.wav 36
cp two.wav huge_fmt.wav && le32 $((0xfffffff0)) | patch_bytes huge_fmt.wav 16
cp two.wav many_channels.wav && printf '\xff\xff' | patch_bytes many_channels.wav 22
comm=$(offset_of stereo.aiff COMM)
cp stereo.aiff minus_one_channels.aiff && printf '\xff\xff' | patch_bytes minus_one_channels.aiff $((comm + 8))
cp stereo.aiff all_frames.aiff && be32 $((0xffffffff)) | patch_bytes all_frames.aiff $((comm + 10))

format_cases=(
  "header_only.flac|1|it holds 0 sample frames but its header claims 1000000000"
  "claims_600s.flac|1|it holds 22050 sample frames but its header claims 13230000"
  "truncated.flac|1|sample frames"
  "corrupt.flac|1|FLAC decoding error"
  "no_data.wav|1|it has no data chunk"
  "huge_fmt.wav|1|its 'fmt ' chunk claims 4294967280 bytes"
  "many_channels.wav|1|its header gives 65535 channels"
  "minus_one_channels.aiff|1|its header gives -1 channels"
  "all_frames.aiff|1|it holds 13230 sample frames but its header claims 4294967295"
)
for case in "${format_cases[@]}"; do
  IFS='|' read -r args code words <<< "$case"
  check "damaged input [$args]" hostile_case "$args" "$code" "$words"
done

# The format is read from the content, not the name: each renders to its length plus the tail.
sx -n -r 44100 -c 1 -b 16 sox_named.aifc synth 0.2 sine 300 gain -6
sx -n -r 44100 -c 1 -b 64 -e floating-point double.wav synth 0.2 sine 300 gain -6
cp two.wav riff.wave && cp two.wav no_extension && cp one_second.flac short_name.fla
content_cases=("sox_named.aifc|8820" "double.wav|8820" "riff.wave|88200" "no_extension|88200" "short_name.fla|22050")
content_case() {
  "$render" "$1" --tail 0 --seed 1 -o named/out.wav > out.txt 2> err.txt || { echo "  [$1] $(cat err.txt)"; return 1; }
  [ "$(soxi -V1 -s named/out.wav)" = "$2" ] || { echo "  [$1] $(soxi -V1 -s named/out.wav) samples, not $2"; return 1; }
  above "$(peak named/out.wav)" 0.01 || { echo "  [$1] output is silent"; return 1; }
}
for case in "${content_cases[@]}"; do
  IFS='|' read -r input samples <<< "$case"
  check "read by content [$input]" content_case "$input" "$samples"
done

# NaN and infinite input samples never reach the output; the render says how many there were.
non_finite_input_is_silenced() {
  sx -n -r 44100 -c 1 -b 32 -e floating-point nan.wav synth 0.5 sine 300 gain -6
  local data
  data=$(offset_of nan.wav data)
  for frame in 1000 1001 5000; do printf '\x00\x00\xc0\x7f' | patch_bytes nan.wav $((data + 8 + 4 * frame)); done
  printf '\x00\x00\x80\x7f' | patch_bytes nan.wav $((data + 8 + 4 * 7000))
  "$render" nan.wav --tail 0.2 --seed 2 --set dryGain=0dB -o nan/out.wav > out.txt 2> err.txt || { echo "  $(cat err.txt)"; return 1; }
  grep -q "^note: the input holds 4 samples that are not finite numbers (NaN or infinite), read as silence; the first is at sample frame 1000 (0.023 s) on channel 1$" out.txt \
    || { echo "  said: $(cat out.txt)"; return 1; }
  grep -q "peak -[0-9.]* dBFS)$" out.txt || { echo "  the summary's peak: $(grep wrote out.txt)"; return 1; }
  below "$(peak nan/out.wav)" 1 || { echo "  the output is not finite"; return 1; }
}
check "NaN and infinite input samples are read as silence and reported" non_finite_input_is_silenced

# --- what is not a regular file: refused before it is opened, never replaced --------------------
mkfifo fifo.wav fifo.state fifo_out.wav
ln -sf two.wav link_to_input.wav
cp two.wav a.wav && mkdir -p batchlink && cp two.wav batchlink/a.wav && ln -sf batchlink/a.wav b.wav
echo "keep" > link_target.wav && ln -sf link_target.wav link_out.wav
special_cases=(
  "fifo.wav|1|cannot read '$work/fifo.wav': it is a FIFO (named pipe), not a file"
  "two.wav --state fifo.state|1|cannot read the state file '$work/fifo.state': it is a FIFO (named pipe), not a file"
  "two.wav --state /dev/zero|1|cannot read the state file '/dev/zero': it is a device, not a file"
  "two.wav --state /dev/urandom|1|cannot read the state file '/dev/urandom': it is a device, not a file"
  "two.wav -o fifo_out.wav|1|cannot write the output '$work/fifo_out.wav': it is a FIFO (named pipe), not a file; name a file"
  "two.wav -o link_to_input.wav|2|would overwrite the input '$work/two.wav'"
  "a.wav b.wav -o batchlink/|2|the output '$work/batchlink/a.wav' would overwrite the input '$work/b.wav'"
  "two.wav -o same.wav --save-state same.wav|2|the --save-state file '$work/same.wav' is also the output"
)
if mknod null_twin c 1 3 2> /dev/null; then
  special_cases+=("two.wav -o null_twin|1|cannot write the output '$work/null_twin': it is a device, not a file; name a file")
fi
if ! touch /sys/torvane-render-test 2> /dev/null; then
  special_cases+=("two.wav -o /sys/torvane-render-test.wav|1|cannot write the output '/sys/torvane-render-test.wav': $(touch /sys/torvane-render-test 2>&1 | sed 's/.*: //')")
fi
for case in "${special_cases[@]}"; do
  IFS='|' read -r args code words <<< "$case"
  check "not a regular file [$args]" hostile_case "$args" "$code" "$words"
done
specials_are_untouched() {
  [ -p fifo_out.wav ] && [ -L link_to_input.wav ] && { [ ! -e null_twin ] || [ -c null_twin ]; } && [ ! -e same.wav ] \
    && cmp -s two.wav batchlink/a.wav || { echo "  a special file was replaced: $(ls -l fifo_out.wav null_twin same.wav batchlink 2>&1)"; return 1; }
}
check "a FIFO, a device node, a link and a batch's input stay as they were" specials_are_untouched

# An output named through a link is written where the link points; the link stays.
output_through_a_link() {
  "$render" two.wav --tail 0 -o link_out.wav > /dev/null 2> err.txt || { echo "  $(cat err.txt)"; return 1; }
  [ -L link_out.wav ] && [ "$(soxi -V1 -s link_target.wav)" = 88200 ] || { echo "  $(ls -l link_out.wav link_target.wav)"; return 1; }
}
check "an output through a link replaces the link's target, not the link" output_through_a_link

# --- states the plug-in refuses, and values out of range however written ----------------------
printf '<savedParameters version="2"><PARAM id="grainLength" value="0.5"/></savedParameters>' > future.xml
printf '<savedParameters version=""><PARAM id="grainLength" value="0.5"/></savedParameters>' > no_version.xml
printf '<savedParameters/>' > empty_root.xml
printf '<otherPlugin version="1"/>' > other_root.xml
{ printf '<savedParameters version="1"><!--'; head -c 17000000 /dev/zero | tr '\0' x; printf -- '--></savedParameters>'; } > large.xml
refused_state_cases=(
  "future.xml|the state file '$work/future.xml' cannot be loaded: it was saved by a later version of Torvane (state version 2; this one reads up to 1)"
  "no_version.xml|cannot be loaded: its version '' is not a state version"
  "empty_root.xml|cannot be loaded: it names none of Torvane's parameters and holds no lines"
  "other_root.xml|cannot be loaded: its root element is <otherPlugin>, not <savedParameters>"
  "large.xml|cannot read the state file '$work/large.xml': it is $(stat -c %s large.xml) bytes, more than a saved state can be (16 MB)"
)
for case in "${refused_state_cases[@]}"; do
  IFS='|' read -r state words <<< "$case"
  check "refused state [$state]" hostile_case "two.wav --state $state" 1 "$words"
done

out_of_range_cases=(
  "--at 1e300 freeze=On|--at 1e+300 s lies beyond the render's 2.000 s (input and tail)"
  "--at inf freeze=On|--at takes a time in seconds (3s) or milliseconds (1500ms) from 0, not 'inf'"
  "--at nan freeze=On|--at takes a time in seconds (3s) or milliseconds (1500ms) from 0, not 'nan'"
  "--at -0 freeze=On|--at takes a time in seconds (3s) or milliseconds (1500ms) from 0, not '-0'"
  "--tail -0|--tail takes seconds from 0 to 3600, not '-0'"
  "--set grainLength=1e300ms|grainLength takes 10ms..500ms, not '1e300ms'"
  "--set grainDensity=nan|grainDensity takes 1..100, not 'nan'"
  "--set lfo1rate=inf|lfo1rate takes 0.1Hz..20Hz, not 'inf'"
  "--set feedbackOffset=-0|feedbackOffset takes 0..1, not '-0'"
)
out_of_range_case() {
  rm -rf range
  # shellcheck disable=SC2086
  timeout -k 5 20 "$render" two.wav --tail 0 $1 -o range/out.wav > out.txt 2> err.txt
  local code=$?
  [ "$code" = 2 ] && grep -qF -- "torvane-render: $2" err.txt || { echo "  [$1] exit $code: $(cat err.txt)"; return 1; }
  [ ! -e range/out.wav ] || { echo "  [$1] wrote an output"; return 1; }
}
for case in "${out_of_range_cases[@]}"; do
  IFS='|' read -r args words <<< "$case"
  check "out of range [$args]" out_of_range_case "$args" "$words"
done

# Every bound that --help prints is a value --set accepts.
help_bounds_are_accepted() {
  "$render" --help > help.txt || return 1
  local sets=() count=0
  while IFS= read -r line; do
    [[ $line =~ ^\ \ ([A-Za-z0-9]+):\ .*\ \ \(([^\ \']+)\.\.([^\ \;]+)\;\ e\.g\. ]] || continue
    sets+=(--set "${BASH_REMATCH[1]}=${BASH_REMATCH[2]}" --set "${BASH_REMATCH[1]}=${BASH_REMATCH[3]}")
    count=$((count + 1))
  done < help.txt
  [ "$count" -ge 13 ] || { echo "  only $count ranges found in --help"; return 1; }
  "$render" two.wav --tail 0 "${sets[@]}" -o bounds/out.wav > out.txt 2> err.txt || { echo "  $(cat err.txt)"; return 1; }
}
check "every range bound --help prints is accepted by --set" help_bounds_are_accepted

# A preset value that is not a number reads as a missing one, whatever it looks like: the
# parameter's default (and for a point's property, 0).
non_numbers_in_presets() {
  "$render" two.wav --tail 0 --save-state nonnum/default.xml -o nonnum/out.wav > /dev/null || return 1
  for text in "" "0,9" "0x10" "NaN" "0.9abc" "inf"; do
    sed "s/id=\"grainLength\" value=\"[^\"]*\"/id=\"grainLength\" value=\"$text\"/" nonnum/default.xml > nonnum/in.xml
    "$render" two.wav --tail 0 --state nonnum/in.xml --save-state nonnum/out.xml -o nonnum/out.wav > out.txt 2> err.txt \
      || { echo "  [$text] $(cat err.txt)"; return 1; }
    cmp -s nonnum/default.xml nonnum/out.xml || { echo "  [$text] read as: $(grep grainLength nonnum/out.xml)"; return 1; }
  done
}
check "a preset value that is not a number falls back to the default, however it is written" non_numbers_in_presets

# A signal stops a render and removes its temporary output; the previous output stays.
interrupted_render_leaves_nothing() {
  local signal=$1 want=$2 code
  rm -rf signalled && mkdir signalled && echo "previous" > signalled/out.wav
  timeout 60 "$render" --tail 3600 -o signalled/out.wav > /dev/null 2> err.txt &
  local pid=$!
  for _ in $(seq 100); do ls signalled | grep -q _temp && break; sleep 0.1; done
  ls signalled | grep -q _temp || { echo "  the render did not start writing"; kill "$pid"; return 1; }
  kill -"$signal" "$pid"
  wait "$pid"
  code=$?
  [ "$code" = "$want" ] || { echo "  SIG$signal: exit $code, expected $want"; return 1; }
  grep -q "stopped by signal" err.txt || { echo "  SIG$signal: $(cat err.txt)"; return 1; }
  [ "$(ls -A signalled)" = out.wav ] && [ "$(cat signalled/out.wav)" = previous ] \
    || { echo "  SIG$signal left: $(ls -A signalled)"; return 1; }
}
check "SIGINT stops a render and removes its temporary file" interrupted_render_leaves_nothing INT 130
check "SIGTERM stops a render and removes its temporary file" interrupted_render_leaves_nothing TERM 143
check "SIGHUP stops a render and removes its temporary file" interrupted_render_leaves_nothing HUP 129

echo "render_test: $passed passed, $failed failed"
[ "$failed" = 0 ]
