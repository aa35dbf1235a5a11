#!/usr/bin/env bash
# The library's threads test on a Windows build, or a skip with the reason.
#   threads_or_skip.sh PLAIN_PROGRAM API_TESTS EMULATOR...
# Runs the plain threads program (which does not use the library) first. If
# even that crashes, the emulation cannot run threads: the library's threads
# test would prove nothing, so it is skipped (exit 77) and the reason
# printed. Otherwise the library's threads test runs and decides.
plain=$1 api=$2
shift 2
"$@" "$plain"
status=$?
if ((status != 0)); then
    echo "SKIPPED Threads.*: a plain threaded program that does not use the library failed" \
         "with status $status under this emulator ($*): threads do not work here, so the" \
         "library's threads test cannot run on this target"
    exit 77
fi
exec "$@" "$api" --gtest_filter='Threads.*'
