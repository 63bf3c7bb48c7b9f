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

# --- hostile files: never hang, never fill the disk, never destroy the input ------------------
# A 2-second 16-bit mono WAV with its canonical 44-byte header, then damaged copies of it.
le32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"; }
patch_bytes() { dd of="$1" bs=1 seek="$2" conv=notrunc status=none; } # FILE OFFSET < BYTES
sx -n -r 44100 -c 1 -b 16 two.wav synth 2 sine 440 gain -6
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
  timeout 20 "$render" -o hostile/out.wav $args > out.txt 2> err.txt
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

echo "render_test: $passed passed, $failed failed"
[ "$failed" = 0 ]
