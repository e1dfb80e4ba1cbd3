#!/usr/bin/env bash
# Builds a libFuzzer target (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and fuzzes it.
#
#   scripts/fuzz.sh [SECONDS] [TARGET]
#       SECONDS  wall time (default 60)
#       TARGET   data_file (default): the reader and the report writer fed
#                by it, from the corpus tests/fuzz_corpus/;
#                spreadsheet: the spreadsheet-export reader, from the
#                corpus tests/fuzz_corpus_spreadsheet/;
#                sweep_exactness: the optimised sweep against the literal
#                reference chain, bit for bit, on fuzzer-chosen small data
#
# Environment:
#   ORDOMEGA_BUILD_ROOT   where the build folder goes (default: <repo>/build-checks);
#                         the build is <root>/fuzz
#   FUZZ_JOBS             parallel fuzzing processes (default 1)
#   JOBS                  parallel build jobs (default 8)
#
# New interesting inputs collect in <root>/fuzz/corpus-TARGET and crashes in
# <root>/fuzz/artifacts.
# A crash, a hang (10 s on one input), a sanitizer report or a rejection
# without a message makes the script exit non-zero.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
root="${ORDOMEGA_BUILD_ROOT:-$repo/build-checks}"
dir="$root/fuzz"
seconds="${1:-60}"
target="${2:-data_file}"
fuzz_jobs="${FUZZ_JOBS:-1}"
jobs="${JOBS:-8}"

san="-fsanitize=address,undefined -fno-sanitize-recover=all"
cmake -S "$repo" -B "$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link $san" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="" \
    -DCMAKE_EXE_LINKER_FLAGS="$san" \
    -DORDOMEGA_BUILD_FUZZ=ON \
    -DORDOMEGA_BUILD_TESTS=OFF \
    -DORDOMEGA_BUILD_BENCH=OFF \
    -DORDOMEGA_BUILD_GUI=OFF >/dev/null
ninja -C "$dir" -j"$jobs" "fuzz_$target"

corpus="$dir/corpus-$target"
mkdir -p "$corpus" "$dir/artifacts"
args=(
    "-max_total_time=$seconds"
    -timeout=10
    -rss_limit_mb=2048
    -max_len=16384
    "-artifact_prefix=$dir/artifacts/$target-"
    -print_final_stats=1
)
seeds=()
if [ "$target" = data_file ]; then
    args+=("-dict=$repo/fuzz/data_file.dict")
    seeds=("$repo/tests/fuzz_corpus")
elif [ "$target" = spreadsheet ]; then
    args+=("-dict=$repo/fuzz/spreadsheet.dict")
    seeds=("$repo/tests/fuzz_corpus_spreadsheet")
fi
if [ "$fuzz_jobs" -gt 1 ]; then
    args+=("-fork=$fuzz_jobs")
fi
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$dir"
exec "./fuzz/fuzz_$target" "${args[@]}" "$corpus" "${seeds[@]}"
