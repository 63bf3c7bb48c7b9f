#!/usr/bin/env bash
# Drives the built torvane-render from the outside: every bad command line fails with one
# clear line, renders have the right shape, the host loop feeds the input through in order,
# equal seeds give equal files and a saved state reproduces a render.
# Usage: render_test.sh PATH/TO/torvane-render
set -uo pipefail
render=$(realpath "$1")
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
  "sweep.wav sweep.wav|2|only one input"
  "sweep.wav --rate 48000|2|--rate"
  "--set nosuch=1|2|unknown parameter 'nosuch'"
  "--set grainLength=long|2|grainLength takes a number"
  "--set grainLength=|2|grainLength takes a number"
  "--set freeze=maybe|2|freeze takes Off or On"
  "--set freeze=1|2|freeze takes Off or On"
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
              "grainLength: 250.0ms" "freeze: Off" "feedbackOffset:"; do
    grep -q -e "$word" help.txt || { echo "  --help lacks '$word'"; return 1; }
  done
}
check "--help lists the options and the parameters with defaults" help_lists_everything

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
  "$render" sweep.wav --set dryGain=0dB --set wetGain=-100dB --block 100 --tail 0.25 -o dry.wav > /dev/null || return 1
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

echo "render_test: $passed passed, $failed failed"
[ "$failed" = 0 ]
