#!/usr/bin/env bash
# Fuzzes for a bounded time in total (ORV_FUZZ_SECONDS, default 60, shared among the targets) in a
# clang tree of its own (ORV_FUZZ_TREE, default build-fuzz/; scripts/test builds the targets in its
# sanitizer tree and runs them there): the frame decoders, seeded with the golden exchanges of the
# decoder tests; the simulated stand's scenario texts; the handler sets' parameter, request and values
# paths; the loaders' S-record reader and what the CAN and BDM loaders program from the files they accept.
# Exits non-zero on any finding; the input that caused it is left in <tree>/fuzz/<target>/.
# An argument "build" only builds the tree, "run" only runs what was built (scripts/test builds it
# beside the tests); none does both.
set -euo pipefail
cd "$(dirname "$0")/../.."

step="${1:-all}"
case "$step" in
  all|build|run) ;;
  *) echo "run_fuzz.sh: the argument is build, run or nothing, not '$step'" >&2; exit 2 ;;
esac
folder="${ORV_FUZZ_TREE:-build-fuzz}"
seconds="${ORV_FUZZ_SECONDS:-60}"

if ! command -v clang++ >/dev/null; then
  echo "run_fuzz.sh: clang++ is needed for libFuzzer" >&2
  exit 1
fi

# The target and its share of the time (percent), the longest first (they run side by side, below).
# The decoders take the most arbitrary bytes.
targets=(fuzz_decoders:40 fuzz_handlers:25 fuzz_srecords:20 fuzz_scenario:15)

# The decoder tests that hold golden exchanges (their classes derive from the shared golden checks).
mapfile -t tests < <(grep -l 'golden::DecoderTest' tests/stand/tst_*.cpp | sed -e 's|.*/tst_|test_stand_|' -e 's|\.cpp$||')
mkdir -p "$folder"
if [ "$step" != run ]; then
  if ! ORV_TARGETS="${targets[*]%%:*} ${tests[*]}" scripts/build "$folder" -DORV_FUZZ=ON -DORV_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >"$folder/fuzz-build.log" 2>&1; then
    cat "$folder/fuzz-build.log" >&2
    exit 1
  fi
  [ "$step" = all ] || exit 0
fi

# Absolute: a target may change its working folder.
case "$folder" in /*) work="$folder/fuzz" ;; *) work="$PWD/$folder/fuzz" ;; esac
mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0

# The golden exchanges double as the decoders' seed corpus; the tests must pass to write them.
decoder_seeds="$work/fuzz_decoders/seeds"
rm -rf "$decoder_seeds"
mkdir -p "$decoder_seeds"
for test in "${tests[@]}"; do
  ORV_DECODER_SEEDS="$decoder_seeds" "$folder/bin/$test" golden >/dev/null
done
echo "run_fuzz.sh: $(ls "$decoder_seeds" | wc -l) seeds from the golden exchanges"

# The targets run side by side, as many at a time as there are processors, each for its own share of
# the time (a fuzzer keeps one processor busy): the same fuzzing as one after another, in about half
# the time on 2 processors. Each one's output goes to a log of its own, shown when it ends.
lanes=$(nproc)
running=0
failed=0
# Waits for one target to end; a target that found something (or failed to run) fails the run.
await_target() {
  local status=0
  wait -n || status=$?
  running=$((running - 1))
  [ "$status" = 0 ] || failed=1
}
for entry in "${targets[@]}"; do
  target="${entry%%:*}"
  share="${entry##*:}"
  time=$(( seconds * share / 100 ))
  [ "$time" -ge 1 ] || time=1
  corpus="$work/$target/corpus"
  mkdir -p "$corpus"
  case "$target" in
    fuzz_decoders) seeds="$decoder_seeds" ;;
    fuzz_scenario) seeds="$PWD/tests/fuzz/seeds/scenario" ;;
    fuzz_handlers) seeds="$PWD/tests/fuzz/seeds/handlers" ;;
    fuzz_srecords) seeds="$PWD/tests/fuzz/seeds/srecords" ;;
  esac
  [ "$running" -lt "$lanes" ] || await_target
  echo "run_fuzz.sh: $target for ${time} s"
  # New inputs go to the corpus, which persists between runs.
  (
    status=0
    "$folder/bin/$target" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/$target/" "$corpus" "$seeds" >"$work/$target/run.log" 2>&1 || status=$?
    echo "run_fuzz.sh: $target ended (exit status $status):"
    cat "$work/$target/run.log"
    exit "$status"
  ) &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  await_target
done
if [ "$failed" != 0 ]; then
  echo "run_fuzz.sh: a target found a fault or failed to run; its input is in $work/<target>/" >&2
  exit 1
fi
