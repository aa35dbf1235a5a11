#!/usr/bin/env bash
# Makes COUNT new 64-bit wine prefixes in a row with cmake/wine_run.sh, as
# the Windows targets do, and times each: every one must be complete (its
# registry written, its system DLLs in place) when wine_run.sh returns, and
# leave no wine process behind. On a quiet machine wineboot is done well
# before wineserver's periodic save of the registry, so a check that does
# not wait for the server to end fails there.
#   check_wine_prefix.sh [COUNT [WINE]]   (default 3, /usr/lib/wine/wine64)
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-3} wine=${2:-/usr/lib/wine/wine64}
work=$(mktemp -d)
trap 'bash cmake/wine_run.sh "$wine" "$work/prefix" --stop; rm -rf "$work"' EXIT
for ((i = 1; i <= count; ++i)); do
    rm -rf "$work/prefix" "$work/prefix.lock" "$work/prefix.log"
    start=$SECONDS
    bash cmake/wine_run.sh "$wine" "$work/prefix" --prepare 2>"$work/run.log" ||
        { cat "$work/run.log"; echo "prefix $i: wine_run.sh failed after $((SECONDS - start)) s"; exit 1; }
    for file in system.reg user.reg drive_c/windows/system32/kernel32.dll .complete; do
        [[ -s $work/prefix/$file || $file == .complete && -e $work/prefix/$file ]] ||
            { echo "prefix $i: no $file"; exit 1; }
    done
    echo "prefix $i: made in $((SECONDS - start)) s ($(grep -o 'made in [0-9]* s' "$work/run.log"))"
    bash cmake/wine_run.sh "$wine" "$work/prefix" --stop
done
echo "$count prefixes made in a row"
