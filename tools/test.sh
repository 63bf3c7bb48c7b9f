#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test: the unit, tool and real-host
# tests; the concurrency tests again under ThreadSanitizer; and the fuzzers for a bounded time
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
section() { printf '\n==== %s (%s)\n' "$1" "$(date -u +%H:%M:%S)"; }

section "setup"
bash tools/setup.sh

section "build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j"$jobs"

section "tests"
(cd build && ctest --output-on-failure -j"$jobs")

section "concurrency tests under ThreadSanitizer"
cmake -S . -B build-tsan -DTORVANE_SANITIZER=thread -DTORVANE_PLUGIN_FORMATS=OFF -DTORVANE_BENCHMARKS=OFF > /dev/null
cmake --build build-tsan -j"$jobs" --target torvane_concurrency_tests
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure -L concurrency)

section "fuzzers under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTORVANE_SANITIZER=fuzz \
      -DTORVANE_PLUGIN_FORMATS=OFF -DTORVANE_BENCHMARKS=OFF > /dev/null
cmake --build build-fuzz -j"$jobs" --target torvane_fuzz_state torvane_fuzz_process torvane_engine_tests
(cd build-fuzz && UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" ctest --output-on-failure -L fuzz)

section "engine tests under AddressSanitizer and UndefinedBehaviorSanitizer"
(cd build-fuzz && UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" ctest --output-on-failure -L engine)
