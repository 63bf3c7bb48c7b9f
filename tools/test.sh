#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test: the unit and host tests,
# then the concurrency tests again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash tools/setup.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

if [ -d tests/concurrency ] && ls tests/concurrency/*Test.cpp > /dev/null 2>&1; then
  cmake -S . -B build-tsan -DTORVANE_SANITIZER=thread -DTORVANE_PLUGIN_FORMATS=OFF -DTORVANE_BENCHMARKS=OFF > /dev/null
  cmake --build build-tsan -j"$jobs" --target torvane_concurrency_tests
  (cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure -L concurrency)
fi
