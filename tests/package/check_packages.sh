#!/usr/bin/env bash
# Makes the packages of a build tree with CPack and checks what they hold.
#   check_packages.sh zip   BUILD SOURCE NAME OBJDUMP VERSION SYSTEM DESCRIPTION
#   check_packages.sh linux BUILD SOURCE NAME OBJDUMP VERSION LIBDIR
# SYSTEM is win32 or win64; LIBDIR the install's library directory.
# zip:   the archive's exact file list; the DLL stripped, still exporting the
#        three functions and importing Windows DLLs only, its version
#        resource intact; a C++ consumer cross-built against the unpacked
#        archive through find_package, with no language standard set.
# linux: the .tar.gz's and the .deb's exact file lists, the shared library
#        stripped, the .deb's control fields; then the .deb is installed with
#        dpkg -i and removed with dpkg -r inside a private mount namespace
#        whose /usr, /etc and /var are throwaway overlays of the machine's, so
#        the machine itself never changes: in between, consumers build through
#        find_package and pkg-config with no prefix given and run with no
#        library path given.
set -euo pipefail
kind=$1 build=$2 source=$3 name=$4 objdump=$5 version=$6 extra=$7
work=$build/packages/check
rm -rf "$work" "$build/packages/$name".* "$build"/packages/tarvlib_*.deb
mkdir -p "$work"

fail() { echo "package check: $*" >&2; exit 1; }

# Files of include/tarvlib/, which tarvlib.hpp includes, when there are any.
header_dir_files() {  # PREFIX
    [[ -d $source/include/tarvlib ]] || return 0
    (cd "$source/include" && find tarvlib -type f) | sed "s|^|$1include/|"
}

same_list() {  # WHAT EXPECTED ACTUAL
    if [[ $(sort <<<"$2") != $(sort <<<"$3") ]]; then
        diff <(sort <<<"$2") <(sort <<<"$3") >&2 || true
        fail "$1: the file list differs from the expected one (< expected, > found)"
    fi
}

no_debug_or_symbols() {  # LIBRARY
    local headers
    headers=$("$objdump" -h "$1")
    ! grep -q '[[:space:]]\.debug' <<<"$headers" || fail "$1 keeps debug sections"
    grep -q 'no symbols' <<<"$("$objdump" -t "$1")" || fail "$1 keeps its symbol table"
}

make_packages() {  # GENERATORS
    (cd "$build" && cpack -G "$1" -B "$build/packages") >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log"; fail "cpack -G $1 failed"; }
}

if [[ $kind == zip ]]; then
    system=$extra
    make_packages ZIP
    zip=$build/packages/$name.zip
    [[ -f $zip ]] || fail "no $name.zip"
    python3 -m zipfile -e "$zip" "$work"
    root=$work/$name
    expected="README.md
bin/tarvlib.dll
include/tarvlib.h
include/tarvlib.hpp
$(header_dir_files "")
lib/cmake/tarvlib/tarvlibConfig.cmake
lib/cmake/tarvlib/tarvlibConfigVersion.cmake
lib/cmake/tarvlib/tarvlibTargets.cmake
lib/cmake/tarvlib/tarvlibTargets-release.cmake
lib/libtarvlib.dll.a
lib/pkgconfig/tarvlib.pc
lib/tarvlib.def
lib/tarvlib.lib"
    same_list "$name.zip" "$(grep -v '^$' <<<"$expected")" "$(cd "$root" && find . -type f | sed 's|^\./||')"
    dll=$root/bin/tarvlib.dll
    no_debug_or_symbols "$dll"
    bash "$source/scripts/check_exports.sh" "$dll" "$objdump"
    description=$8
    python3 "$source/tests/windows/check_version.py" "$dll" "$version" "$description"
    # The Microsoft import library names the DLL and binds the three
    # functions; on i386 under their cdecl names.
    underscore=_
    [[ $system == win64 ]] && underscore=
    for function in tarv_ANSIfgets tarv_ANSIfprintf tarv_ANSIfscanf; do
        grep -qa "__imp_${underscore}${function}" "$root/lib/tarvlib.lib" ||
            fail "tarvlib.lib lacks __imp_${underscore}${function}"
    done
    grep -qa 'tarvlib\.dll' "$root/lib/tarvlib.lib" || fail "tarvlib.lib does not name tarvlib.dll"
    # A C++ consumer of the unpacked archive, as a mingw user builds it.
    toolchain=$source/cmake/toolchains/mingw-$([[ $system == win64 ]] && echo x86_64 || echo i686).cmake
    cmake -S "$source/tests/package" -B "$work/consumer" -DTARV_FIND=package \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$root" \
        -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
        -DCMAKE_BUILD_TYPE=Release >"$work/consumer.log" 2>&1 &&
        cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1 ||
        { cat "$work/consumer.log"; fail "a consumer does not build against $name.zip"; }
    grep -q 'DLL Name: tarvlib.dll' <<<"$("$objdump" -p "$work/consumer/cpp_consumer.exe")" ||
        fail "the consumer does not import tarvlib.dll"
    echo "package $name.zip: contents, stripped DLL, exports, imports, version, import libraries, consumer: ok"
    exit 0
