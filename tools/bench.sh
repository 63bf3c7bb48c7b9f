#!/usr/bin/env bash
# Builds the benchmarks (Release), runs them several times and prints the medians.
#   --peers         also renders the same worst case with the peer engines in ../shared/peers
#                   (needs: apt-get install -y csound supercollider-server sox time python3)
#                   and prints our grain-samples per CPU second as a ratio against theirs
#   --soak          also renders an hour of the worst case with feedback, once, failing if the
#                   output leaves its bound or memory grows (about 40 CPU seconds)
#   --reps N        benchmark repetitions (default 5)
#   --peer-runs N   runs of each peer render (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."

peers=0 soak=0 reps=5 peerRuns=5
while [ $# -gt 0 ]; do
  case "$1" in
    --peers) peers=1 ;;
    --soak) soak=1 ;;
    --reps) reps=$2; shift ;;
    --peer-runs) peerRuns=$2; shift ;;
    *) echo "bench.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

peerScript=${PEERS_DIR:-../shared/peers}/run.sh
if [ "$peers" = 1 ] && [ ! -f "$peerScript" ]; then
  echo "bench.sh: no peer script at $peerScript (set PEERS_DIR)" >&2
  exit 2
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j"$(nproc)" --target torvane_bench > /dev/null

out=$(mktemp /tmp/torvane-bench.XXXXXX.json)
peerLog=""
trap 'rm -f "$out" ${peerLog:+"$peerLog"}' EXIT
echo "== torvane_bench, $reps repetitions, $(date -u +%FT%TZ), load $(cut -d' ' -f1-3 /proc/loadavg)"
build/bench/torvane_bench --benchmark_filter='-^soak' --benchmark_repetitions="$reps" \
  --benchmark_report_aggregates_only=true --benchmark_format=json > "$out"
# The kernel this processor chose when the engine loaded (rows named Sse2/Avx2/HQ force theirs).
awk -F'"' '/"grain kernel":/ { print "grain kernel chosen at load: " $4 }' "$out"

# Google Benchmark's JSON has one key per line: pick the medians' fields (the runs, for one).
medians() {
  awk -F': ' -v single="$((reps == 1))" '
    function value(s) { gsub(/[",]/, "", s); return s }
    /"name":/ { name = value($2); keep = single || name ~ /_median$/; if (keep) { sub(/_median$/, "", name); order[++n] = name } }
    keep && /"cpu_time":/ { cpu[name] = value($2) }
    keep && /"time_unit":/ { unit[name] = value($2) }
    keep && /"realtime":/ { rt[name] = value($2) }
    keep && /"grainSamples":/ { gs[name] = value($2) }
    keep && /"grains":/ { grains[name] = value($2) }
    END {
      for (i = 1; i <= n; ++i) {
        b = order[i]
        printf "%s\t%s %s\t%s\t%s\t%s\n", b, cpu[b], unit[b], rt[b], gs[b], grains[b]
      }
    }' "$1"
}

table() {
  echo "| benchmark (median) | CPU time | realtime factor | grain-samples per CPU s | grains |"
  echo "|---|---|---|---|---|"
  medians "$out" | awk -F'\t' '{
    split($2, t, " ")
    rt = $3 == "" ? "" : sprintf("%.1f", $3)
    gs = $4 == "" ? "" : sprintf("%.1f M", $4 / 1e6)
    gr = $5 == "" ? "" : sprintf("%.1f", $5)
    printf "| %s | %.2f %s | %s | %s | %s |\n", $1, t[1], t[2], rt, gs, gr }'
}
table

# What publishing the grains for the editor costs at the worst case (one paired run, both ways).
awk -F': ' '
  function value(s) { gsub(/[",]/, "", s); return s }
  /"name":/ { keep = value($2) ~ /^processBlockPublishingCost(_median)?$/ }
  keep && /"publishingMicros":/ { on = value($2) }
  keep && /"unpublishedMicros":/ { off = value($2) }
  keep && /"extraPercent":/ { extra = value($2) }
  END { if (on != "") printf "\ngrain display at the worst case: %.2f us per block publishing, %.2f us without, %+.2f %%\n", on, off, extra }' "$out"

# Small blocks and high rates: CPU for the same stretch of audio, against 512-sample blocks at
# 44.1 kHz (per sample: a 192 kHz row covers 4.35x the samples of the 44.1 kHz one).
medians "$out" | awk -F'\t' '
  $1 ~ /^blockCost\// { split($2, t, " "); name[++n] = $1; cpu[$1] = t[1]; if ($1 ~ /rate:44100\/block:512$/) base = t[1] }
  END {
    if (n == 0 || base == "") exit
    print "\n| rate, block | CPU for the same audio vs 44.1 kHz, 512 | per sample vs 44.1 kHz, 512 |\n|---|---|---|"
    for (i = 1; i <= n; ++i) {
      split(name[i], p, /[:\/]/); rate = p[3]; block = p[5]
      printf "| %s Hz, %s | %.2f× | %.2f× |\n", rate, block, cpu[name[i]] / base, cpu[name[i]] / base * 44100 / rate }
  }'

if [ "$soak" = 1 ]; then
  echo
  echo "== soak: an hour of the worst case with feedback, load $(cut -d' ' -f1-3 /proc/loadavg)"
  soakLog=$(build/bench/torvane_bench --benchmark_filter='^soak' 2>&1)
  echo "$soakLog" | grep '^soak'
  if echo "$soakLog" | grep -q 'ERROR OCCURRED'; then exit 1; fi
fi

[ "$peers" = 1 ] || exit 0

peerLog=$(mktemp /tmp/torvane-peers.XXXXXX.log)
echo
bash "$peerScript" "$peerRuns" | tee "$peerLog"

echo
medians "$out" | awk -F'\t' -v peerLog="$peerLog" '
  BEGIN {
    while ((getline line < peerLog) > 0)
      if (line ~ /^\| (SuperCollider|Csound)/) {
        split(line, f, "|"); name[++np] = f[2]; v = f[7]; sub(/ *M *$/, "", v); peer[np] = v + 0
        sub(/^ +/, "", name[np]); sub(/ +$/, "", name[np])
      }
    printf "| ours / peer, grain-samples per CPU s |"; for (i = 1; i <= np; ++i) printf " %s |", name[i]; printf "\n|---|"
    for (i = 1; i <= np; ++i) printf "---|"; printf "\n"
  }
  $4 != "" && $1 ~ /worst/ {  # the peers render the worst case
    printf "| %s |", $1
    for (i = 1; i <= np; ++i) printf " %.2f× |", $4 / (peer[i] * 1e6)
    printf "\n"
  }'
echo "load after the peers: $(cut -d' ' -f1-3 /proc/loadavg)"
