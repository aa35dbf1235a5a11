#!/usr/bin/env bash
# Tests that the emulation running a Windows build may be unable to run,
# behind a plain program that does not use the library:
#   plain_or_skip.sh PLAIN_PROGRAM WHAT EMULATOR... -- PROGRAM FILTER [PROGRAM FILTER]...
# The plain program does what the tests need of the emulation (WHAT says what)
# and nothing else. If even it fails, or has not finished in five minutes
# (threads have been seen to hang there as well as crash), the tests would
# prove nothing about the library: they are skipped (exit 77) and the reason
# printed. Otherwise each PROGRAM runs its tests named by the GoogleTest
# FILTER, and they decide, with one exception: the emulation does not fail
# every time, so a plain program that passed once does not prove the next run
# sound. A program that dies without any test reporting a failure (no
# "[  FAILED  ]" line) is put down to the emulation when wine says so ("wine
# client error") or when the plain program, run again up to three times, then
# fails; its tests are skipped with that reason. A test that reports a
# failure always fails the run.
plain=$1 what=$2
shift 2
emulator=()
while (($#)) && [[ $1 != -- ]]; do
    emulator+=("$1")
    shift
done
shift
# Runs the plain program; prints its status when it fails.
plain_fails() {
    timeout 300 "${emulator[@]}" "$plain" >/dev/null 2>&1
    local status=$?
    ((status == 124)) && status="124 (no end in 300 s)"
    [[ $status != 0 ]] && echo "$status"
}

# Why a failed run of tests is the emulation's, from the run's status and
# output; nothing when it is not.
emulation_reason() {
    local status=$1 log=$2 plain_status attempt
    grep -q '^\[  FAILED  \]' "$log" && return
    if grep -q 'wine client error' "$log"; then
        echo "they died with status $status and wine reported a client error"
        return
    fi
    for attempt in 1 2 3; do
        if plain_status=$(plain_fails); then
            echo "they died with status $status without a failed test, and the plain program" \
                 "($what) then failed with status $plain_status"
            return
        fi
    done
}

if status=$(plain_fails); then
    tests=()
    while (($# >= 2)); do
        tests+=("$(basename "$1"): $2")
        shift 2
    done
    echo "SKIPPED ${tests[*]}: a plain program that does not use the library ($what)" \
         "failed with status $status under this emulator (${emulator[*]}), so these tests" \
         "cannot run on this target"
    exit 77
fi
failed=0 skipped=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
while (($# >= 2)); do
    # Bounded as the plain program is: a program the emulation leaves hanging
    # is judged as one that died, well before the test runner's own limit.
    timeout -k 10 600 "${emulator[@]}" "$1" --gtest_filter="$2" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    if ((status != 0)); then
        reason=$(emulation_reason "$status" "$log")
        if [[ -n $reason ]]; then
            echo "SKIPPED $(basename "$1"): $2: $reason under this emulator (${emulator[*]})"
            skipped=1
        else
            failed=1
        fi
    fi
    shift 2
done
((failed)) && exit 1
((skipped)) && exit 77
exit 0
