#!/usr/bin/env bash
# Loads the built LV2 bundle in lilv's tools: it must be found by its URI, describe itself as
# "Torvane" with two audio inputs, two audio outputs and its parameters; a lilv host restores
# saved sessions into it, damaged ones included; and then it processes audio in jalv, a real
# LV2 host, under a private JACK server running on the dummy driver.
# (lv2apply rejects the wrapper's atom ports; lv2file and lv2bench do not offer the options,
# urid:map and bounded-block features it requires. jalv offers all of them.)
set -euo pipefail
bundle_dir=$(cd "$1" && pwd)
state_host=$2
uri="https://torvane.audio/plugins/torvane"
LV2_PATH=$(dirname "$bundle_dir")
export LV2_PATH
work=$(mktemp -d)
pids=()
cleanup() {
  # Clients first, the JACK server last: it shuts down slowly while clients are still leaving.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  exec 3>&- 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

lv2ls | grep -x "$uri" > /dev/null || fail "lv2ls does not list $uri (LV2_PATH=$LV2_PATH)"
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

# Sessions. A saved state restores; a chunk whose size prefix is negative, beyond what its text
# holds or not a number is refused and the plug-in keeps its state (the framework's client used
# to throw std::bad_alloc out of the plug-in on such a chunk, which aborts the host).
printf '%s' '<savedParameters version="1"><PARAM id="grainLength" value="0.3"/><PARAM id="freeze" value="1"/></savedParameters>' \
  > "$work/state.xml"
timeout 60 "$state_host" "$uri" "$work/state.xml" "-5.AAAA" "-2147483648.A" "2147483647.AAAA" "3000000000.AAAA" \
  "99999999999999999999.A" "12x.AAAA" ".AAAA" "AAAA" "" > "$work/state.log" 2>&1 \
  || { code=$?; cat "$work/state.log"; fail "a saved or damaged state was not handled (exit $code)"; }
cat "$work/state.log"

# Processing. Every program runs under `timeout`, so a hang ends the test instead of the CI job.
export JACK_DEFAULT_SERVER="torvane-test-$$" JACK_NO_START_SERVER=1
rate=44100 seconds=2
timeout 40 jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r $rate -p 512 > "$work/jackd.log" 2>&1 &
pids+=("$!")
timeout 10 jack_wait -w -t 10 > /dev/null 2>&1 || { cat "$work/jackd.log"; fail "the JACK server did not start"; }

# jalv's console reads commands from stdin and quits at its end: give it a pipe that stays open.
# Dry gain at its top so the output carries the input's signal once the dry path is scaled.
mkfifo "$work/jalv.in"
exec 3<> "$work/jalv.in"
timeout 35 jalv -x -n torvane -c torvane_dryGain=1 "$uri" < "$work/jalv.in" > "$work/jalv.log" 2>&1 &
jalv_pid=$!
pids+=("$jalv_pid")
for _ in $(seq 50); do
  [ "$(jack_lsp torvane: 2>/dev/null | wc -l)" = 4 ] && break
  kill -0 $jalv_pid 2>/dev/null || break
  sleep 0.2
done
jack_lsp torvane: > "$work/ports.txt" 2>/dev/null || true
grep -q "Ignoring value for unknown control" "$work/jalv.log" && { cat "$work/jalv.log"; fail "jalv does not know the dry gain control"; }
[ "$(grep -c '^torvane:audio_\(in\|out\)_[12]$' "$work/ports.txt")" = 4 ] \
  || { cat "$work/jalv.log" "$work/ports.txt"; fail "jalv did not instantiate the plug-in with its 4 audio ports"; }
echo "jalv instantiated the plug-in: $(tr '\n' ' ' < "$work/ports.txt")"

# A loud sine per side in, both outputs recorded as interleaved 32-bit floats.
sox -n -r $rate -c 2 -b 32 -e floating-point -t raw "$work/in.raw" synth $seconds sine 220 sine 330 gain -6
timeout 20 jack-stdout -q -e float torvane:audio_out_1 torvane:audio_out_2 > "$work/out.raw" 2> "$work/stdout.log" &
recorder=$!
pids+=("$recorder")
sleep 0.3
timeout 20 jack-stdin -q -e float -f "$work/in.raw" torvane:audio_in_1 torvane:audio_in_2 > "$work/stdin.log" 2>&1 &
player=$!
pids+=("$player")
connected() {  # PORT CLIENT: the port's first connection belongs to the client
  awk -v p="$1" -v c="$2:" '$0 == p { getline; ok = index($1, c) == 1 } END { exit !ok }' "$work/connections.txt"
}
links="in_1:jstdin in_2:jstdin out_1:jstdout out_2:jstdout"
for _ in $(seq 25); do
  jack_lsp -c torvane: > "$work/connections.txt"
  missing=
  for link in $links; do connected "torvane:audio_${link%%:*}" "${link#*:}" || missing+=" torvane:audio_${link%%:*}"; done
  [ -z "$missing" ] && break
  sleep 0.2
done
[ -z "$missing" ] || { cat "$work/connections.txt"; fail "not connected:$missing"; }
echo "connected: jack-stdin -> torvane:audio_in_1/2, torvane:audio_out_1/2 -> jack-stdout"
wait "$player" || { cat "$work/stdin.log"; fail "jack-stdin failed"; }
sleep 0.3
kill "$recorder" 2>/dev/null || true
wait "$recorder" 2>/dev/null || true
kill -0 $jalv_pid 2>/dev/null || { cat "$work/jalv.log"; fail "jalv died while processing"; }

# Per channel: frame count, non-finite samples, peak.
read -r frames bad peak1 peak2 < <(od -An -v -f -w8 "$work/out.raw" | awk '
  { n++; for (c = 1; c <= 2; c++) { v = $c; if (v !~ /^-?[0-9.]+(e[-+]?[0-9]+)?$/) { bad++; continue }
      if (v < 0) v = -v; if (v > peak[c]) peak[c] = v } }
  END { printf "%d %d %g %g\n", n, bad, peak[1], peak[2] }')
echo "jalv output: 2 channels, $frames frames, $bad non-finite samples, peaks $peak1 $peak2"
[ $(( $(stat -c %s "$work/out.raw") % 8 )) = 0 ] || fail "the recording is not whole stereo frames"
[ "$frames" -ge $(( rate * seconds / 2 )) ] || fail "too little output recorded"
[ "$bad" = 0 ] || fail "the output has non-finite samples"
awk -v a="$peak1" -v b="$peak2" 'BEGIN { exit !(a > 0.01 && b > 0.01) }' || fail "an output channel is silent for a loud input"
echo "PASS"
