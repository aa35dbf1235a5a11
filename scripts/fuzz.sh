#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ and fuzzes each for a bounded
# time, all of them at once:
#   output, input, line     the writer, the formatted reader and the line
#                           reader under AddressSanitizer and
#                           UndefinedBehaviorSanitizer, allocations watched
#   race_output, race_input the same harnesses under ThreadSanitizer, each
#                           input run on two threads at once
# Fails on any finding: a crash, a broken harness invariant, a sanitizer
# report (data races included), a leak, an input running longer than 10 s or
# using more than 2 GiB. A finding's input is kept
# under fuzz/artifacts/<target>/; add it to fuzz/regressions/<output, input or
# line>/ once understood, so that every build replays it.
#
#   TARV_FUZZ_SECONDS   fuzzing time per target (default 60)
#   TARV_FUZZ_TARGETS   which targets (default all five)
#   CXX_FUZZ            the compiler (default clang++)
#
# Inputs that reach new code accumulate in build/fuzz/corpus/<target>/ between
# runs; fuzz/corpus/<target>/ (the seeds) and fuzz/regressions/<target>/ are
# read, never written.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${TARV_FUZZ_SECONDS:-60}
targets=${TARV_FUZZ_TARGETS:-output input line race_output race_input}
cxx=${CXX_FUZZ:-clang++}
build=build/fuzz

if ! command -v "$cxx" >/dev/null; then
    echo "fuzz: $cxx not found (install clang and libclang-rt-dev)" >&2
    exit 1
fi

mkdir -p "$build/logs"
: >"$build/logs/build.log"
common=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fno-sanitize-recover=all -Iinclude -Isrc)
memory=(-fsanitize=address,undefined)
threads=(-fsanitize=thread -DTARV_FUZZ_THREADS)

wait_all() {  # WHAT PID...
    local what=$1 pid failed=0; shift
    for pid in "$@"; do wait "$pid" || failed=1; done
    if ((failed)); then cat "$build/logs/build.log"; echo "fuzz: $what failed" >&2; exit 1; fi
}

# The library is compiled as for any build (no exceptions, no RTTI), without
# the fuzzer's main: under ASan and UBSan with coverage counters, and under
# TSan without them for the race_ targets (their counters would race; see
# fuzz/race_feedback.cpp).
echo "==== fuzz: building with $cxx"
pids=()
for variant in memory threads; do
    declare -n sanitizers=$variant
    coverage=-fsanitize=fuzzer-no-link
    [[ $variant == threads ]] && coverage=
    mkdir -p "$build/obj-$variant"
    rm -f "$build/obj-$variant"/*.o
    for source in src/line/*.cpp src/output/*.cpp src/input/*.cpp; do
        object=$build/obj-$variant/$(echo "${source#src/}" | tr / _).o
        "$cxx" "${common[@]}" "${sanitizers[@]}" $coverage -fno-exceptions -fno-rtti \
            -c "$source" -o "$object" 2>>"$build/logs/build.log" &
        pids+=($!)
    done
done
"$cxx" "${common[@]}" "${threads[@]}" -fsanitize=fuzzer-no-link -c fuzz/race_feedback.cpp \
    -o "$build/race_feedback.o" 2>>"$build/logs/build.log" &
pids+=($!)
wait_all "library build" "${pids[@]}"
pids=()
for target in $targets; do
    if [[ $target == race_* ]]; then
        "$cxx" "${common[@]}" "${threads[@]}" -c "fuzz/fuzz_${target#race_}.cpp" \
            -o "$build/fuzz_$target.o" 2>>"$build/logs/build.log" &&
            "$cxx" "${threads[@]}" -fsanitize=fuzzer "$build/fuzz_$target.o" "$build/race_feedback.o" \
                "$build/obj-threads"/*.o -o "$build/fuzz_$target" 2>>"$build/logs/build.log" &
    else
        "$cxx" "${common[@]}" "${memory[@]}" -fsanitize=fuzzer "fuzz/fuzz_$target.cpp" \
            "$build/obj-memory"/*.o -o "$build/fuzz_$target" 2>>"$build/logs/build.log" &
    fi
    pids+=($!)
done
wait_all "harness build" "${pids[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1}

echo "==== fuzz: $seconds s per target: $targets"
declare -A job
for target in $targets; do
    base=${target#race_}
    mkdir -p "$build/corpus/$target" "fuzz/artifacts/$target"
    # A race_ target also starts from what its memory twin has found.
    twin=()
    [[ $target != "$base" && -d $build/corpus/$base ]] && twin=("$build/corpus/$base")
    "$build/fuzz_$target" "$build/corpus/$target" "fuzz/corpus/$base" "fuzz/regressions/$base" "${twin[@]}" \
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
    if [[ $status -ne 0 ]] || grep -qE '^(==[0-9]+==ERROR|SUMMARY: |WARNING: ThreadSanitizer|.*invariant broken)' "$log"; then
        failed+=("$target")
        echo "---- fuzz $target FAILED (status $status), log $log:"
        grep -E 'ERROR|SUMMARY|WARNING|invariant broken|runtime error|Test unit written|^    #[0-9]' "$log" | head -40
        echo "     artifacts: $(ls "fuzz/artifacts/$target" 2>/dev/null | tr '\n' ' ')"
    fi
    echo "fuzz $target: ${runs:-?} runs in $seconds s, ${coverage:-cov: ?}, corpus $(ls "$build/corpus/$target" | wc -l) inputs"
done

if ((${#failed[@]})); then
    echo "==== fuzz: findings in ${failed[*]}" >&2
    exit 1
fi
echo "==== fuzz: no findings"
