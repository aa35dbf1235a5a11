#!/usr/bin/env bash
# Builds the three libFuzzer targets (formatted output, formatted input, line
# reader) with clang++ under AddressSanitizer and UndefinedBehaviorSanitizer,
# and fuzzes each for a bounded time, all three at once. Fails on any finding:
# a crash, a broken harness invariant, a sanitizer report, a leak, an input
# running longer than 10 s or using more than 2 GiB. A finding's input is kept
# under fuzz/artifacts/<target>/; add it to fuzz/regressions/<target>/ once
# understood, so that every build replays it.
#
#   TARV_FUZZ_SECONDS   fuzzing time per target (default 60)
#   TARV_FUZZ_TARGETS   which targets (default "output input line")
#   CXX_FUZZ            the compiler (default clang++)
#
# Inputs that reach new code accumulate in build/fuzz/corpus/<target>/ between
# runs; fuzz/corpus/<target>/ (the seeds) and fuzz/regressions/<target>/ are
# read, never written.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${TARV_FUZZ_SECONDS:-60}
targets=${TARV_FUZZ_TARGETS:-output input line}
cxx=${CXX_FUZZ:-clang++}
build=build/fuzz

if ! command -v "$cxx" >/dev/null; then
    echo "fuzz: $cxx not found (install clang and libclang-rt-dev)" >&2
    exit 1
fi

mkdir -p "$build/obj" "$build/logs"
flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined
       -fno-sanitize-recover=all -Iinclude -Isrc)

# The library is compiled as for any build (no exceptions, no RTTI), with
# coverage for the fuzzer but without its main.
echo "==== fuzz: building with $cxx"
rm -f "$build"/obj/*.o
pids=()
for source in src/line/*.cpp src/output/*.cpp src/input/*.cpp; do
    object=$build/obj/$(echo "${source#src/}" | tr / _).o
    "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -fno-exceptions -fno-rtti \
        -c "$source" -o "$object" 2>>"$build/logs/build.log" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || { cat "$build/logs/build.log"; echo "fuzz: library build failed" >&2; exit 1; }
done
pids=()
for target in $targets; do
    "$cxx" "${flags[@]}" -fsanitize=fuzzer "fuzz/fuzz_$target.cpp" "$build"/obj/*.o \
        -o "$build/fuzz_$target" 2>>"$build/logs/build.log" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || { cat "$build/logs/build.log"; echo "fuzz: harness build failed" >&2; exit 1; }
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "==== fuzz: $seconds s per target: $targets"
declare -A job
for target in $targets; do
    mkdir -p "$build/corpus/$target" "fuzz/artifacts/$target"
    "$build/fuzz_$target" "$build/corpus/$target" "fuzz/corpus/$target" "fuzz/regressions/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="fuzz/artifacts/$target/" \
        >"$build/logs/$target.log" 2>&1 &
    job[$target]=$!
done

failed=()
for target in $targets; do
    wait "${job[$target]}"
    status=$?
    log=$build/logs/$target.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    if [[ $status -ne 0 ]] || grep -qE '^(==[0-9]+==ERROR|SUMMARY: |.*invariant broken)' "$log"; then
        failed+=("$target")
        echo "---- fuzz $target FAILED (status $status), log $log:"
        grep -E 'ERROR|SUMMARY|invariant broken|runtime error|Test unit written|^    #[0-9]' "$log" | head -40
        echo "     artifacts: $(ls "fuzz/artifacts/$target" 2>/dev/null | tr '\n' ' ')"
    fi
    echo "fuzz $target: ${runs:-?} runs in $seconds s, ${coverage:-cov: ?}, corpus $(ls "$build/corpus/$target" | wc -l) inputs"
done

if ((${#failed[@]})); then
    echo "==== fuzz: findings in ${failed[*]}" >&2
    exit 1
fi
echo "==== fuzz: no findings"
