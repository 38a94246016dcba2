#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the core
# tests, the same core tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# the fuzz targets for a bounded time, the offscreen widget tests and the tests
# that need a real X server (each under its own Xvfb), and the Debian package
# installed and tried by a new user.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
tools/install-deps.sh test
jobs=$(nproc)

cmake -S . -B build-asan -DRABESKO_UI=OFF -DRABESKO_SANITIZE=ON -DRABESKO_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$jobs"
cmake -S . -B build-fuzz -DRABESKO_UI=OFF -DRABESKO_TESTS=OFF -DRABESKO_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$jobs"
cmake -S . -B build -DRABESKO_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

status=0
echo "== source format"
tools/check-format.sh || status=1
echo "== core tests under ASan and UBSan"
(cd build-asan && ctest --output-on-failure) || status=1
echo "== fuzz targets"
(cd build-fuzz && ctest --output-on-failure) || status=1
echo "== core, widget and X server tests, desktop metadata"
(cd build && ctest --output-on-failure) || status=1
echo "== the Debian package, installed and used by a new user"
tools/test-package.sh build || status=1
exit $status
