#!/usr/bin/env bash
# Runs the tarv tool's gets command on a table of inputs; every command's
# options, and every command against a standard output that cannot be
# written and a standard input that cannot be read. Usage:
#   tool_check.sh VERSION MANPAGE [RUNNER...] TARV
# VERSION is the project's, which --version must print; MANPAGE is tarv(1);
# RUNNER runs a cross-built tool, such as the wine of a Windows build.
set -u
version=$1 manpage=$2
shift 2
runner=("$@")
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A Windows program writes its messages in text mode, CR LF: under a runner
# the CRs are taken out of its standard error, once it has ended, so that
# the messages read as they do elsewhere.
if ((${#runner[@]} > 1)); then
    cat >"$scratch/run" <<'EOF'
errors=$(mktemp)
"$@" 2>"$errors"
status=$?
tr -d '\r' <"$errors" >&2
rm -f "$errors"
exit $status
EOF
    runner=(bash "$scratch/run" "${runner[@]}")
fi
# The commands below given to bash -c name the tool, runner included, as $tool.
tool="${runner[*]}"
# Every run is bounded: a command that never ends is a failure, not a hang.
limit=20

fail() {
    echo "FAIL $1: $2"
    failures=$((failures + 1))
}

# gets_case NAME INPUT EXPECTED_OUTPUT [ARG...]
# INPUT and EXPECTED_OUTPUT are printf formats, so they can hold NUL bytes.
gets_case() {
    local name=$1 input=$2 expected=$3
    shift 3
    local got want status
    printf "$input" | timeout $limit "${runner[@]}" gets "$@" 2>/dev/null | head -c 4096 >"$scratch/out"
    status=${PIPESTATUS[1]}
    got=$(od -An -c "$scratch/out")
    want=$(printf "$expected" | od -An -c)
    [[ $status == 0 ]] || fail "$name" "exit status $status, want 0"
    [[ $got == "$want" ]] || fail "$name" "stdout$(printf '\n%s' "$got")$(printf '\nwant\n%s' "$want")"
}

gets_case plain_lines 'abc\ndef' '4 "abc\\n"\n3 "def"\n'
gets_case empty_input '' ''
gets_case empty_lines '\n\n' '1 "\\n"\n1 "\\n"\n'
gets_case nul_inside_line 'ab\0cd\nxy\n' '6 "ab\\x00cd\\n"\n3 "xy\\n"\n'
gets_case nul_first_and_last '\0a\0' '3 "\\x00a\\x00"\n'
gets_case only_nul '\0' '1 "\\x00"\n'
gets_case nul_after_newline 'a\n\0\n' '2 "a\\n"\n2 "\\x00\\n"\n'
gets_case escapes 'a\tb\rc\\d\001\177\351\n' '11 "a\\tb\\rc\\\\d\\x01\\x7F\\xE9\\n"\n'
# Quotes are escaped as tarv scanf escapes them, so the quoted line reads back.
gets_case quotes 'say "hi"\n' '9 "say \\"hi\\"\\n"\n'
gets_case size_splits_lines 'abcdef\n' '3 "abc"\n3 "def"\n1 "\\n"\n' -n 4
gets_case size_splits_after_nul 'a\0bcd' '3 "a\\x00b"\n2 "cd"\n' -n 4
gets_case smallest_size 'ab\n' '1 "a"\n1 "b"\n1 "\\n"\n' -n 2

# A line longer than the default buffer of 256 comes back in pieces of 255.
long_line=$(head -c 300 /dev/zero | tr '\0' 'x')
gets_case default_size "${long_line}\n" "255 \"${long_line:0:255}\"\n46 \"${long_line:0:45}\\\\n\"\n"

# usage_case NAME ARG...: refused with a one-line message and status 2, and
# nothing read or written.
usage_case() {
    local name=$1
    shift
    local err status
    # Only the start of the output is kept: a command that loops writing
    # must not fill the disk before the time limit ends it.
    printf 'line\n' | timeout $limit "${runner[@]}" gets "$@" 2>"$scratch/err" | head -c 200 >"$scratch/out"
    status=${PIPESTATUS[1]}
    err=$(head -1 "$scratch/err")
    [[ $status == 2 ]] || fail "$name" "exit status $status, want 2"
    [[ -s $scratch/out ]] && fail "$name" "wrote [$(head -c 40 "$scratch/out")...]"
    [[ $err == "tarv: "* ]] || fail "$name" "stderr starts [$err]"
}

usage_case size_one -n 1
usage_case size_zero -n 0
usage_case size_negative -n -3
usage_case size_too_big -n 1048577
usage_case size_not_a_number -n 12x
usage_case size_missing -n
# Only digits are a size: no sign, no spaces, nothing after, not empty.
usage_case size_leading_space -n ' 5'
usage_case size_trailing_space -n '5 '
usage_case size_plus_sign -n +5
usage_case size_suffix -n 5x
usage_case size_empty -n ''
usage_case size_hex -n 0x10
usage_case size_huge -n 99999999999999999999
gets_case size_leading_zeros 'abcd\n' '3 "abc"\n2 "d\\n"\n' -n 0004
usage_case unknown_option -x
timeout $limit "${runner[@]}" gets -n 1 </dev/null 2>&1 >/dev/null | grep -q 'from 2 to 1048576' ||
    fail size_one "the message does not give the sizes allowed"

# The options every command shares, read alike by each: --help and -h print
# the help on standard output, --version and -V the project's version, and
# each succeeds whatever follows it.
for command in "" gets printf scanf; do
    for option in --help -h --version -V --vers; do
        out=$(timeout $limit "${runner[@]}" $command $option </dev/null 2>"$scratch/err")
        status=$?
        [[ $status == 0 ]] || fail "${command:-tarv} $option" "exit status $status, want 0"
        [[ -s $scratch/err ]] && fail "${command:-tarv} $option" "said [$(cat "$scratch/err")]"
        case $option in
        -h | --help) [[ $out == usage:* ]] || fail "${command:-tarv} $option" "printed [${out:0:80}]" ;;
        *) [[ $out == "tarv $version" ]] || fail "${command:-tarv} $option" "printed [$out], want [tarv $version]" ;;
        esac
    done
    # An unknown option and an option without its value are bad usage.
    for option in --bogus -x; do
        timeout $limit "${runner[@]}" $command $option </dev/null >"$scratch/out" 2>"$scratch/err"
        status=$?
        [[ $status == 2 ]] || fail "${command:-tarv} $option" "exit status $status, want 2"
        grep -q "^tarv: .*unknown option $option\$" "$scratch/err" ||
            fail "${command:-tarv} $option" "stderr [$(head -1 "$scratch/err")]"
    done
done
# A value given to an option that takes none is refused as such.
timeout $limit "${runner[@]}" printf --count=5 x 2>&1 >/dev/null |
    grep -q '^tarv: printf: option --count=5 is unknown or takes no value$' ||
    fail count_with_value "no message naming --count=5"
# The top-level help leads to each command's own.
for command in gets printf scanf; do
    "${runner[@]}" --help | grep -q "tarv $command --help" || fail "help of $command" "not named by tarv --help"
done
timeout $limit "${runner[@]}" gets --size </dev/null 2>&1 >/dev/null | grep -q '^tarv: gets: --size needs a value$' ||
    fail size_without_value "no message naming --size"
# "--" ends the options of every command; the first operand ends them too,
# so the arguments of a format are never options, a negative number among
# them.
gets_case double_dash 'a\n' '2 "a\\n"\n' -n 3 --
gets_case long_size 'abc\n' '2 "ab"\n2 "c\\n"\n' --size=3
usage_case operand_after_double_dash -- -n
[[ $("${runner[@]}" printf -- '-%d|%s' -5 --count 2>&1) == '--5|--count' ]] ||
    fail printf_dashes "[$("${runner[@]}" printf -- '-%d|%s' -5 --count 2>&1)]"
[[ $(printf '7' | "${runner[@]}" scanf -- '%d' 2>&1) == $'result 1\n%d 7' ]] || fail scanf_double_dash "not read"

# The manual lists the options, and under status 1 only the failures that
# give it: a closed pipe ends the tool by SIGPIPE by default.
for option in '\\-\\-help' '\\-\\-version' '\\-V' '\\-\\-size'; do
    grep -q -- "$option" "$manpage" || fail manual "tarv(1) does not name $option"
done
status_one=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH/p' "$manpage" | sed -n '/^\.B 1$/,/^\.TP/p')
[[ -n $status_one && $status_one != *pipe* ]] || fail manual "status 1 in tarv(1) reads [$status_one]"
grep -q SIGPIPE "$manpage" || fail manual "tarv(1) does not say what a closed pipe does"

# failure_case NAME WANT_STDERR COMMAND...: COMMAND (a shell text, $tool
# being the tool) must exit with status 1 and say WANT_STDERR in exactly one
# line starting "tarv:" on standard error.
failure_case() {
    local name=$1 want=$2 command=$3
    local status lines
    tool=$tool timeout $limit bash -c "$command" 2>"$scratch/err" >/dev/null
    status=$?
    lines=$(grep -c '^tarv' "$scratch/err")
    [[ $status == 1 ]] || fail "$name" "exit status $status, want 1; stderr: $(cat "$scratch/err")"
    [[ $lines == 1 ]] || fail "$name" "$lines lines of error, want 1: $(cat "$scratch/err")"
    grep -q "^tarv: $want" "$scratch/err" || fail "$name" "stderr [$(cat "$scratch/err")] lacks [$want]"
}

# /dev/full accepts the open and refuses every write: what a full disk does.
# Each message gives the reason, whether the write failed while a command
# ran or at the last flush.
full=/dev/full
no_space='cannot write standard output: No space left on device$'
failure_case printf_full "$no_space" "\$tool printf 'x' >$full"
failure_case printf_count_full "$no_space" "\$tool printf --count 'hello\\n' >$full"
failure_case printf_long_full "$no_space" "\$tool printf '%9999d\\n' 1 >$full"
failure_case gets_full "$no_space" "printf 'a\\nb\\n' | \$tool gets >$full"
failure_case scanf_full "$no_space" "printf '5 x' | \$tool scanf --rest '%d' >$full"
failure_case scanf_long_full "$no_space" "head -c 100000 /dev/zero | \$tool scanf '%[^x]' >$full"
failure_case help_full "$no_space" "\$tool --help >$full"
failure_case version_full "$no_space" "\$tool printf --version >$full"
failure_case printf_closed 'cannot write standard output: Bad file descriptor$' "\$tool printf 'x' >&-"
# An endless input stops at the first failed write rather than reading on.
failure_case gets_endless_full "$no_space" "yes | \$tool gets >$full"
# A directory opens for reading, and every read of it fails.
# (Windows gives a reason of its own.)
unreadable='cannot read standard input: Is a directory$'
((${#runner[@]} > 1)) && unreadable='cannot read standard input: .'
failure_case gets_unreadable "$unreadable" "\$tool gets </"
failure_case scanf_unreadable "$unreadable" "\$tool scanf '%d' </"

# A reader that closes the pipe early ends each command as it ends any
# filter: killed by SIGPIPE, with nothing on standard error. Every command
# writes far more than a pipe holds, so it is still writing when the reader
# has gone.
pipe_commands=(
    "yes line | head -c 10000000 | \$tool gets"
    "\$tool printf '%200000000d' 1"
    "yes line | head -c 10000000 | \$tool scanf '%[^x]'"
)
# Where the caller ignores SIGPIPE, as some runners do, the failed write is
# the one-line error and status 1 of every other write failure. Windows has
# no SIGPIPE: there a closed pipe is always such a failure.
for command in "${pipe_commands[@]}"; do
    if ((${#runner[@]} > 1)); then
        failure_case closed_pipe 'cannot write standard output: .' \
            "$command | head -c1 >/dev/null; exit \${PIPESTATUS[-2]}"
        continue
    fi
    tool=$tool timeout $limit bash -c "$command | head -c1 >/dev/null; exit \${PIPESTATUS[-2]}" 2>"$scratch/err"
    status=$?
    [[ $status == $((128 + $(kill -l PIPE))) ]] || fail "closed_pipe" "[$command] exit status $status, want death by SIGPIPE"
    [[ -s $scratch/err ]] && fail "closed_pipe" "[$command] said [$(head -c 200 "$scratch/err")]"
    failure_case closed_pipe_ignored 'cannot write standard output: Broken pipe$' \
        "trap '' PIPE; $command | head -c1 >/dev/null; exit \${PIPESTATUS[-2]}"
done

# The same commands with a writable output succeed, so the failures above
# come from the output alone.
for command in "\$tool printf --count 'hello\\n'" "printf 'a\\n' | \$tool gets" \
               "printf '5 x' | \$tool scanf --rest '%d'" "\$tool --help"; do
    tool=$tool timeout $limit bash -c "$command" >"$scratch/out" 2>/dev/null
    status=$?
    [[ $status == 0 && -s $scratch/out ]] || fail "writable output" "[$command] exit $status"
done

if ((failures)); then
    echo "$failures failures"
    exit 1
fi
echo "tool checks passed"
