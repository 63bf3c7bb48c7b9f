#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test: the unit, tool and real-host
# tests; the concurrency tests again under ThreadSanitizer; the engine tests and the fuzzers (for
# a bounded time) under AddressSanitizer and UndefinedBehaviorSanitizer. The tests come as soon as
# what they run is built. The Release tests, whose host tests spend much of their time waiting on
# windows and audio servers, leave the processors idle; the sanitized builds and their tests run
# beside them at a low priority, so that the Release tests keep the processors they ask for.
# At the end (also after a failure) a table says how long each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# New build folders are Ninja's: it starts a target's compiles before the targets it links are
# linked, and checks a warm build quickly. Folders configured before keep their generator.
export CMAKE_GENERATOR=Ninja

stages=() seconds=() stage="" stage_start=0
end_stage() {
  [ -n "$stage" ] || return 0
  stages+=("$stage")
  seconds+=($((SECONDS - stage_start)))
  stage=""
}
section() {
  end_stage
  stage=$1 stage_start=$SECONDS
  printf '\n==== %s (%s)\n' "$1" "$(date -u +%H:%M:%S)"
}

# The stages beside the Release tests write their output to a log (shown once they are done) and
# their times to a file the table reads.
beside_dir=$(mktemp -d)
beside_pid=""
beside() {
  local name=$1 start=$SECONDS status=0
  shift
  printf '\n==== %s (%s, beside the Release tests)\n' "$name" "$(date -u +%H:%M:%S)"
  "$@" || status=$?
  [ "$status" -eq 0 ] || name="$name (failed)"
  printf '%s\t%d\n' "  beside: $name" $((SECONDS - start)) >> "$beside_dir/times"
  return "$status"
}

print_times() {
  local status=$? i width=5
  [ -z "$stage" ] || [ "$status" -eq 0 ] || stage="$stage (failed)"
  end_stage
  if [ -n "$beside_pid" ] && kill -0 "$beside_pid" 2>/dev/null; then
    kill -- -"$beside_pid" 2>/dev/null || kill "$beside_pid" 2>/dev/null || true
  fi
  if [ -s "$beside_dir/times" ]; then
    while IFS=$'\t' read -r name time; do
      stages+=("$name")
      seconds+=("$time")
    done < "$beside_dir/times"
  fi
  rm -rf "$beside_dir"
  for i in "${!stages[@]}"; do [ ${#stages[i]} -le $width ] || width=${#stages[i]}; done
  printf '\n==== time per stage (minutes:seconds)\n'
  for i in "${!stages[@]}"; do
    printf '%-*s %3d:%02d\n' "$width" "${stages[i]}" $((seconds[i] / 60)) $((seconds[i] % 60))
  done
  printf '%-*s %3d:%02d\n' "$width" "total" $((SECONDS / 60)) $((SECONDS % 60))
  exit "$status"
}
trap print_times EXIT

section "setup"
bash tools/setup.sh

# Configuring mostly waits on the programs it starts: the three folders at once.
section "configure the Release, ThreadSanitizer and fuzz builds"
configure() {
  local folder=$1
  shift
  cmake -S . -B "$folder" "$@" > "$beside_dir/configure-$folder.log" 2>&1 ||
    { cat "$beside_dir/configure-$folder.log"; return 1; }
}
configure build -DCMAKE_BUILD_TYPE=Release &
release=$!
configure build-tsan -DTORVANE_SANITIZER=thread -DTORVANE_PLUGIN_FORMATS=OFF -DTORVANE_BENCHMARKS=OFF &
tsan=$!
configure build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTORVANE_SANITIZER=fuzz \
          -DTORVANE_PLUGIN_FORMATS=OFF -DTORVANE_BENCHMARKS=OFF &
fuzz=$!
configured=0
wait $release || configured=$?
wait $tsan || configured=$?
wait $fuzz || configured=$?
[ "$configured" -eq 0 ]

section "build: what the Release tests run"
cmake --build build -j"$jobs"

section "Release tests (the sanitized builds and their tests beside them)"
sanitized() {
  beside "build: the concurrency tests, sanitized" \
    cmake --build build-tsan -j"$jobs" --target torvane_concurrency_tests
  beside "concurrency tests under ThreadSanitizer" \
    env TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --test-dir build-tsan --output-on-failure -L concurrency
  beside "build: the fuzzers and the engine tests, sanitized" \
    cmake --build build-fuzz -j"$jobs" --target torvane_fuzz_state torvane_fuzz_process torvane_engine_tests
  beside "engine tests under AddressSanitizer and UndefinedBehaviorSanitizer" \
    env UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" ctest --test-dir build-fuzz --output-on-failure -L engine
}
# Its own process group at a low priority, so that a failure elsewhere can stop all of it.
set -m
(
  set -e
  renice -n 10 "$BASHPID" > /dev/null
  sanitized
) > "$beside_dir/log" 2>&1 &
beside_pid=$!
set +m
(cd build && ctest --output-on-failure -j"$jobs")

# In the Release build folder, which the walls tests build in: after the Release tests.
section "build: the benchmarks and the artwork tool"
cmake --build build -j"$jobs" --target torvane_bench torvane-artwork

section "waiting for the sanitized builds and tests"
sanitized=0
wait "$beside_pid" || sanitized=$?
beside_pid=""
cat "$beside_dir/log"
[ "$sanitized" -eq 0 ]

# Each fuzzer on a processor of its own, for its whole time.
section "fuzzers under AddressSanitizer and UndefinedBehaviorSanitizer"
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" ctest --test-dir build-fuzz --output-on-failure -L fuzz -j"$jobs"
end_stage
