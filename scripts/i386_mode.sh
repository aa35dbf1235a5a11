#!/usr/bin/env bash
# Tells how this machine runs i386 programs, by running one and looking at
# what the kernel started for it.
#   i386_mode.sh            how a plain i386 program runs here as things are:
#                           "natively", "emulated" (binfmt_misc hands it to an
#                           emulator such as qemu-i386) or "unable"
#   i386_mode.sh --kernel   whether the kernel itself runs them, told in a user
#                           namespace with a binfmt_misc of its own (kernels
#                           since 6.7), where no emulator is registered:
#                           "natively" or "unable"; where no such namespace
#                           can be made, the plain answer when no binfmt_misc
#                           entry is in the way, else "unknown"
# A binfmt_misc entry for i386 takes precedence over the kernel's own loader,
# so a machine whose kernel runs i386 code may still emulate every such
# program; only the process itself shows which: its /proc/PID/exe is the
# program when it runs natively and the emulator when it does not. Whether
# `wine --version` works cannot tell the two apart.
#   i386_mode.sh --entry    the line that registers qemu-i386 for i386
#                           programs with binfmt_misc (F: the emulator is
#                           opened at registration, so it is found from any
#                           mount namespace)
# Needs gcc with -m32 (gcc-multilib).
set -euo pipefail
if [[ ${1:-} == --entry ]]; then
    magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    echo ":qemu-i386:M::$magic:$mask:$(command -v qemu-i386):F"
    exit 0
fi
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
probe=$probe_dir/probe
# It says it is running, then waits for the end of its input, so that it is
# still there to be looked at.
printf '%s\n' '#include <unistd.h>' \
    'int main(void) { char c; if (write(1, "r\n", 2) != 2) return 1;' \
    '    while (read(0, &c, 1) > 0) {} return 0; }' |
    gcc -m32 -static -x c - -o "$probe" 2>/dev/null || { echo unable; exit 0; }

plain_mode() {
    local line= exe= pid
    rm -f "$probe_dir/in" "$probe_dir/out"
    mkfifo "$probe_dir/in" "$probe_dir/out"
    "$probe" <"$probe_dir/in" >"$probe_dir/out" 2>/dev/null &
    pid=$!
    exec 3>"$probe_dir/in" 4<"$probe_dir/out"
    # The line or the end of the output: the program runs, or it could not
    # be started at all.
    read -r -u 4 line || true
    [[ $line == r ]] && exe=$(readlink "/proc/$pid/exe" 2>/dev/null || true)
    exec 3>&- 4<&-
    wait "$pid" 2>/dev/null || true
    if [[ $line != r ]]; then
        echo unable
    elif [[ $exe -ef $probe ]]; then
        echo natively
    else
        echo emulated
    fi
}

# An enabled binfmt_misc entry that matches i386 programs.
entry_in_the_way() {
    local entry
    for entry in /proc/sys/fs/binfmt_misc/*; do
        [[ -f $entry && $(basename "$entry") != status && $(basename "$entry") != register ]] || continue
        grep -q '^enabled' "$entry" && grep -q '^magic 7f454c4601' "$entry" && return 0
    done
    return 1
}

if [[ ${1:-} == --kernel ]]; then
    export -f plain_mode
    export probe probe_dir
    if unshare --user --map-root-user --mount bash -c \
        'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null' 2>/dev/null; then
        mode=$(unshare --user --map-root-user --mount bash -c \
            'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc && plain_mode')
        # Only the kernel itself is left to run it there.
        [[ $mode == natively ]] && echo natively || echo unable
    elif entry_in_the_way; then
        echo unknown
    else
        plain_mode
    fi
else
    plain_mode
fi
