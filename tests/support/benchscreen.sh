#!/usr/bin/env bash
# Runs a test program on a virtual X display (Xvfb) of the bench PC's screen: 1280x800, no panels, so
# that windows open as they open there. ORV_BENCH_SCREENS lists the X screens instead, each as
# WIDTHxHEIGHTxDEPTH (a bench PC with a second monitor: two screens that Qt lists side by side).
# Exit status 77 (skipped) where Xvfb is missing.
set -euo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "benchscreen.sh: Xvfb is missing; skipped"
  exit 77
fi
work=$(mktemp -d)
# Xvfb picks a free display itself and writes its number to the descriptor it is given.
screens=()
number=0
for screen in ${ORV_BENCH_SCREENS:-1280x800x24}; do
  screens+=(-screen "$number" "$screen")
  number=$((number + 1))
done
Xvfb -displayfd 3 "${screens[@]}" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
# Only a hang's bound, as the tests' own X displays have it (tests/support/xdisplay.cpp): a loaded machine
# took over 20 s to start one.
for _ in $(seq 1200); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "benchscreen.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work"
"$@"
