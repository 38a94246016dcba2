#!/usr/bin/env bash
# Installs what is missing, builds Rabesko and starts it: ./run.sh [FILE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/install-deps.sh" run
cmake -S "$here" -B "$here/build-run" -DRABESKO_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build-run" -j"$(nproc)"
# A relative file name means the caller's folder, so resolve it before exec.
args=()
if [ $# -gt 0 ]; then args=("$(realpath -m -- "$1")"); fi
exec "$here/build-run/ui/rabesko" "${args[@]}"
