#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the host tests and the
# benchmarks need. Idempotent and non-interactive: packages already present are skipped.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build lld pkg-config ccache clang libclang-rt-14-dev clang-format
  # the framework and what Debian's build of it links
  juce-modules-source libfreetype-dev libfontconfig1-dev libasound2-dev libjack-jackd2-dev
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libgl-dev
  zlib1g-dev libflac-dev libvorbis-dev libogg-dev lv2-dev
  # the saved-state reader
  libexpat1-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # real hosts and tools for the integration tests
  liblilv-dev lilv-utils lv2file ecasound jalv xvfb xauth sox jackd2 jack-stdio imagemagick
  # the LV2 validator's checker, and other plug-ins, so that the host tests must find Torvane
  # among many as on a musician's machine
  sordi x42-plugins
  # a DAW that the host tests drive headless through its Lua session tool
  ardour
  # one fixed font, so that text in the editor's test pictures renders the same everywhere
  fonts-dejavu-core
  # driving and inspecting windows on the virtual display, and leak checks of the editor
  xdotool x11-utils valgrind
  # the Debian package and its checks
  dpkg-dev file help2man lintian desktop-file-utils man-db
  # the peer engines that tools/bench.sh --peers renders the same worst case with
  csound supercollider-server time python3
)

# One query for all of them (a process per package takes long on a busy machine).
declare -A installed=()
while read -r status name; do
  if [ "$status" = ii ]; then installed[${name%%:*}]=1; fi
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "setup: installing ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
