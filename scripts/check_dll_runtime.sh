#!/usr/bin/env bash
# Checks what a Windows DLL of the library takes from the run-time: its float
# fields are converted by msvcrt.dll's own strtod, imported, and nothing of
# mingw's converter (gdtoa) is linked in; no function that allocates memory
# or takes a lock is imported at all, so no call can reach one.
#   check_dll_runtime.sh DLL OBJDUMP NM
# The DLL must keep its symbol table (an unstripped build), or the symbol
# check would prove nothing.
set -euo pipefail
library=$1 objdump=$2 nm=$3

fail() { echo "run-time of $library: $*" >&2; exit 1; }

# "DLL Name: X" then one "hint name" row per imported function: printed as
# "x.dll function", one a line.
imports=$("$objdump" -p "$library" | awk '
    /^[[:space:]]*DLL Name:/ { dll = tolower($3); next }
    /^[[:space:]]*$/ { dll = "" }
    dll != "" && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ && NF == 3 { print dll, $3 }')
[[ -n $imports ]] || fail "no imported functions found"
grep -qx 'msvcrt.dll strtod' <<<"$imports" || fail $'does not import msvcrt.dll'"'"$'s strtod; imports are\n'"$imports"

forbidden='malloc|calloc|realloc|free|_recalloc|_expand|_msize|_aligned_malloc|_aligned_realloc|_aligned_free|_strdup|_lock|_unlock|_lock_file|_unlock_file|_create_locale|_free_locale|EnterCriticalSection|LeaveCriticalSection|TryEnterCriticalSection|InitializeCriticalSection|InitializeCriticalSectionAndSpinCount|AcquireSRWLockExclusive|AcquireSRWLockShared|WaitForSingleObject|HeapAlloc|HeapReAlloc|HeapFree|LocalAlloc|GlobalAlloc|VirtualAlloc|TlsAlloc'
found=$(awk '{print $2}' <<<"$imports" | grep -xE "$forbidden" || true)
[[ -z $found ]] || fail $'imports functions that allocate or lock:\n'"$found"

symbols=$("$nm" "$library" 2>/dev/null || true)
grep -qE ' _?tarv_ANSIfscanf$' <<<"$symbols" || fail "has no symbol table (stripped?): the gdtoa check needs one"
# Imports (I), undefined (U) and absolute (A) symbols are the import
# library's names for msvcrt's functions, not code linked in.
gdtoa=$(grep -E '__mingw_strto|___strtod$|strtodg|_D2A$|gdtoa|dtoa_lock' <<<"$symbols" | grep -vE ' [AIiU] ' || true)
[[ -z $gdtoa ]] || fail $'links in mingw'"'"$'s float converter (gdtoa):\n'"$gdtoa"

echo "run-time imports of $(basename "$library"):" $(awk '{print $2}' <<<"$imports")
