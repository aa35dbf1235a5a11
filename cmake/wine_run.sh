#!/usr/bin/env bash
# Runs a Windows program under wine in a prefix of its own:
#   wine_run.sh WINE PREFIX WINEARCH PROGRAM [ARGUMENTS...]
#   wine_run.sh WINE PREFIX WINEARCH --prepare      only makes the prefix
# The prefix is made once, under a lock, by whichever program comes first;
# under qemu-i386 that takes minutes, so it holds only what the test programs
# need: no Mono, no Gecko, no menu entries, no display.
set -euo pipefail
wine=$1 prefix=$2
export WINEARCH=$3 WINEPREFIX=$2
shift 3
# Mono and Gecko are never installed; Internet Explorer and Media Player are
# not registered, nor menu entries made; there is no display.
export WINEDEBUG=-all DISPLAY= WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe,iexplore.exe,wmplayer.exe=d'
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

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [[ ! -e $prefix/.complete ]]; then
    rm -rf "$prefix"
    echo "wine_run: making the $WINEARCH prefix $prefix" >&2
    start=$SECONDS
    # The first wine process starts wineboot and waits for it only so long
    # (under emulation it may give up with "could not load kernel32.dll");
    # wineboot itself goes on, so wait for wineboot, then check its work.
    "$wine" wineboot --init >"$prefix.log" 2>&1 9>&- ||
        echo "wine_run: $(tail -1 "$prefix.log"); waiting for wineboot itself" >&2
    while wineboot_running; do sleep 3; done
    if [[ ! -s $prefix/drive_c/windows/system32/kernel32.dll || ! -s $prefix/system.reg ]]; then
        cat "$prefix.log" >&2
        echo "wine_run: wineboot did not make the prefix $prefix" >&2
        exit 1
    fi
    touch "$prefix/.complete"
    echo "wine_run: $WINEARCH prefix made in $((SECONDS - start)) s" >&2
    # End the server that made the prefix: it keeps no session for later.
    "$wineserver" -k 9>&- >/dev/null 2>&1 || true
    "$wineserver" -w 9>&- >/dev/null 2>&1 || true
fi
# The first program of a session starts wine's own services (wineboot, the
# service manager, device drivers), which under qemu-i386 takes minutes, and
# they inherit that program's output: a test runner reading it would wait for
# them. So the session is started once, by a program whose output goes
# nowhere, and a server kept for an idle hour (long enough for a whole test
# run to reach the Windows programs; scripts/test.sh ends it after them)
# holds it for every test program after, none of which pays for it.
if ! session_up; then
    start=$SECONDS
    "$wineserver" -p3600 9>&- >/dev/null 2>&1 || true
    timeout 1200 "$wine" cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
    echo "wine_run: $WINEARCH session started in $((SECONDS - start)) s" >&2
fi
flock -u 9
exec 9>&-
[[ $1 == --prepare ]] && exit 0
exec "$wine" "$@"
