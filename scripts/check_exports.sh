#!/usr/bin/env bash
# Checks that a built library exports exactly tarv_ANSIfgets, tarv_ANSIfprintf
# and tarv_ANSIfscanf: on ELF through the dynamic symbol table, on a DLL
# through its export table, where they must also hold ordinals 1, 2 and 3.
# A DLL must also import from Windows' own DLLs only: a host gets tarvlib.dll
# alone, without the toolchain's run-time DLLs (libgcc, libstdc++,
# winpthread).
#   check_exports.sh LIBRARY [OBJDUMP]
set -euo pipefail
library=$1
objdump=${2:-objdump}
expected=$'tarv_ANSIfgets\ntarv_ANSIfprintf\ntarv_ANSIfscanf'

fail() { echo "exports of $library: $*" >&2; exit 1; }

case $library in
*.dll)
    dump=$("$objdump" -p "$library")
    base=$(sed -n 's/.*Ordinal Base[[:space:]]*\([0-9]*\).*/\1/p' <<<"$dump" | head -1)
    [[ $base == 1 ]] || fail "ordinal base is '${base}', not 1"
    count=$(sed -n 's/^[[:space:]]*Export Address Table[[:space:]]*\([0-9a-f]*\)$/\1/p' <<<"$dump" | head -1)
    [[ $((16#${count:-0})) == 3 ]] || fail "export address table holds ${count:-nothing}, not 3 entries"
    # "[   i] name": i + base is the name's ordinal.
    names=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
        sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \([^ ]*\)$/\1 \2/p' | sort -u)
    want=$'0 tarv_ANSIfgets\n1 tarv_ANSIfprintf\n2 tarv_ANSIfscanf'
    [[ $names == "$want" ]] || fail $'named exports are\n'"$names"
    imports=$(sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*\(.*\)$/\1/p' <<<"$dump" | tr 'A-Z' 'a-z' | sort -u)
    [[ -n $imports ]] || fail "no import table found"
    foreign=$(grep -vxE 'kernel32\.dll|msvcrt\.dll|ntdll\.dll|user32\.dll|advapi32\.dll' <<<"$imports" || true)
    [[ -z $foreign ]] || fail $'imports DLLs that are not part of Windows:\n'"$foreign"
    echo "imports of $(basename "$library"):" $imports
    ;;
*)
    names=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
    [[ $names == "$expected" ]] || fail $'defined dynamic symbols are\n'"$names"
    ;;
esac
echo "exports of $(basename "$library"): the three functions, nothing else"
