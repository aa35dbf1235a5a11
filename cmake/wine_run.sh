#!/usr/bin/env bash
# Runs a Windows program under wine in a prefix of its own:
#   wine_run.sh WINE PREFIX WINEARCH PROGRAM [ARGUMENTS...]
#   wine_run.sh WINE PREFIX WINEARCH --prepare      only makes the prefix
# The prefix is made once, under a lock, by whichever program comes first;
# under qemu-i386 that takes minutes, so it holds only what the test programs
# need: no Mono, no Gecko, no menu entries, no display. A wine server that
# stays a minute after its last client spares each program its start-up.
set -euo pipefail
wine=$1 prefix=$2
export WINEARCH=$3 WINEPREFIX=$2
shift 3
export WINEDEBUG=-all DISPLAY= WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
wineserver=$(dirname "$wine")/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [[ ! -e $prefix/.complete ]]; then
    rm -rf "$prefix"
    echo "wine_run: making the $WINEARCH prefix $prefix" >&2
    start=$SECONDS
    if ! "$wine" wineboot --init >"$prefix.log" 2>&1 9>&-; then
        cat "$prefix.log" >&2
        exit 1
    fi
    "$wineserver" -w 9>&-
    touch "$prefix/.complete"
    echo "wine_run: $WINEARCH prefix made in $((SECONDS - start)) s" >&2
fi
# Start the shared server unless one already serves this prefix.
"$wineserver" -p60 9>&- >/dev/null 2>&1 || true
flock -u 9
exec 9>&-
[[ $1 == --prepare ]] && exit 0
exec "$wine" "$@"
