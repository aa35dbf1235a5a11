#!/usr/bin/env bash
# Builds and tests every target:
#   native     Linux x86-64 Release (tests, tool, examples, benchmarks built)
#   sanitize   the same tests under AddressSanitizer + UndefinedBehaviorSanitizer
#   i386       Linux i386 (-m32), tests run natively where the kernel runs
#              32-bit programs, under qemu-i386 where it cannot
#   win64      Windows x86-64 DLL (mingw-w64), tests run under wine64
#   win32      Windows i686 DLL (mingw-w64), the product: its tests and a
#              Microsoft-ABI host run under 32-bit wine in a 64-bit prefix
#              (natively where the kernel runs 32-bit programs, through
#              qemu-i386 where it cannot);
#              exports, imports, version resource and zip checked.
#              TARV_WIN32_WINE=0 leaves the programs unrun on a machine that
#              cannot have 32-bit wine.
#   tsan       the threads test under ThreadSanitizer
#   valgrind   memcheck over the native test programs
#   fuzz       every libFuzzer target for TARV_FUZZ_SECONDS (default 60) each
# Fails when any target fails, cannot be built or runs out of time.
#   TARV_TARGETS="native i386" scripts/test.sh   runs only the named targets
#   TARV_TARGET_SECONDS   the limit of each target (default 2400)
#   TARV_TOTAL_SECONDS    the limit of the whole run (default 5100): a target
#                         gets no more than what is left of it
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test || exit 1

jobs=$(nproc)
root=$PWD
export CTEST_OUTPUT_ON_FAILURE=1
# Both Windows build trees run their programs in one 64-bit wine prefix of
# the run's own (cmake/wine_run.sh), so a run never depends on what an
# earlier one left in the home directory, and the prefix is made once.
export WINEDEBUG=-all
wine_prefix=$root/build/wineprefix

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
    echo "i386: 32-bit programs run $i386_runs"
    configure_build build/ci-i386 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-i386.cmake \
        -DTARV_I386_RUNS="$i386_mode" && run_ctest build/ci-i386
}
# A Windows target: build, wait for the wine prefix and session (made once,
# timed), run the tests, then end the wine server that the test programs
# shared.
run_windows() {  # DIR WINE
    local dir=$1 wine=$2 start=$SECONDS status=0
    cmake --build "$dir" --target wine_prefix >"$dir.prefix.log" 2>&1 || { cat "$dir.prefix.log"; return 1; }
    echo "wine prefix of $dir ready in $((SECONDS - start)) s"
    start=$SECONDS
    (cd "$dir" && ctest -j"$jobs" --timeout 900) || status=1
    # Tests skipped on this target say why.
    grep -h '^SKIPPED' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null || true
    echo "tests of $dir ran in $((SECONDS - start)) s"
    bash cmake/wine_run.sh "$wine" "$wine_prefix" --stop
    return $status
}
target_win64() {
    configure_build build/ci-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-x86_64.cmake \
        -DTARV_WINE_PREFIX="$wine_prefix" &&
        run_windows build/ci-win64 /usr/lib/wine/wine64
}
# The i686 DLL, the product, under 32-bit wine (through qemu-i386 where the
# kernel runs no 32-bit code) in the 64-bit prefix the win64 target uses: the
# API, internal, C++ and hardening suites, the Microsoft-ABI host, the
# version resource and the package. The tool and the examples add nothing
# about the DLL that win64 does not show, and every extra program costs
# about a minute of emulation to start.
wine32_runs() {  # 32-bit wine is wanted, installed and starts here
    [[ ${TARV_WIN32_WINE:-1} == 1 ]] && /usr/lib/wine/wine --version >/dev/null 2>&1
}
target_win32() {
    configure_build build/ci-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake \
        -DTARV_BUILD_TOOLS=OFF -DTARV_BUILD_EXAMPLES=OFF -DTARV_WINE_PREFIX="$wine_prefix" || return 1
    if wine32_runs; then
        echo "win32: 32-bit programs (wine's loader and the test programs) run $i386_runs"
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
# How the i386 and win32 targets' 32-bit programs run. A binfmt_misc entry
# for i386 (an emulator registered on the machine) wins over a kernel that
# runs them itself; there the two targets run in a user namespace with a
# binfmt_misc of its own, empty, so that the kernel runs them natively and
# the machine's entry is left as it is.
i386_mode=$(bash scripts/i386_mode.sh)
past_binfmt=no
case $i386_mode in
natively) i386_runs=natively ;;
emulated)
    if [[ $(bash scripts/i386_mode.sh --kernel) == natively ]]; then
        i386_mode=natively past_binfmt=yes
        i386_runs="natively (in a user namespace of their own, past this machine's binfmt_misc entry)"
    else
        i386_runs="emulated (qemu-i386)"
    fi ;;
*) i386_runs="emulated where qemu-i386 is named (the kernel runs none, and no binfmt_misc entry hands them over)" ;;
esac
echo "32-bit programs run $i386_runs here"
run_target() {  # TARGET
    if [[ $past_binfmt == yes && ($1 == i386 || $1 == win32) ]]; then
        unshare --user --map-root-user --mount bash -c \
            'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc && target_'"$1"
    else
        "target_$1"
    fi
}
target_limit=${TARV_TARGET_SECONDS:-2400}
total_limit=${TARV_TOTAL_SECONDS:-5100}
# The wine prefix and session are made while the other targets build and
# test; the Windows targets wait for them (cmake/wine_run.sh holds a lock
# meanwhile, and bounds its own waits).
if [[ " $targets " == *" win64 "* || " $targets " == *" win32 "* ]] && [[ $targets != win* ]]; then
    bash cmake/wine_run.sh /usr/lib/wine/wine64 "$wine_prefix" --prepare \
        >build/wineprefix.early.log 2>&1 &
fi
# Each target runs in a shell of its own under a time limit, so that no step
# can hold the run past CI's limit.
export jobs root wine_prefix i386_mode i386_runs past_binfmt
export -f configure_build run_ctest run_windows wine32_runs run_target $(compgen -A function target_)
passed=0 failed=0 failed_names=()
for target in $targets; do
    echo "==== target $target"
    start=$SECONDS
    limit=$((total_limit - SECONDS))
    ((limit > target_limit)) && limit=$target_limit
    if ((limit <= 0)); then
        status=124
    else
        timeout -k 30 "$limit" bash -c "run_target $target"
        status=$?
    fi
    if ((status == 0)); then
        ((passed++))
        echo "==== target $target passed ($((SECONDS - start)) s)"
    else
        ((failed++))
        failed_names+=("$target")
        why=
        ((status == 124 || status == 137)) && why=", out of time after $limit s"
        echo "==== target $target FAILED ($((SECONDS - start)) s$why)"
    fi
done
# The early prefix job is bounded by cmake/wine_run.sh's own limits; a wine
# server it left (a Windows target that did not run) is ended.
wait
[[ -d $wine_prefix ]] && bash cmake/wine_run.sh /usr/lib/wine/wine64 "$wine_prefix" --stop
echo
((failed)) && echo "failed targets: ${failed_names[*]}"
echo "targets: $passed passed, $failed failed"
((failed == 0))
