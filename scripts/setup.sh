#!/usr/bin/env bash
# Installs, from Debian's archive, whatever the build and the tests need and
# the machine lacks. Safe to run again: it installs only what is missing.
#   setup.sh [demo|test]
set -euo pipefail
need=(cmake g++ make libgtest-dev)
command -v python3 >/dev/null || need+=(python3)
if [[ ${1:-test} == test ]]; then
    need+=(libbenchmark-dev gcc-multilib g++-multilib qemu-user
           g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686
           binutils-mingw-w64-x86-64 wine64 locales clang libclang-rt-14-dev valgrind)
fi
missing=()
for package in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# A locale whose decimal point is ',' for the input tests; they skip without it.
if [[ ${1:-test} == test ]] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "setup: could not generate de_DE.UTF-8"
fi
