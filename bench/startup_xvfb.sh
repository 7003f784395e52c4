#!/usr/bin/env bash
# Runs the start-up benchmark on a real X display: a virtual one (Xvfb) of the bench PC's screen size.
# Build first (scripts/build build); the benchmark's arguments pass through, e.g.
#   bench/startup_xvfb.sh --benchmark_filter=ProgramStart
# Set ORV_BUILD to use another build folder than build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${ORV_BUILD:-build}/bin"
for program in bench_startup orv_unit_tester emptywindow; do
  if [ ! -x "$bin/$program" ]; then
    echo "startup_xvfb.sh: $bin/$program is missing; build first (scripts/build build)" >&2
    exit 1
  fi
done
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1280x800x24" "$bin/bench_startup" "$@"