fi

[[ $kind == linux ]] || fail "unknown kind $kind"
libdir=$extra
make_packages "TGZ;DEB"
tgz=$build/packages/$name.tar.gz
deb=$(ls "$build"/packages/tarvlib_*.deb 2>/dev/null | head -1)
[[ -f $tgz ]] || fail "no $name.tar.gz"
[[ -f $deb ]] || fail "no .deb"
files() {  # PREFIX: the expected regular files and links
    local p=$1
    printf '%s\n' "${p}include/tarvlib.h" "${p}include/tarvlib.hpp" \
        "${p}$libdir/libtarvlib.so" "${p}$libdir/libtarvlib.so.${version%%.*}" \
        "${p}$libdir/libtarvlib.so.$version" \
        "${p}$libdir/cmake/tarvlib/tarvlibConfig.cmake" \
        "${p}$libdir/cmake/tarvlib/tarvlibConfigVersion.cmake" \
        "${p}$libdir/cmake/tarvlib/tarvlibTargets.cmake" \
        "${p}$libdir/cmake/tarvlib/tarvlibTargets-release.cmake" \
        "${p}$libdir/pkgconfig/tarvlib.pc" "${p}share/doc/tarvlib/README.md"
    header_dir_files "$p"
}
same_list "$(basename "$tgz")" "$(files "$name/")" \
    "$(tar -tzf "$tgz" | grep -v '/$')"
same_list "$(basename "$deb")" "$(files usr/)" \
    "$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||')"
mkdir -p "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz"
no_debug_or_symbols "$work/tgz/$name/$libdir/libtarvlib.so.$version"
bash "$source/scripts/check_exports.sh" "$work/tgz/$name/$libdir/libtarvlib.so.$version"
[[ $(dpkg-deb -f "$deb" Package) == tarvlib ]] || fail "the .deb's package name is not tarvlib"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "the .deb's version is not $version"
[[ $(dpkg-deb -f "$deb" Architecture) == "$(dpkg --print-architecture)" ]] ||
    fail "the .deb's architecture is not $(dpkg --print-architecture)"

if [[ $(id -u) != 0 ]] || ! unshare -m true 2>/dev/null; then
    echo "package $(basename "$deb"): contents ok; dpkg -i not tried: it needs root and" \
         "a private mount namespace (unshare -m), which this machine does not give"
    exit 77
fi
overlay=$work/overlay
export deb source work
# shellcheck disable=SC2016
unshare -m --propagation private bash -euo pipefail -c '
    for dir in usr etc var; do
        mkdir -p "$work/overlay/upper/$dir" "$work/overlay/work/$dir"
        mount -t overlay overlay -o "lowerdir=/$dir,upperdir=$work/overlay/upper/$dir,workdir=$work/overlay/work/$dir" "/$dir"
    done
    dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
    cache=$(ldconfig -p)
    grep -q "libtarvlib\.so\.[0-9]" <<<"$cache" || { echo "ldconfig does not know libtarvlib"; exit 1; }
    for find in package pkg-config; do
        cmake -DSTEP=consume -DFIND=$find -DWORK_DIR="$work/system-$find" \
            -DGENERATOR="Unix Makefiles" -DC_COMPILER=cc -DCXX_COMPILER=c++ \
            -P "$source/tests/package/run_consumer.cmake"
    done
    dpkg -r tarvlib >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
    ! ls /usr/include/tarvlib.h 2>/dev/null || { echo "dpkg -r left tarvlib.h"; exit 1; }
' || fail "installing $(basename "$deb") with dpkg -i and building against it failed"
rm -rf "$overlay"
echo "packages $(basename "$tgz") and $(basename "$deb"): contents, stripped library, exports," \
     "control fields, dpkg -i, find_package, pkg-config, dpkg -r: ok"
