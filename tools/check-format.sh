#!/usr/bin/env bash
# Fails when a C++ source file does not follow .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git checkout: format check skipped"; exit 0; }
# The code-page table is generated (tools/gen_cp932_table.py) and kept as written.
git ls-files -z '*.cpp' '*.h' ':!core/text/cp932_table.cpp' | xargs -0 clang-format --dry-run --Werror
echo "format: ok"
