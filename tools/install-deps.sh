#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running or testing needs,
# asking apt only for what is missing.  Usage: install-deps.sh run|test
set -euo pipefail

run_pkgs=(cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  qt6-translations-l10n libgl-dev libx11-dev libfontconfig-dev fonts-morisawa-bizud-gothic)
# The desktop metadata validators, and what building the Debian package
# (dpkg-shlibdeps, file) and trying it as a new user (useradd, pkill) need.
test_pkgs=("${run_pkgs[@]}" googletest libgtest-dev libgmock-dev xvfb xauth x11-utils xdotool
  clang-14 libclang-rt-14-dev clang-format desktop-file-utils appstream dpkg-dev file
  passwd procps)
bench_pkgs=("${test_pkgs[@]}" libbenchmark-dev valgrind)

case "${1:-run}" in
  run) want=("${run_pkgs[@]}") ;;
  test) want=("${test_pkgs[@]}") ;;
  bench) want=("${bench_pkgs[@]}") ;;
  *) echo "usage: $0 run|test|bench" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
