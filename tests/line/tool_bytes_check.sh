#!/usr/bin/env bash
# Every byte passes through the tarv tool unchanged, on Windows as elsewhere:
# a 0x1A byte does not end the input, CR LF keeps its CR on the way in, and
# LF gains no CR on the way out. Usage: tool_bytes_check.sh [RUNNER...] TARV
# (RUNNER runs a cross-built tool, such as the wine of a Windows build).
set -u
runner=("$@")
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# check NAME INPUT EXPECTED_OUTPUT COMMAND [ARG...]: INPUT and EXPECTED_OUTPUT
# are printf formats, compared byte for byte; the status must be 0.
check() {
    local name=$1 input=$2 expected=$3
    shift 3
    printf "$input" >"$scratch/in"
    printf "$expected" >"$scratch/want"
    "${runner[@]}" "$@" <"$scratch/in" >"$scratch/out" 2>"$scratch/err"
    local status=$?
    if [[ $status != 0 ]] || ! cmp -s "$scratch/out" "$scratch/want"; then
        echo "FAIL $name: exit status $status; stderr [$(cat "$scratch/err")]"
        echo "  got:  $(od -An -c "$scratch/out" | tr -s ' ')"
        echo "  want: $(od -An -c "$scratch/want" | tr -s ' ')"
        failures=$((failures + 1))
    fi
}

check gets_sub_and_crlf 'a\032b\r\nc\032' '5 "a\\x1Ab\\r\\n"\n2 "c\\x1A"\n' gets
check gets_sub_first '\032\n' '2 "\\x1A\\n"\n' gets
check printf_bytes '' 'a\r\nb\n\032c\n' printf '%s\n' $'a\r\nb\n\032c'
check printf_escapes '' '\r\n\032\n' printf '\r\n\x1a\n'
check scanf_sub_and_crlf '\032\r\nz' 'result 1\n%%3c "\\x1A\\r\\n"\nrest "z"\n' scanf --rest '%3c'
check scanf_after_sub 'x\032 42\r\n' 'result 2\n%%c "x"\n%%d 42\nrest "\\r\\n"\n' scanf --rest $'%c\032%d'

if ((failures)); then
    echo "$failures failures"
    exit 1
fi
echo "tool byte checks passed"
