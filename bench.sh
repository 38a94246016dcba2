#!/usr/bin/env bash
# Measures Rabesko beside a bare Qt 6 window (QMainWindow, QMdiArea and one
# QPlainTextEdit showing the same file in a frame of the same size) on this
# machine, and prints one table: start-up to the message's text painted and
# still (and to the main window mapped), its instructions, peak memory,
# typing, the hand-off of a later start, the idle program, the commands on a
# 32,767-byte message, and the core alone.  Every timed figure is the median
# of several runs.  Not part of the tests.
#
#   ./bench.sh
#
# Times and CPU time on a shared machine are noisy, so the start-up and the
# idle program are also run under callgrind, whose instruction counts repeat
# from run to run.
#
# Settings through the environment: STARTS (start-ups of each program, 41:
# on a shared 2-core machine the median of 11 moved by 0.07 of the ratio from
# one run to the next),
# TYPING_STARTS (starts of each program for typing, 3), PRESSES (key presses
# per start, 30), HANDOFFS (later starts, 10), IDLE_RUNS (idle measurements of
# each, 5), IDLE_SECONDS (10), COMMAND_RUNS (runs of each command, 21),
# BENCH_BUILD (build folder, build-bench).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
tools/install-deps.sh bench

starts=${STARTS:-41}
typing_starts=${TYPING_STARTS:-3}
presses=${PRESSES:-30}
handoffs=${HANDOFFS:-10}
idle_runs=${IDLE_RUNS:-5}
idle_seconds=${IDLE_SECONDS:-10}
command_runs=${COMMAND_RUNS:-21}
build=${BENCH_BUILD:-$here/build-bench}

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -DRABESKO_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  >/dev/null
cmake --build "$build" -j"$(nproc)" --target rabesko bench_core bench_reference bench_startup \
  bench_typing bench_ui >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The programs run from a folder of their own, so that each finds a settings
# file of its own with the default settings beside it.
mkdir "$work/bin"
# Recovery copies, and the start-up question about left-over ones, stay in
# the scratch folder: the user's own are never offered to (and declined by)
# a benchmark.
export XDG_STATE_HOME="$work/state"
cp "$build/ui/rabesko" "$build/bench/bench_ui" "$build/bench/bench_reference" "$work/bin/"
sample="$work/benchmsg.stx"
"$build/bench/bench_startup" --write-sample "$sample"
# Written long ago: it opens as a plain message, not a pending reservation.
touch -d '1 day ago' "$sample"

xvfb() { xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; }
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
rows="$work/rows"
: >"$rows"
echo "start-up: $starts starts of each program ..." >&2
xvfb "$build/bench/bench_startup" start "$starts" "$sample" "$work/bin/bench_reference" \
  "$work/bin/rabesko" >>"$rows"
echo "start-up under callgrind: instructions ..." >&2
xvfb "$build/bench/bench_startup" instructions "$sample" "$work/bin/bench_reference" \
  "$work/bin/rabesko" >>"$rows"
echo "typing: $typing_starts starts of each program, $presses presses each ..." >&2
xvfb "$build/bench/bench_typing" "$typing_starts" "$presses" "$sample" \
  "$work/bin/bench_reference" "$work/bin/rabesko" >>"$rows"
echo "hand-off: $handoffs later starts ..." >&2
xvfb "$build/bench/bench_startup" hand-off "$handoffs" "$sample" "$work/bin/rabesko" >>"$rows" \
  2> >(grep -v "^QStandardPaths" >&2)
echo "idle: $idle_runs runs of $((2 * idle_seconds)) s for each program ..." >&2
xvfb "$work/bin/bench_ui" idle "$idle_runs" "$sample" "$idle_seconds" >>"$rows" 2> >(grep -v "^QStandardPaths" >&2)
echo "idle under callgrind: instructions per caret blink ..." >&2
xvfb "$work/bin/bench_ui" idle-instructions "$sample" >>"$rows" \
  2> >(grep -v "^QStandardPaths" >&2)
echo "commands: $command_runs runs of each ..." >&2
xvfb "$work/bin/bench_ui" commands "$command_runs" "$sample" >>"$rows" 2> >(grep -v "^QStandardPaths" >&2)
echo "core ..." >&2
"$build/bench/bench_core" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null |
  awk -F, '$1 ~ /_median"$/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    ns = $3; if ($5 == "us") ns *= 1e3; else if ($5 == "ms") ns *= 1e6
    printf "core: %s\t-\t%.3f ms\t-\t-\t-\n", name, ns / 1e6
  }' >>"$rows"
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
mem=$(awk '/MemTotal/ { printf "%.1f GB", $2 / 1048576 }' /proc/meminfo)
echo
echo "Machine: $(nproc) cores, $cpu, $mem; load average $load_before before, $load_after after"
echo "Medians: start-up of $starts starts, typing of $((typing_starts * presses)) presses," \
  "hand-off of $handoffs later starts, idle of $idle_runs runs, commands of $command_runs runs"
echo
{
  printf 'Measure\tReference\tRabesko\tRatio\tTarget\tMet\n'
  cat "$rows"
} | awk -F'\t' '
  { for (i = 1; i <= NF; i++) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) }
    n = NR; if (NF > cols) cols = NF }
  END { for (r = 1; r <= n; r++) {
          line = ""
          for (i = 1; i <= cols; i++)
            line = line sprintf(i == 1 ? "%-" w[i] "s" : "  %" w[i] "s", cell[r, i])
          print line
        } }'
