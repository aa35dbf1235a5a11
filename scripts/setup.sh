#!/usr/bin/env bash
# Installs, from Debian's archive, whatever the build and the tests need and
# the machine lacks. Safe to run again: it installs only what is missing and
# registers nothing twice. Run as root on a fresh Debian machine.
#   setup.sh [demo|test]
set -euo pipefail
mode=${1:-test}
need=(cmake g++ make libgtest-dev pkg-config)
command -v python3 >/dev/null || need+=(python3)
if [[ $mode == test ]]; then
    need+=(libbenchmark-dev gcc-multilib g++-multilib qemu-user
           g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686
           binutils-mingw-w64-x86-64 wine64 locales clang libclang-rt-14-dev valgrind
           lld llvm lintian dpkg-dev man-db)
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# The i686 DLL runs under 32-bit wine, which Debian ships for the i386
# architecture only. TARV_WIN32_WINE=0 leaves it out on a machine that
# cannot have it (the win32 target then only builds and checks the DLL).
# Where it cannot be installed or run, setup says so and goes on: the win32
# target then says that its programs did not run, and why.
wine32=no
[[ $mode == test && ${TARV_WIN32_WINE:-1} == 1 ]] && wine32=yes
if [[ $wine32 == yes ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "setup: adding the i386 architecture"
    dpkg --add-architecture i386 && updated=no || echo "setup: could not add the i386 architecture"
fi

missing=()
for package in "${need[@]}"; do
    installed "$package" || missing+=("$package")
done
if ((${#missing[@]})) || [[ ${updated:-} == no ]]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
fi
if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if [[ $wine32 == yes ]] && ! installed wine32:i386; then
    echo "setup: installing wine32:i386"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends wine32:i386 >/dev/null ||
        echo "setup: could not install wine32:i386"
fi

# The i386 Debian packages' test installs them as the foreign architecture,
# on the i386 C library (which wine32 brings too).
if [[ $mode == test ]] && dpkg --print-foreign-architectures | grep -qx i386 && ! installed libc6:i386; then
    echo "setup: installing libc6:i386"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends libc6:i386 >/dev/null ||
        echo "setup: could not install libc6:i386"
fi

# A locale whose decimal point is ',' for the input tests; they skip without it.
if [[ $mode == test ]] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "setup: could not generate de_DE.UTF-8"
fi

# 32-bit wine's loader is an i386 ELF program. A kernel that runs no 32-bit
# code needs binfmt_misc to hand such programs to qemu-i386 (and only such a
# kernel gets the entry); the F flag opens the emulator once, at
# registration, so it is found from any mount namespace.
register_qemu_i386() {
    local misc=/proc/sys/fs/binfmt_misc
    if [[ ! -e $misc/register ]]; then
        mount -t binfmt_misc binfmt_misc "$misc" ||
            { echo "setup: cannot mount binfmt_misc"; return 1; }
    fi
    if [[ -e $misc/qemu-i386 ]]; then
        grep -q '^enabled' "$misc/qemu-i386" && grep -q '^flags:.*F' "$misc/qemu-i386" && return 0
        echo -1 >"$misc/qemu-i386"   # a stale entry without F: replace it
    fi
    echo "setup: registering qemu-i386 for i386 programs"
    bash "$(dirname "$0")/i386_mode.sh" --entry >"$misc/register"
}
if [[ $wine32 == yes ]]; then
    # A machine whose kernel runs i386 programs itself needs no emulator, and
    # one registered there would take every such program over from the
    # kernel. Whether a program merely starts cannot tell the two apart (it
    # starts under an emulator too): i386_mode.sh looks at what ran it.
    case $(bash "$(dirname "$0")/i386_mode.sh" --kernel) in
    natively) echo "setup: the kernel runs i386 programs itself: no emulator registered" ;;
    unknown)  echo "setup: a binfmt_misc entry for i386 programs is registered already: left as it is" ;;
    *) register_qemu_i386 || echo "setup: qemu-i386 not registered: 32-bit programs will not run" ;;
    esac
fi
