#!/usr/bin/env bash
# Loads the built LV2 bundle in lilv's tools: it must be found by its URI, describe itself as
# "Torvane" with two audio inputs, two audio outputs and its parameters, and process a WAV file.
set -euo pipefail
bundle_dir=$(cd "$1" && pwd)
uri="https://torvane.audio/plugins/torvane"
export LV2_PATH="$(dirname "$bundle_dir")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

lv2ls | grep -qx "$uri" || fail "lv2ls does not list $uri (LV2_PATH=$LV2_PATH)"
lv2info "$uri" > "$work/info.txt" || fail "lv2info failed"

grep -q "Name: *Torvane" "$work/info.txt" || fail "name is not Torvane"
ports=$(awk '
  function flush() { if (audio && input) ai++; if (audio && output) ao++; audio = input = output = 0 }
  /^\tPort [0-9]+:/ { flush() }
  /AudioPort/ { audio = 1 } /#InputPort/ { input = 1 } /#OutputPort/ { output = 1 }
  END { flush(); print ai + 0, ao + 0 }' "$work/info.txt")
echo "audio ports (in out): $ports"
[ "$ports" = "2 2" ] || fail "expected 2 audio inputs and 2 audio outputs, got $ports"

# The wrapper publishes the 22 parameters as patch parameters in the bundle's data.
data=$(sed -n 's|^[[:space:]]*Data URIs:[[:space:]]*file://||p' "$work/info.txt" | head -n 1)
[ -f "$data" ] || fail "no plug-in data file found"
parameters=$(grep -c "a lv2:Parameter" "$data")
echo "published parameters: $parameters"
[ "$parameters" = 22 ] || fail "expected 22 parameters, found $parameters"
for name in "Dry Signal Gain" "Wet Signal Gain" "Grain Length" "Grain Density" "Grain Window" "Freeze" "LFO 2 Sync Rate" "Feedback Offset"; do
  grep -q "rdfs:label \"$name\"" "$data" || fail "parameter \"$name\" is not published"
done

sox -n -r 44100 -c 2 -b 32 -e floating-point "$work/in.wav" synth 2 sine 220 sine 330 gain -6
lv2apply -i "$work/in.wav" -o "$work/out.wav" "$uri" > "$work/apply.log" 2>&1 || { cat "$work/apply.log"; fail "lv2apply failed"; }
[ -s "$work/out.wav" ] || fail "lv2apply wrote no output"
samples=$(soxi -s "$work/out.wav")
channels=$(soxi -c "$work/out.wav")
echo "lv2apply output: $channels channels, $samples samples"
[ "$channels" = 2 ] && [ "$samples" = 88200 ] || fail "unexpected output shape"
sox "$work/out.wav" -n stat 2>&1 | grep -E "Maximum amplitude|RMS +amplitude" || true
echo "PASS"
