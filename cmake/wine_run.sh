#!/usr/bin/env bash
# Runs a Windows program under wine in a prefix of its own:
#   wine_run.sh WINE PREFIX PROGRAM [ARGUMENTS...]
#   wine_run.sh WINE PREFIX --prepare      only makes the prefix and the session
#   wine_run.sh WINE PREFIX --stop         ends every wine process of the prefix
# WINE is the loader that runs the program: wine64 for x86-64 programs, the
# 32-bit wine for i686 ones. The prefix is always a 64-bit one, made by the
# native wine64 beside WINE, as 64-bit Windows runs 32-bit programs (WoW64):
# wine's own services then run natively, and under qemu-i386 only the i686
# program itself is emulated. One prefix can serve both architectures.
#
# The prefix is made once, under a lock, by whichever program comes first.
# It holds only what the test programs need: no Mono, no Gecko, no menu
# entries, no display. Every wait is bounded: a prefix or session that does
# not come up in time is reported with wine's log, and the run fails.
#   TARV_WINE_PREFIX_SECONDS   limit for making the prefix (default 600)
#   TARV_WINE_SESSION_SECONDS  limit for starting the session (default 300)
set -euo pipefail
wine=$1 prefix=$2
shift 2
export WINEPREFIX=$prefix WINEARCH=win64
# Mono and Gecko are never installed; Internet Explorer and Media Player are
# not registered, nor menu entries made; there is no display.
export WINEDEBUG=-all DISPLAY= WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe,iexplore.exe,wmplayer.exe=d'
prefix_limit=${TARV_WINE_PREFIX_SECONDS:-600}
session_limit=${TARV_WINE_SESSION_SECONDS:-300}
boot=$(dirname "$wine")/wine64
[[ -x $boot ]] || boot=$(command -v wine64)
wineserver=$(dirname "$wine")/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)

running() {  # PATTERN: a wine process of this prefix matches
    local pid
    for pid in $(pgrep -f "$1" || true); do
        { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" && return 0
    done
    return 1
}
wineboot_running() { running 'wineboot\.exe'; }
session_up() { running 'system32.services\.exe'; }

# Ends every wine process of the prefix; bounded, as a server that does not
# go must not hold the run either.
stop_server() {
    timeout 60 "$wineserver" -k 9>&- >/dev/null 2>&1 || true
    timeout 60 "$wineserver" -w 9>&- >/dev/null 2>&1 || true
}
give_up() {  # WHAT: reports wine's log and fails
    cat "$prefix.log" >&2 2>/dev/null || true
    echo "wine_run: $1" >&2
    exit 1
}

if [[ $1 == --stop ]]; then
    stop_server
    exit 0
fi

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
# Whoever holds the lock is itself bounded by the limits below.
flock -w $((prefix_limit + session_limit + 180)) 9 || { echo "wine_run: $prefix.lock held too long" >&2; exit 1; }
if [[ ! -e $prefix/.complete ]]; then
    rm -rf "$prefix"
    echo "wine_run: making the 64-bit prefix $prefix" >&2
    start=$SECONDS
    # The first wine process starts wineboot and waits for it only so long;
    # wineboot itself may go on, so wait for wineboot too, then check its work.
    timeout -k 10 "$prefix_limit" "$boot" wineboot --init >"$prefix.log" 2>&1 9>&- ||
        echo "wine_run: wineboot's first process ended with status $? ($(tail -1 "$prefix.log"))" >&2
    while wineboot_running; do
        ((SECONDS - start < prefix_limit)) ||
            { stop_server; give_up "wineboot was still running after $prefix_limit s; prefix $prefix not made"; }
        sleep 2
    done
    # The registry files are written by wineserver, not by wineboot: at its
    # periodic save (about 30 s after the first change) or when it exits, a
    # few seconds after its last client has gone. On a quiet machine wineboot
    # is done long before the periodic save, so wait for the server itself to
    # end (that is the event that writes system.reg), within what is left of
    # the limit.
    left=$((prefix_limit - (SECONDS - start)))
    ((left > 10)) || left=10
    timeout -k 10 "$left" "$wineserver" -w 9>&- >/dev/null 2>&1 ||
        echo "wine_run: the server that made the prefix was still running after $left s" >&2
    if [[ ! -s $prefix/drive_c/windows/system32/kernel32.dll || ! -s $prefix/system.reg ]]; then
        stop_server
        give_up "wineboot did not make the prefix $prefix"
    fi
    # The 32-bit half (syswow64) is made by 32-bit wine, and only where it
    # runs; a prefix without it would start no i686 program, so where 32-bit
    # wine is installed it must be there.
    if [[ -x $(dirname "$boot")/wine && ! -s $prefix/drive_c/windows/syswow64/kernel32.dll ]]; then
        stop_server
        give_up "wineboot made no 32-bit system directory (syswow64) in $prefix: does 32-bit wine start here?"
    fi
    touch "$prefix/.complete"
    echo "wine_run: 64-bit prefix made in $((SECONDS - start)) s" >&2
    # End the server that made the prefix: it keeps no session for later.
    stop_server
fi
# The first program of a session starts wine's own services (the service
# manager, device drivers), and they inherit that program's output: a test
# runner reading it would wait for them. So a program whose output goes
# nowhere starts them first. Wine ends them again whenever no program of the
# prefix is left, so each program looks, under the lock, and starts them when
# they are gone, which the native wine64 does in a second or two. The server
# itself is kept for an idle hour (scripts/test.sh ends it after the target's
# tests). A session that cannot start within the limit fails the program;
# the server is left to the programs that may still run in it.
if ! session_up; then
    start=$SECONDS
    timeout 60 "$wineserver" -p3600 9>&- >/dev/null 2>&1 || true
    timeout -k 10 "$session_limit" "$boot" cmd /c exit </dev/null >>"$prefix.log" 2>&1 9>&- ||
        give_up "the wine session did not start within $session_limit s (status $?)"
    echo "wine_run: session started in $((SECONDS - start)) s" >&2
fi
flock -u 9
exec 9>&-
[[ $1 == --prepare ]] && exit 0
exec "$wine" "$@"
