#!/usr/bin/env bash
# Builds the Debian package out/torvane_<version>_amd64.deb (the version is the CMake project's)
# in a build folder of its own, then checks it with lintian: errors fail the script.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

# One commit, one package: dates in the changelog and the manual page come from the commit.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git rev-parse --git-dir > /dev/null 2>&1; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
fi

build=build-package
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTORVANE_PLUGIN_FORMATS=ON -DTORVANE_TESTS=OFF \
      -DTORVANE_BENCHMARKS=OFF -DTORVANE_LV2_INSTALL_DIR=lib/lv2 -DTORVANE_VST3_INSTALL_DIR=lib/vst3 > /dev/null
cmake --build "$build" -j"$(nproc)" --target torvane-install-contents
(cd "$build" && cpack -G DEB > cpack.log) || { cat "$build/cpack.log"; exit 1; }

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
mkdir -p out
deb="out/torvane_${version}_$(dpkg --print-architecture).deb"
mv "$build/$(basename "$deb")" "$deb"

echo
dpkg-deb -I "$deb"
echo
status=0
lintian --fail-on error "$deb" > "$build/lintian.txt" 2>&1 || status=$?
echo "lintian $deb: $(grep -cv 'running with root privileges' "$build/lintian.txt" || true) tags"
grep -v "running with root privileges" "$build/lintian.txt" || true
[ "$status" -eq 0 ] || { echo "lintian reports errors"; exit 1; }
echo "The package: $(pwd)/$deb"
