#!/usr/bin/env bash
# Runs `tarv scanf` on a table of cases and checks standard output, the exit
# status and, where given, standard error. Usage:
#   tool_scanf_check.sh [RUNNER...] TARV
# RUNNER runs a cross-built tool, such as the wine of a Windows build.
set -u
tool=("$@")
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# check NAME EXIT INPUT EXPECTED_STDOUT STDERR_REGEX ARG...
check() {
    local name=$1 want_status=$2 input=$3 want_out=$4 want_err=$5
    shift 5
    printf '%b' "$input" >"$work/in"
    "${tool[@]}" scanf "$@" <"$work/in" >"$work/out" 2>"$work/err"
    local status=$?
    local out err
    out=$(cat "$work/out"; echo .)
    out=${out%.}
    err=$(cat "$work/err")
    want_out=$(printf '%b.' "$want_out")
    want_out=${want_out%.}
    if [[ $status != "$want_status" || $out != "$want_out" ]] || ! [[ $err =~ $want_err ]]; then
        echo "FAIL $name: exit $status (want $want_status)"
        echo "  stdout [$out]"
        echo "  want   [$want_out]"
        echo "  stderr [$err] (want /$want_err/)"
        failures=$((failures + 1))
    fi
}

check example 0 '  42 abc 0x1f 3.25 xyz\n' \
    'result 5\n%d 42\n%s "abc"\n%x 0x1f\n%f 3.25\n%c "x"\n%n 22\nrest "yz\\n"\n' '^$' \
    --rest '%d %s %x %f %c%n'
check nul_bytes 0 'a\0b\0\0 x' 'result 2\n%s "a\\x00b\\x00\\x00"\n%n 6\n%c " "\nrest "x"\n' '^$' \
    --rest '%s%n%c'
# Fields of NUL bytes look like untouched memory, longer than the tool's
# first guess at what a call stored: each is still printed whole.
input_nuls() { printf '\\0%.0s' $(seq "$1"); }
shown_nuls() { printf '\\\\x00%.0s' $(seq "$1"); }
check long_nul_fields 0 "$(input_nuls 5000) $(input_nuls 20000)\\0 ab" \
    "result 3\n%s \"$(shown_nuls 5000)\"\n%s \"$(shown_nuls 20001)\"\n%2c \" a\"\nrest \"b\"\n" '^$' \
    --rest '%s%s%2c'

# At the end of the input a scanset's bytes are walked as directives, so each
# '%n' inside the set takes a destination of its own.
set33="%[$(printf '%%n%.0s' {1..33})]"
check scanset_walked_at_end 0 '' "result -1\n$(printf '%%n 0\\n%.0s' {1..33})" '^$' "$set33"
check scanset_at_end_after_number 0 '5' 'result 1\n%d 5\n%n 1\n' '^$' '%d%[%n]'
check scanset_at_end_before_number 0 '' 'result -1\n%n 0\n' '^$' '%d%[%n]'
check scanset_read_when_input_remains 0 'n%%5' 'result 2\n%[%n] "n%%"\n%d 5\n' '^$' '%[%n]%d'
check number_at_end_shifts_count 0 '7 ' 'result 1\n%d 7\n%n 2\n' '^$' '%d%d%c%n'
# A lone sign at the end of the input stores no number: the count after it
# takes the number's destination.
check lone_sign_at_end 0 '1 -' 'result 1\n%d 1\n%n 3\n' '^$' '%d%lf%n%c'
check signed_number_at_end 0 '1 -2' 'result 2\n%d 1\n%lf -2\n%n 4\n' '^$' '%d%lf%n%c'
# The directives before the conversion at which the input ends all matched:
# the stores after them are the library's, '%n' included.
check count_after_literal_at_end 0 'ab' 'result 0\n%n 2\n' '^$' 'ab%n'
check count_after_number_and_literal 0 '5x' 'result 1\n%d 5\n%n 2\n' '^$' '%dx%n'
check counts_after_space_at_end 0 '5 ' 'result 1\n%d 5\n%n 2\n%n 2\n' '^$' '%d %n%d%n'
# A set without its ']' fails while input remains; at the end of the input
# its bytes are walked all the same.
check unclosed_set 0 'abc' 'result 0\nrest "abc"\n' '^$' --rest '%[abc'
check unclosed_set_at_end 0 '' 'result 0\n%n 0\n' '^$' '%[%n'
check set_bytes_at_end_after_number 0 '7 ' 'result 1\n%d 7\n%n 2\n' '^$' '%d%d%[%n%d%c]%n'
many="%[$(printf '%%n%.0s' {1..64})]"
check too_many_destinations 2 '' '' 'at most 64 destinations' "$many"

