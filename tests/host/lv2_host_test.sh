#!/usr/bin/env bash
# Loads the built LV2 bundle in lilv's tools: it must be found by its URI among every LV2 plug-in
# installed on the machine, describe itself as "Torvane" with two audio inputs, two audio
# outputs and a control port for each of its 23 parameters; a lilv host restores saved sessions
# into it, damaged ones included; and then it processes audio in jalv, a real LV2 host, under a
# private JACK server running on the dummy driver, with dry 1 and wet 0 set on its control
# ports and, again, in a saved state, so that the output must be the input.
set -euo pipefail
bundle_dir=$(cd "$1" && pwd)
state_host=$2
uri="https://torvane.audio/plugins/torvane"
LV2_PATH="$(dirname "$bundle_dir"):/usr/lib/lv2:/usr/local/lib/lv2"
export LV2_PATH
# shellcheck source=editor_host.sh
source "$(dirname "$0")/editor_host.sh"
work=$(mktemp -d)
cleanup() {
  stop_started
  exec 3>&- 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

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

# Every parameter is an input control port named by its id, in host order after the framework's
# own ports, with its range and default.
symbols=$(awk '/^\tPort [0-9]+:/ { control = 0 } /#ControlPort/ { control = 1 }
  /^\t\tSymbol:/ && control { print $2 }' "$work/info.txt" | tr '\n' ' ')
expected="freeWheeling enabled dryGain wetGain grainLength grainDensity grainWindow freeze lfo1rate lfo1syncRate lfo1sync \
lfo1phase lfo1waveform lfo2rate lfo2syncRate lfo2sync lfo2phase lfo2waveform positionOffset gainOffset panOffset \
reverseOffset pitchOffset feedbackOffset quality "
echo "input control ports: $symbols"
[ "${symbols#latency }" = "$expected" ] || fail "the control ports are not the framework's and the 23 parameters in order"
for name in "Dry Signal Gain" "Wet Signal Gain" "Grain Window" "Freeze" "LFO 2 Sync Rate" "Feedback Offset"; do
  grep -q "Name: *$name\$" "$work/info.txt" || fail "no control port is named \"$name\""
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
rate=44100 seconds=2
start_private_jack "$work" $rate 512

# A loud sine per side in; both outputs are recorded as interleaved 32-bit floats.
sox -n -r $rate -c 2 -b 32 -e floating-point -t raw "$work/in.raw" synth $seconds sine 220 sine 330 gain -6
connected() {  # PORT CLIENT: the port's first connection belongs to the client
  awk -v p="$1" -v c="$2:" '$0 == p { getline; ok = index($1, c) == 1 } END { exit !ok }' "$work/connections.txt"
}
links_connected() {  # PORT:CLIENT...: each of the plug-in's ports is connected to its client; the others in $missing
  jack_lsp -c torvane: > "$work/connections.txt" 2>/dev/null || true
  missing=
  for link in "$@"; do connected "torvane:audio_${link%%:*}" "${link#*:}" || missing+=" torvane:audio_${link%%:*}"; done
  [ -z "$missing" ]
}
longer_than() { [ "$(stat -c %s "$1")" -gt "$2" ]; } # FILE BYTES

# Runs the plug-in in jalv with the given options, plays the input through it and checks that
# the output is the input: both runs set dry 1 and wet 0, one way or another.
play_through_jalv() {  # NAME JALV-OPTIONS...
  local name=$1 out="$work/$1.raw" log="$work/$1.log"
  shift
  # jalv's console reads commands from stdin and quits at its end: a pipe that stays open.
  rm -f "$work/jalv.in"
  mkfifo "$work/jalv.in"
  exec 3<> "$work/jalv.in"
  timeout 35 jalv -x -n torvane "$@" "$uri" < "$work/jalv.in" > "$log" 2>&1 &
  local jalv_pid=$!
  started+=("$jalv_pid")
  for _ in $(seq 50); do
    [ "$(jack_lsp torvane: 2>/dev/null | wc -l)" = 4 ] && break
    kill -0 $jalv_pid 2>/dev/null || break
    sleep 0.2
  done
  jack_lsp torvane: > "$work/ports.txt" 2>/dev/null || true
  grep -q "Ignoring value for unknown control" "$log" && { cat "$log"; fail "$name: jalv does not know the gain controls"; }
  [ "$(grep -c '^torvane:audio_\(in\|out\)_[12]$' "$work/ports.txt")" = 4 ] \
    || { cat "$log" "$work/ports.txt"; fail "$name: jalv did not instantiate the plug-in with its 4 audio ports"; }
  echo "$name: jalv instantiated the plug-in: $(tr '\n' ' ' < "$work/ports.txt")"

  timeout 20 jack-stdout -q -e float torvane:audio_out_1 torvane:audio_out_2 > "$out" 2> "$work/stdout.log" &
  local recorder=$!
  started+=("$recorder")
  # The recorder listens before the player starts, so that the recording holds all of the input.
  wait_for 10 links_connected out_1:jstdout out_2:jstdout ||
    { cat "$work/connections.txt" "$work/stdout.log"; fail "$name: jack-stdout was not connected within 10 s:$missing"; }
  timeout 20 jack-stdin -q -e float -f "$work/in.raw" torvane:audio_in_1 torvane:audio_in_2 > "$work/stdin.log" 2>&1 &
  local player=$!
  started+=("$player")
  wait_for 10 links_connected in_1:jstdin in_2:jstdin out_1:jstdout out_2:jstdout ||
    { cat "$work/connections.txt"; fail "$name: not connected within 10 s:$missing"; }
  wait "$player" || { cat "$work/stdin.log"; fail "$name: jack-stdin failed"; }
  # The last of the input has passed the plug-in once the recorder has written two more periods.
  local end_of_input
  end_of_input=$(stat -c %s "$out")
  wait_for 10 longer_than "$out" $((end_of_input + 2 * 512 * 8)) ||
    { cat "$work/stdout.log"; fail "$name: jack-stdout stopped recording before the input's end was through"; }
  kill "$recorder" 2>/dev/null || true
  wait "$recorder" 2>/dev/null || true
  kill -0 $jalv_pid 2>/dev/null || { cat "$log"; fail "$name: jalv died while processing"; }
  kill "$jalv_pid" 2>/dev/null || true
  wait "$jalv_pid" 2>/dev/null || true
  exec 3>&-

  # Per channel: frame count, non-finite samples, peak.
  local frames bad peak1 peak2
  read -r frames bad peak1 peak2 < <(od -An -v -f -w8 "$out" | awk '
    { n++; for (c = 1; c <= 2; c++) { v = $c; if (v !~ /^-?[0-9.]+(e[-+]?[0-9]+)?$/) { bad++; continue }
        if (v < 0) v = -v; if (v > peak[c]) peak[c] = v } }
    END { printf "%d %d %g %g\n", n, bad, peak[1], peak[2] }')
  echo "$name: jalv output: 2 channels, $frames frames, $bad non-finite samples, peaks $peak1 $peak2"
  [ $(( $(stat -c %s "$out") % 8 )) = 0 ] || fail "$name: the recording is not whole stereo frames"
  [ "$frames" -ge $(( rate * seconds / 2 )) ] || fail "$name: too little output recorded"
  [ "$bad" = 0 ] || fail "$name: the output has non-finite samples"

  # The output is the input, sample for sample (grains or a missing dry gain would differ at
  # once). JACK's file players are not sample-exact under load: jack-stdin leaves gaps when it
  # falls behind, so the recording is lined up with the input again after each gap (a run of
  # frames that match the input at a new offset), and silent frames are left out.
  local matched unmatched realigned
  read -r matched unmatched realigned < <(awk '
    function near(x, y) { return x - y < 0.0001 && y - x < 0.0001 }
    function fits(i, k,   j) { for (j = 0; j < 32; j++) if (!near(b1[i + j], a1[i + j + k]) || !near(b2[i + j], a2[i + j + k])) return 0
      return i + k >= 0 }
    FNR == 1 { f++ }
    f == 1 { a1[na] = $1 + 0; a2[na++] = $2 + 0 }
    f == 2 { b1[nb] = $1 + 0; b2[nb++] = $2 + 0 }
    END {
      k = ""
      for (i = 0; i < nb - 32; i++) {
        if (b1[i] == 0 && b2[i] == 0) continue
        if (k != "" && near(b1[i], a1[i + k]) && near(b2[i], a2[i + k])) { matched++; continue }
        if (++searches > 60) { unmatched += nb - i; break }
        found = 0
        for (d = 0; d <= 16384 && !found; d++) {
          base = (k == "" ? -i : k)
          if (fits(i, base + d)) { k = base + d; found = 1 } else if (d > 0 && fits(i, base - d)) { k = base - d; found = 1 }
        }
        if (found) { realigned++; matched++ } else { unmatched += 32; i += 31 }
      }
      print matched + 0, unmatched + 0, realigned + 0 }' <(od -An -v -f -w8 "$work/in.raw") <(od -An -v -f -w8 "$out"))
  echo "$name: output against input: $matched frames match, $unmatched do not, lined up $realigned times"
  [ "$matched" -ge "$rate" ] || fail "$name: less than a second of the output is the input"
  [ "$unmatched" -le $((matched / 100)) ] && [ "$realigned" -le 50 ] || fail "$name: dry 1 and wet 0 do not give the input back"
}

# Dry 1 and wet 0 on the control ports.
play_through_jalv ports -c dryGain=1 -c wetGain=0

# Dry 1 and wet 0 in a saved state that holds the plug-in's chunk alone, as a session saved
# before the parameters were control ports does: the host leaves the ports at their defaults,
# and the plug-in keeps the values the state restored.
printf '%s' '<savedParameters version="1"><PARAM id="dryGain" value="1"/><PARAM id="wetGain" value="0"/></savedParameters>' \
  > "$work/dry.xml"
mkdir "$work/saved"
cat > "$work/saved/state.ttl" << TTL
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
<> a pset:Preset ;
  lv2:appliesTo <$uri> ;
  state:state [ <$uri:StateString> "$("$state_host" --chunk "$work/dry.xml")" ] .
TTL
cat > "$work/saved/manifest.ttl" << TTL
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
<state.ttl> a pset:Preset ; lv2:appliesTo <$uri> ; rdfs:seeAlso <state.ttl> .
TTL
play_through_jalv "saved state" -l "$work/saved"
echo "PASS"
