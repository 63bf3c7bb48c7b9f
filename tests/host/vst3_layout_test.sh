#!/usr/bin/env bash
# The VST3 bundle has the layout hosts look for, and its module exports the plug-in factory.
set -euo pipefail
bundle=$1
while [ "$(basename "$bundle")" != "Torvane.vst3" ] && [ "$bundle" != "/" ]; do bundle=$(dirname "$bundle"); done
so="$bundle/Contents/x86_64-linux/Torvane.so"
[ -f "$so" ] || { echo "FAIL: missing $so"; exit 1; }
nm -D --defined-only "$so" | grep -w GetPluginFactory > /dev/null || { echo "FAIL: GetPluginFactory not exported"; exit 1; }
echo "PASS: $so exports GetPluginFactory"
