#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a temporary root (nothing is
# installed on the system) and checks it as a user would meet it: the files where Debian and the
# hosts look, the LV2 plug-in found by lilv and run in jalv, the Standalone, the renderer and its
# manual page, the menu entry, the package fields, and lintian without errors.
# Usage: package_test.sh BUILD_DIR LV2_STATE_HOST (the lilv host that lv2_host_test.sh drives)
set -euo pipefail
build_dir=$(cd "$1" && pwd)
state_host=$2
uri="https://torvane.audio/plugins/torvane"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The version has one home: the project() call of the top CMakeLists.txt.
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build_dir/CMakeCache.txt")
version=$(sed -n 's/^project(Torvane VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in $source_dir/CMakeLists.txt"
arch=$(dpkg --print-architecture)

cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  fail "cpack failed"
}
deb="$work/out/torvane_${version}_${arch}.deb"
[ -f "$deb" ] || fail "cpack did not write $(basename "$deb"): $(ls "$work/out")"
root="$work/root"
dpkg-deb -x "$deb" "$root"

# Layout: every file where it belongs, and nothing outside /usr.
expected=(
  usr/bin/torvane
  usr/bin/torvane-render
  usr/lib/lv2/Torvane.lv2/manifest.ttl
  usr/lib/vst3/Torvane.vst3/Contents/*-linux/Torvane.so
  usr/share/applications/torvane.desktop
  usr/share/icons/hicolor/48x48/apps/torvane.png
  usr/share/icons/hicolor/128x128/apps/torvane.png
  usr/share/icons/hicolor/256x256/apps/torvane.png
  usr/share/man/man1/torvane.1.gz
  usr/share/man/man1/torvane-render.1.gz
  usr/share/doc/torvane/copyright
  usr/share/doc/torvane/changelog.gz
)
for file in "${expected[@]}"; do
  for found in "$root"/$file; do [ -s "$found" ] || fail "missing or empty in the package: /$file"; done
done
[ "$(ls "$root")" = "usr" ] || fail "the package installs outside /usr: $(ls "$root")"
for file in usr/bin/torvane usr/bin/torvane-render; do
  [ -x "$root/$file" ] || fail "/$file is not executable"
done
# The icons are square pictures of the size their folder names.
for size in 48 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/torvane.png"
  file -b "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon is not a $size x $size PNG: $(file -b "$icon")"
done
# Stripped, as Debian ships programs; the plug-in entry points stay exported.
for binary in usr/bin/torvane usr/bin/torvane-render usr/lib/lv2/Torvane.lv2/*.so usr/lib/vst3/Torvane.vst3/Contents/*-linux/Torvane.so; do
  file -b "$root"/$binary | grep -q ", stripped" || fail "/$binary is not stripped"
done
nm -D --defined-only "$root"/usr/lib/lv2/Torvane.lv2/*.so | grep -w lv2_descriptor > /dev/null || fail "lv2_descriptor not exported"
nm -D --defined-only "$root"/usr/lib/vst3/Torvane.vst3/Contents/*-linux/Torvane.so | grep -w GetPluginFactory > /dev/null ||
  fail "GetPluginFactory not exported"
echo "PASS: layout of $(basename "$deb")"

# Package fields: name, version from the project, computed library dependencies, both descriptions.
dpkg-deb -I "$deb" > "$work/info.txt"
field() { sed -n "s/^ $1: //p" "$work/info.txt"; }
[ "$(field Package)" = torvane ] || fail "package name is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "package version '$(field Version)' is not the project's $version"
zcat "$root/usr/share/doc/torvane/changelog.gz" | sed -n 1p | grep -q "^torvane ($version) " || fail "the changelog is not at $version"
[ "$(field Architecture)" = "$arch" ] || fail "architecture is '$(field Architecture)'"
for library in libc6 libstdc++6 libfreetype6 libasound2; do
  field Depends | grep -q "$library (>= " || fail "Depends lacks $library: $(field Depends)"
done
# JACK is loaded when the Standalone runs, if it is there: suggested, never required.
[ "$(field Suggests)" = jackd ] || fail "Suggests is '$(field Suggests)', not jackd"
if field Depends | grep -q libjack; then fail "Depends requires JACK: $(field Depends)"; fi
[ -n "$(field Description)" ] || fail "no short description"
[ "$(grep -c '^  ' "$work/info.txt")" -ge 3 ] || fail "no long description"
echo "PASS: fields (Depends: $(field Depends | cut -c 1-60)...)"

# lilv finds the plug-in by its URI in the unpacked tree.
# (Output goes to files first: `grep -q` stops reading early, which fails a pipe under pipefail.)
LV2_PATH="$root/usr/lib/lv2" lv2ls > "$work/lv2ls.txt" || fail "lv2ls failed"
grep -qx "$uri" "$work/lv2ls.txt" || fail "lv2ls does not list $uri in the package"
LV2_PATH="$root/usr/lib/lv2" lv2info "$uri" > "$work/lv2info.txt" || fail "lv2info failed"
grep -q "Name: *Torvane" "$work/lv2info.txt" || fail "lv2info does not name Torvane"
echo "PASS: lv2ls finds $uri"

# The stripped, packaged binaries still work in real hosts: the LV2 plug-in processes audio in
# jalv, the Standalone opens its window.
here=$(dirname "$0")
bash "$here/lv2_host_test.sh" "$root/usr/lib/lv2/Torvane.lv2" "$state_host" > "$work/lv2.log" 2>&1 || { cat "$work/lv2.log"; fail "the packaged LV2 plug-in in jalv"; }
bash "$here/standalone_test.sh" "$root/usr/bin/torvane" "$work/standalone.png" > "$work/standalone.log" 2>&1 ||
  { cat "$work/standalone.log"; fail "the packaged Standalone"; }
echo "PASS: the packaged LV2 plug-in runs in jalv, the packaged Standalone opens its window"

# The renderer runs from the package and renders.
"$root/usr/bin/torvane-render" --help > "$work/help.txt" || fail "torvane-render --help failed"
grep -q "^Usage: torvane-render" "$work/help.txt" || fail "--help has no usage line"
"$root/usr/bin/torvane-render" --seed 1 --tail 0 --rate 8000 -o "$work/demo.wav" > /dev/null 2>&1 ||
  fail "the packaged torvane-render does not render the demo"
[ -s "$work/demo.wav" ] || fail "no rendered file"
echo "PASS: torvane-render runs"

# The manual pages render without warnings; the renderer's carries its options and version.
for page in torvane torvane-render; do
  MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/$page.1.gz" > "$work/$page.txt" 2> "$work/$page.err" ||
    fail "man -l $page.1.gz failed"
  [ ! -s "$work/$page.err" ] || fail "man warns about $page.1.gz: $(cat "$work/$page.err")"
done
for text in "torvane-render - render audio files" "--save-state FILE" "torvane-render $version"; do
  grep -q -e "$text" "$work/torvane-render.txt" || fail "the manual page of torvane-render lacks '$text'"
done
echo "PASS: man -l renders both pages"

# The menu entry is valid and starts the packaged Standalone with the packaged icon.
desktop="$root/usr/share/applications/torvane.desktop"
# It also reports some faults as "will be fatal in the future" with a zero exit: any report fails.
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate rejects torvane.desktop: $report"
[ -z "$report" ] || fail "desktop-file-validate reports: $report"
grep -qx "Exec=torvane" "$desktop" || fail "the entry does not start torvane"
grep -qx "Icon=torvane" "$desktop" || fail "the entry does not name the icon torvane"
grep -qx "Categories=AudioVideo;Audio;" "$desktop" || fail "the entry is not in AudioVideo;Audio"
echo "PASS: desktop entry"

# lintian: no errors.
lintian --fail-on error "$deb" > "$work/lintian.txt" 2>&1 || {
  cat "$work/lintian.txt"
  fail "lintian reports errors"
}
echo "PASS: lintian, no errors, $(grep -c '^W:' "$work/lintian.txt" || true) warnings"
