#!/usr/bin/env bash
# Renders every factory preset that --help lists through torvane-render, by name: each gives
# finite, audible output. A user preset is found by name in $XDG_DATA_HOME/Torvane/Presets,
# and a name that is neither fails with one clear line.
# Usage: preset_render_test.sh PATH/TO/torvane-render
set -uo pipefail
render=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_DATA_HOME="$work/data"

failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

# The demo input for 4 s of sound with a steady seed.
mapfile -t names < <("$render" --help | sed -n '/^Factory presets/,$p' | tail -n +2 | sed -E 's/^  (.*) \([A-Za-z ]+\) .*/\1/')
[ "${#names[@]}" -ge 17 ] || fail "--help lists ${#names[@]} factory presets"
for name in "${names[@]}"; do
  out="out-${name// /_}.wav"
  "$render" --preset "$name" --seed 5 --tail 0.5 -o "$out" > /dev/null 2> err.txt || { fail "'$name': $(cat err.txt)"; continue; }
  stats=$(sox -V1 "$out" -n stat 2>&1)
  rms=$(awk '/^RMS +amplitude/ { print $3 }' <<< "$stats")
  peak=$(awk '/^Maximum amplitude/ { print $3 }' <<< "$stats")
  # sox reports nan or inf for non-finite samples: the pattern admits plain numbers only.
  [[ $rms =~ ^[0-9.]+(e-?[0-9]+)?$ && $peak =~ ^[0-9.]+(e-?[0-9]+)?$ ]] || { fail "'$name': not finite (rms '$rms', peak '$peak')"; continue; }
  awk -v r="$rms" 'BEGIN { exit !(r > 0.001) }' || fail "'$name': silent (rms $rms)"
  awk -v p="$peak" 'BEGIN { exit !(p < 8) }' || fail "'$name': runaway level (peak $peak)"
  echo "$name: rms $rms peak $peak"
done

# A user preset by name, as the window saves it.
mkdir -p data/Torvane/Presets
"$render" --preset "Dust" --tail 0 --save-state "data/Torvane/Presets/My Dust.xml" -o a.wav > /dev/null || fail "saving a state"
"$render" --preset "My Dust" --seed 5 --tail 0.5 -o user.wav > /dev/null 2> err.txt || fail "user preset: $(cat err.txt)"
"$render" --preset "Dust" --seed 5 --tail 0.5 -o factory.wav > /dev/null || fail "factory preset again"
difference=$(sox -V1 -m -v 1 user.wav -v -1 factory.wav -n stat 2>&1 | awk '/^Maximum amplitude/ { print $3 }')
[ "$difference" = "0.000000" ] || fail "the user copy of Dust renders differently ($difference)"

"$render" --preset "No Such Sound" -o x.wav > /dev/null 2> err.txt
[ $? = 2 ] && grep -q "no preset named 'No Such Sound'" err.txt || fail "unknown preset: $(cat err.txt)"
echo "<plist/>" > data/Torvane/Presets/foreign.xml
"$render" --preset foreign -o x.wav > /dev/null 2> err.txt
[ $? = 1 ] && grep -q "not a Torvane preset" err.txt || fail "foreign file: $(cat err.txt)"

[ "$failed" = 0 ] && echo "all factory presets render" || exit 1