# Bytes reach the reader as the format's own bytes compare. (A Windows
# program gets its arguments through its code page, so these bytes of the
# format reach it as other bytes: native only.)
((${#tool[@]} > 1)) || check utf8_literal 0 'caf\xc3\xa9 5\n' 'result 1\n%d 5\n' '^$' "$(printf 'caf\xc3\xa9 %%d')"
((${#tool[@]} > 1)) || check high_byte_scanset 0 '\xe9\xe9x' 'result 1\n%[\xe9] "\\xE9\\xE9"\n' '^$' "$(printf '%%[\xe9]')"
check byte_ff_is_not_the_end 0 '\xff7' 'result 2\n%c "\\xFF"\n%d 7\n' '^$' '%c%d'

# Options.
check double_dash 0 '7' 'result 1\n%d 7\n' '^$' -- '%d'
check double_dash_then_dashes 0 '--5' 'result 1\n%d 5\n' '^$' -- '--%d'
check unknown_option 2 '' '' '^tarv: scanf: unknown option --bogus' --bogus
check no_format 2 '' '' 'scanf needs a FORMAT'
check two_formats 2 '' '' 'scanf takes one FORMAT' '%d' '%d'
if ! "${tool[@]}" scanf --help | grep -q 'signed char'; then
    echo "FAIL help: --help does not say how bytes reach the reader"
    failures=$((failures + 1))
fi

# Memory follows the input, not the number of conversions: 8 MB of words
# read by 30 unbounded conversions.
# (A runner's own memory would be measured with the tool's: native only.)
if ((${#tool[@]} > 1)); then
    echo "the memory case is run natively only"
elif [[ -x /usr/bin/time ]]; then
    head -c 6000000 /dev/zero | tr '\0' 'w' >"$work/big"
    for i in $(seq 30); do printf ' w' >>"$work/big"; done
    words=$(printf '%%s%.0s' {1..30})
    /usr/bin/time -f '%M' -o "$work/peak" "${tool[@]}" scanf "$words" <"$work/big" >/dev/null 2>&1
    peak_kb=$(tail -1 "$work/peak")
    if ((peak_kb > 8 * 6000)); then
        echo "FAIL memory: peak ${peak_kb} KB for 6 MB of input"
        failures=$((failures + 1))
    fi
    # The same with fields of NUL bytes, which the first call cannot tell
    # from memory it left alone.
    for i in $(seq 30); do head -c 200000 /dev/zero; printf ' '; done >"$work/nuls"
    /usr/bin/time -f '%M' -o "$work/peak" "${tool[@]}" scanf "$words" <"$work/nuls" >/dev/null 2>&1
    peak_kb=$(tail -1 "$work/peak")
    if ((peak_kb > 8 * 6000)); then
        echo "FAIL memory: peak ${peak_kb} KB for 6 MB of NUL-byte fields"
        failures=$((failures + 1))
    fi
else
    echo "/usr/bin/time is missing: the memory case is skipped"
fi

# Standard input is read only as far as the call takes it: an endless input
# ends the tool once the format is done, in little memory, and --rest passes
# what is left through as it comes. (Bounded by a timeout, so that a tool
# that reads all of its input first fails here rather than hangs.)
endless() {  # NAME EXPECTED_STDOUT_START COMMAND...
    local name=$1 want=$2
    shift 2
    local out
    out=$(timeout 60 "$@" 2>"$work/err")
    local status=$?
    if [[ $status != 0 || $out != "$want"* ]]; then
        echo "FAIL $name: exit $status, stdout [${out:0:200}] (want it to start [$want])"
        failures=$((failures + 1))
    fi
}
endless endless_nul_bytes "$(printf 'result 0')" "${tool[@]}" scanf '%d' </dev/zero
endless endless_zeros "$(printf 'result 1\n%%d 0')" bash -c '"$@" < <(tr "\0" 0 </dev/zero)' _ "${tool[@]}" scanf '%d'
endless endless_lines "$(printf 'result 1\n%%s "y"')" bash -c '"$@" < <(yes)' _ "${tool[@]}" scanf '%s'
endless endless_rest "$(printf 'result 1\n%%s "y"\nrest "\\ny\\ny\\ny')" \
    bash -c '"$@" < <(yes) | head -c 1000' _ "${tool[@]}" scanf --rest '%s'
if ((${#tool[@]} == 1)) && [[ -x /usr/bin/time ]]; then
    /usr/bin/time -f '%M' -o "$work/peak" timeout 60 bash -c '"$@" < <(tr "\0" 0 </dev/zero)' _ \
        "${tool[@]}" scanf '%d' >/dev/null 2>&1
    peak_kb=$(tail -1 "$work/peak")
    # (Room for a sanitizer's own memory; a tool that keeps what it reads
    # passes this within the first second.)
    if ((peak_kb > 64000)); then
        echo "FAIL memory: peak ${peak_kb} KB for an endless input"
        failures=$((failures + 1))
    fi
fi

((failures == 0)) && echo "all tarv scanf cases passed"
((failures == 0))
