#!/usr/bin/env bash
# Processes a file through the built LV2 bundle in two offline LV2 hosts Debian ships, which offer
# none of the options, bounded block length or (lv2file) URID features that the framework's client
# used to demand, and reach parameters through control ports only: lv2file (by port symbol, in
# blocks longer than the plug-in processes at once) and ecasound (by position).
#   - Dry 1, wet 0: the output is the input once the gains have glided there from their defaults
#     (a host whose parameters never arrive hears silence and grains instead).
#   - Dry 0, wet 0.5 (-20 dB, so that the default cloud never clips): grains and no dry signal,
#     so the output is not the input, and is not silent once the history has filled.
# The plug-in is found by its URI among every LV2 plug-in installed on the machine. (lv2proc
# refuses any plug-in with atom ports, which the plug-in needs for the host's transport.)
# Usage: lv2_offline_hosts_test.sh PATH/TO/Torvane.lv2
set -euo pipefail
bundle_dir=$(cd "$1" && pwd)
uri="https://torvane.audio/plugins/torvane"
export LV2_PATH="$(dirname "$bundle_dir"):/usr/lib/lv2:/usr/local/lib/lv2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

sox -n -r 44100 -c 2 -b 32 -e floating-point "$work/in.wav" synth 2 sine 220 sine 330 gain -6

# The largest difference between the input and an output, over both channels, after the first
# 50 ms: the plug-in starts at its defaults and the gains glide to the host's values in 10 ms.
difference() { sox -m -v 1 "$work/in.wav" -v -1 "$1" -n trim 0.05 stat 2>&1 | awk '/^Maximum amplitude/ { print $3 }'; }
# The peak of an output after its first half second (the grains need a little history).
late_peak() { sox "$1" -n trim 0.5 stat 2>&1 | awk '/^Maximum amplitude/ { print $3 }'; }
frames() { soxi -s "$1" 2> /dev/null; }

lfo=0.2126644,0.5,0,0.5,0  # rate, sync rate, sync, phase, waveform
run_host() {  # NAME OUTPUT DRY WET: processes the input with the two gains set
  local name=$1 out=$2 dry=$3 wet=$4
  case $name in
    lv2file) timeout 60 lv2file -b 10000 -i "$work/in.wav" -o "$out" -p dryGain:$dry -p wetGain:$wet "$uri" ;;
    # ecasound takes every control port in order, the framework's own first (latency, free
    # wheeling, enabled), then the parameters: the gains and the others at their defaults.
    ecasound) timeout 60 ecasound -q -f:f32_le,2,44100 -i "$work/in.wav" -o "$out" \
                -elv2:$uri,0,0,1,$dry,$wet,0.4897959,0.4949495,0,0,$lfo,$lfo,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5 ;;
  esac > "$work/$name.log" 2>&1 || { cat "$work/$name.log"; fail "$name did not process the file"; }
  [ -f "$out" ] || { cat "$work/$name.log"; fail "$name wrote no output"; }
}

for host in lv2file ecasound; do
  run_host $host "$work/$host-dry.wav" 1 0
  [ "$(frames "$work/$host-dry.wav")" = "$(frames "$work/in.wav")" ] || fail "$host: the output is not as long as the input"
  diff=$(difference "$work/$host-dry.wav")
  echo "$host, dry 1 and wet 0: largest difference from the input $diff"
  awk -v d="$diff" 'BEGIN { exit !(d < 0.0001) }' || fail "$host: dry 1 and wet 0 do not give the input back"

  run_host $host "$work/$host-wet.wav" 0 0.5
  diff=$(difference "$work/$host-wet.wav")
  peak=$(late_peak "$work/$host-wet.wav")
  echo "$host, dry 0 and wet 0.5: difference from the input $diff, peak after 0.5 s $peak"
  awk -v d="$diff" -v p="$peak" 'BEGIN { exit !(d > 0.1 && p > 0.01 && p < 1) }' \
    || fail "$host: wet alone does not play grains"
done
echo "PASS"
