#!/usr/bin/env bash
# Fuzzes the frame decoders for a bounded time (ORV_FUZZ_SECONDS, default 60) in a clang tree of its
# own (build-fuzz/), seeded with the golden exchanges of the decoder tests. Exits non-zero on any
# finding; the input that caused it is left in build-fuzz/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/../.."

folder=build-fuzz
seconds="${ORV_FUZZ_SECONDS:-60}"

if ! command -v clang++ >/dev/null; then
  echo "run_fuzz.sh: clang++ is needed for libFuzzer" >&2
  exit 1
fi

CC=clang CXX=clang++ cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_FUZZ=ON -DORV_BENCH=OFF >/dev/null

# The decoder tests that hold golden exchanges.
mapfile -t tests < <(grep -l 'golden::Check' tests/stand/tst_*.cpp | sed -e 's|.*/tst_|test_stand_|' -e 's|\.cpp$||')
if ! cmake --build "$folder" -j"$(nproc)" --target fuzz_decoders "${tests[@]}" >"$folder/fuzz-build.log" 2>&1; then
  cat "$folder/fuzz-build.log" >&2
  exit 1
fi

work="$folder/fuzz"
seeds="$work/seeds"
corpus="$work/corpus"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus"

# The golden exchanges double as the seed corpus; the tests must pass to write them.
for test in "${tests[@]}"; do
  ORV_DECODER_SEEDS="$seeds" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    "$folder/bin/$test" golden >/dev/null
done
echo "run_fuzz.sh: $(ls "$seeds" | wc -l) seeds from the golden exchanges"

# New inputs go to the corpus, which persists between runs.
"$folder/bin/fuzz_decoders" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/" "$corpus" "$seeds"

# The loaders' S-record reader, seeded with a few small firmware files of its own.
srecords="$folder/fuzz-srecords"
mkdir -p "$srecords/corpus" "$srecords/seeds"
printf 'S00600004844521B\nS2147F4000000102030405060708090A0B0C0D0E0FB4\nS9030000FC\n' >"$srecords/seeds/good.glo"
printf 'S2147F40700102030405060708090A0B0C0D0E0F1034\nS2087FFF40010203042F\nS10500000102F7\nS804000000FB\n' >"$srecords/seeds/edges.glo"
cmake --build "$folder" -j"$(nproc)" --target fuzz_srecords >>"$folder/fuzz-build.log" 2>&1 || { cat "$folder/fuzz-build.log" >&2; exit 1; }
"$folder/bin/fuzz_srecords" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$srecords/" "$srecords/corpus" "$srecords/seeds"
