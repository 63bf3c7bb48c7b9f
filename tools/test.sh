#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test: the unit, tool and real-host
# tests; the concurrency tests again under ThreadSanitizer; and the fuzzers for a bounded time
# under AddressSanitizer and UndefinedBehaviorSanitizer. The tests come as soon as what they run
# is built: the benchmarks and the artwork tool are built after the tests that do not need them.
# At the end (also after a failure) a table says how long each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# The compiler cache, where there is one (CMake uses it when it finds it), serves every clone and
# worktree on the machine alike: paths inside the sources are hashed relative to their root.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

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
print_times() {
  local status=$? i width=5
  [ -z "$stage" ] || [ "$status" -eq 0 ] || stage="$stage (failed)"
  end_stage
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

section "build: what the Release tests run"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j"$jobs"

section "Release tests"
(cd build && ctest --output-on-failure -j"$jobs")

section "build: the benchmarks and the artwork tool"
cmake --build build -j"$jobs" --target torvane_bench torvane-artwork

section "build: the concurrency tests, sanitized"
cmake -S . -B build-tsan -DTORVANE_SANITIZER=thread -DTORVANE_PLUGIN_FORMATS=OFF -DTORVANE_BENCHMARKS=OFF > /dev/null
cmake --build build-tsan -j"$jobs" --target torvane_concurrency_tests

section "concurrency tests under ThreadSanitizer"
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure -L concurrency)

section "build: the fuzzers and the engine tests, sanitized"
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTORVANE_SANITIZER=fuzz \
      -DTORVANE_PLUGIN_FORMATS=OFF -DTORVANE_BENCHMARKS=OFF > /dev/null
cmake --build build-fuzz -j"$jobs" --target torvane_fuzz_state torvane_fuzz_process torvane_engine_tests

section "fuzzers under AddressSanitizer and UndefinedBehaviorSanitizer"
(cd build-fuzz && UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" ctest --output-on-failure -L fuzz)

section "engine tests under AddressSanitizer and UndefinedBehaviorSanitizer"
(cd build-fuzz && UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" ctest --output-on-failure -L engine)
end_stage
