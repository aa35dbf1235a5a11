#!/usr/bin/env bash
# Tests that the emulation running a Windows build may be unable to run,
# behind a plain program that does not use the library:
#   plain_or_skip.sh PLAIN_PROGRAM WHAT EMULATOR... -- PROGRAM FILTER [PROGRAM FILTER]...
# The plain program does what the tests need of the emulation (WHAT says what)
# and nothing else. If even it fails, or has not finished in five minutes
# (threads have been seen to hang there as well as crash), the tests would
# prove nothing about the library: they are skipped (exit 77) and the reason
# printed. Otherwise each PROGRAM runs its tests named by the GoogleTest
# FILTER, and they decide.
plain=$1 what=$2
shift 2
emulator=()
while (($#)) && [[ $1 != -- ]]; do
    emulator+=("$1")
    shift
done
shift
timeout 300 "${emulator[@]}" "$plain"
status=$?
((status == 124)) && status="124 (no end in 300 s)"
if [[ $status != 0 ]]; then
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
failed=0
while (($# >= 2)); do
    "${emulator[@]}" "$1" --gtest_filter="$2" || failed=1
    shift 2
done
exit $failed
