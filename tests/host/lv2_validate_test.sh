#!/usr/bin/env bash
# Runs the LV2 reference validator (lv2_validate from lv2-dev, with sordi's sord_validate) over
# every Turtle file of the built bundle: it must find no error and no warning.
# Usage: lv2_validate_test.sh PATH/TO/Torvane.lv2
set -euo pipefail
bundle=$(cd "$1" && pwd)
files=("$bundle"/*.ttl)
[ -f "${files[0]}" ] || { echo "FAIL: no Turtle files in $bundle"; exit 1; }
log=$(lv2_validate "${files[@]}" 2>&1) || { echo "$log"; echo "FAIL: lv2_validate did not run"; exit 1; }
summary=$(grep -E '^Found [0-9]+ errors' <<< "$log" || true)
echo "${summary:-no summary}"
problems=$(grep -E 'error:|warning:' <<< "$log" || true)
if [ -n "$problems" ] || ! grep -q '^Found 0 errors' <<< "$summary"; then
  echo "$problems"
  echo "FAIL: the validator finds faults in ${files[*]##*/}"
  exit 1
fi
echo "PASS: ${#files[@]} files valid"
