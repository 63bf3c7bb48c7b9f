#!/usr/bin/env bash
# Measures what the open editor costs when nobody touches it: starts the Standalone on a virtual
# display, playing through a private JACK server (so the engine runs and the grains are drawn),
# lets it settle, and reports the CPU time of its message thread (the main thread: the
# waveform's timer and every repaint, grains included) and of the whole process over a stretch
# of seconds.
# Usage: tools/idle_cpu.sh [STANDALONE_BINARY] [SECONDS]
set -euo pipefail
app=$(realpath "${1:-build/Torvane_artefacts/Release/Standalone/Torvane}")
seconds=${2:-30}

if [ -z "${TORVANE_ON_XVFB:-}" ]; then
  export TORVANE_ON_XVFB=1
  exec timeout $((seconds + 60)) xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$app" "$seconds"
fi

# shellcheck source=../tests/host/editor_host.sh
source "$(dirname "$0")/../tests/host/editor_host.sh"
work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT
start_private_jack "$work"
standalone_plays_through_jack "$work"
HOME="$work" "$app" > "$work/app.log" 2>&1 &
pid=$!
started+=("$pid")
timeout 20 xdotool search --sync --onlyvisible --name '^Torvane$' > /dev/null
sleep 5

# utime + stime, in clock ticks, of a /proc stat file (fields 14 and 15 after the command name).
ticks() { sed 's/^.*) //' "$1" | awk '{ print $12 + $13 }'; }
main_before=$(ticks /proc/$pid/task/$pid/stat)
all_before=$(ticks /proc/$pid/stat)
sleep "$seconds"
main_after=$(ticks /proc/$pid/task/$pid/stat)
all_after=$(ticks /proc/$pid/stat)

hz=$(getconf CLK_TCK)
awk -v m=$((main_after - main_before)) -v a=$((all_after - all_before)) -v hz="$hz" -v s="$seconds" 'BEGIN {
  printf "idle editor, grains drawn, over %d s: message thread %.2f %% of one core, whole process %.2f %%\n", s, 100 * m / (hz * s), 100 * a / (hz * s) }'
