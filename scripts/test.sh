#!/usr/bin/env bash
# Builds and tests every target:
#   native     Linux x86-64 Release (tests, tool, examples, benchmarks built)
#   sanitize   the same tests under AddressSanitizer + UndefinedBehaviorSanitizer
#   i386       Linux i386 (-m32), tests run under qemu-i386
#   win64      Windows x86-64 DLL (mingw-w64), tests run under wine64
#   win32      Windows i686 DLL (mingw-w64), the product: its tests and a
#              Microsoft-ABI host run under 32-bit wine (through qemu-i386
#              where the kernel runs no 32-bit code); exports, imports,
#              version resource and zip checked. TARV_WIN32_WINE=0 leaves
#              the programs unrun on a machine that cannot have 32-bit wine.
#   tsan       the threads test under ThreadSanitizer
#   valgrind   memcheck over the native test programs
#   fuzz       every libFuzzer target for TARV_FUZZ_SECONDS (default 60) each
# Fails when any target fails or cannot be built.
#   TARV_TARGETS="native i386" scripts/test.sh   runs only the named targets
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test || exit 1

jobs=$(nproc)
root=$PWD
export CTEST_OUTPUT_ON_FAILURE=1
# Each Windows build tree keeps its own wine prefix (cmake/wine_run.sh), so a
# run never depends on what an earlier one left in the home directory.
export WINEDEBUG=-all

configure_build() {  # DIR [cmake options...]
    local dir=$1; shift
    cmake -S . -B "$dir" "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" -j"$jobs" >"$dir.build.log" 2>&1 || { tail -50 "$dir.build.log"; return 1; }
}

run_ctest() {  # DIR
    (cd "$1" && ctest -j"$jobs" --timeout 600)
}

target_native() {
    configure_build build/ci-native -DCMAKE_BUILD_TYPE=Release -DTARV_BUILD_BENCH=ON -DTARV_STACK_USAGE=ON &&
        run_ctest build/ci-native &&
        python3 scripts/stack_check.py build/ci-native 2048
}
target_sanitize() {
    configure_build build/ci-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARV_SANITIZE=address,undefined &&
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build/ci-sanitize
}
target_tsan() {
    configure_build build/ci-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARV_SANITIZE=thread \
        -DTARV_BUILD_TOOLS=OFF -DTARV_BUILD_EXAMPLES=OFF &&
        TSAN_OPTIONS=halt_on_error=1 build/ci-tsan/tests/tarv_api_tests --gtest_filter='Threads.*'
}
target_valgrind() {  # memcheck over the native test programs (built by the native target)
    if ! command -v valgrind >/dev/null; then
        echo "valgrind is not installed: memcheck tier skipped"
        return 0
    fi
    [[ -x build/ci-native/tests/tarv_api_tests ]] || configure_build build/ci-native -DCMAKE_BUILD_TYPE=Release || return 1
    local program
    for program in tarv_api_tests tarv_internal_tests; do
        valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
            build/ci-native/tests/$program --gtest_brief=1 || return 1
    done
}
target_fuzz() {  # libFuzzer, TARV_FUZZ_SECONDS per target (default 60)
    bash scripts/fuzz.sh
}
target_i386() {
    configure_build build/ci-i386 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-i386.cmake && run_ctest build/ci-i386
}
# A Windows target: build, make the build tree's wine prefix once (timed, as
# it dominates under emulation), run the tests, then end the wine server that
# the test programs shared.
run_windows() {  # DIR WINE
    local dir=$1 wine=$2 start=$SECONDS status=0
    cmake --build "$dir" --target wine_prefix >"$dir.prefix.log" 2>&1 || { cat "$dir.prefix.log"; return 1; }
    echo "wine prefix of $dir ready in $((SECONDS - start)) s"
    start=$SECONDS
    (cd "$dir" && ctest -j"$jobs" --timeout 900) || status=1
    # Tests skipped on this target say why.
    grep -h '^SKIPPED' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null || true
    echo "tests of $dir ran in $((SECONDS - start)) s"
    WINEPREFIX=$root/$dir/wineprefix "$(dirname "$wine")/wineserver" -k 2>/dev/null || true
    return $status
}
target_win64() {
    configure_build build/ci-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-x86_64.cmake &&
        run_windows build/ci-win64 /usr/lib/wine/wine64
}
# The i686 DLL, the product, under 32-bit wine (through qemu-i386 where the
# kernel runs no 32-bit code): the API, internal, C++ and hardening suites,
# the Microsoft-ABI host, the version resource and the package. The tool and
# the examples add nothing about the DLL that win64 does not show, and every
# extra program costs a wine start under emulation. Its wine prefix and
# session take minutes to make under emulation, so they are made in the
# background from the start of the run (see below), while the other targets
# build and test.
wine32_runs() {  # 32-bit wine is wanted, installed and starts here
    [[ ${TARV_WIN32_WINE:-1} == 1 ]] && /usr/lib/wine/wine --version >/dev/null 2>&1
}
target_win32() {
    configure_build build/ci-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake \
        -DTARV_BUILD_TOOLS=OFF -DTARV_BUILD_EXAMPLES=OFF || return 1
    if wine32_runs; then
        run_windows build/ci-win32 /usr/lib/wine/wine
    else
        echo "win32: TEST PROGRAMS NOT RUN: 32-bit wine is turned off (TARV_WIN32_WINE=0)," \
             "not installed, or cannot start here (see setup's messages);" \
             "checks that need no wine follow"
        (cd build/ci-win32 && ctest -j"$jobs" --timeout 600 -R '^(exports|dll\.version|package\.zip)$')
    fi
}

mkdir -p build
targets=${TARV_TARGETS:-native sanitize tsan valgrind fuzz i386 win64 win32}
# The 32-bit wine prefix and session are made while the other targets run;
# the win32 target waits for them (cmake/wine_run.sh holds a lock meanwhile).
if [[ " $targets " == *" win32 "* && $targets != win32 ]] && wine32_runs; then
    mkdir -p build/ci-win32
    bash cmake/wine_run.sh /usr/lib/wine/wine "$root/build/ci-win32/wineprefix" win32 --prepare \
        >build/ci-win32.early-prefix.log 2>&1 &
fi
passed=0 failed=0 failed_names=()
for target in $targets; do
    echo "==== target $target"
    start=$SECONDS
    if "target_$target"; then
        ((passed++))
        echo "==== target $target passed ($((SECONDS - start)) s)"
    else
        ((failed++))
        failed_names+=("$target")
        echo "==== target $target FAILED ($((SECONDS - start)) s)"
    fi
done

wait
echo
((failed)) && echo "failed targets: ${failed_names[*]}"
echo "targets: $passed passed, $failed failed"
((failed == 0))
