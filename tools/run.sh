#!/usr/bin/env bash
# The first command on a fresh machine: installs what is missing, builds the plug-ins and the
# offline renderer, and renders the built-in demo input through the effect to out/demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j"$(nproc)" --target torvane-render Torvane_LV2 Torvane_VST3 Torvane_Standalone

# A fixed seed: every run of this script writes the same file.
build/tools/torvane-render --seed 1 -o out/demo.wav

demo="$(pwd)/out/demo.wav"
echo
echo "The demo input rendered through Torvane: $demo"
if command -v sox > /dev/null; then
  peak=$(sox -V1 "$demo" -n stat 2>&1 | awk '/^Maximum amplitude/ { print $3 }')
  echo "  $(soxi -V1 -c "$demo") channels, $(soxi -V1 -r "$demo") Hz, $(soxi -V1 -D "$demo") s, peak $peak"
fi
echo "Render your own file: build/tools/torvane-render INPUT.wav -o out/mine.wav (--help for the options)"
echo "The plug-ins are in build/Torvane_artefacts/Release/ (LV2, VST3, Standalone)"
