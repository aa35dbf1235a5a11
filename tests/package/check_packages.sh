#!/usr/bin/env bash
# Makes the packages of a build tree with CPack and checks what they hold.
#   check_packages.sh zip   BUILD SOURCE NAME OBJDUMP VERSION SYSTEM DESCRIPTION [KERNEL32]
#   check_packages.sh linux BUILD SOURCE NAME OBJDUMP VERSION LIBDIR ARCH TRIPLET
#                     [TOOLCHAIN [EMULATOR [LINKER_FLAGS]]]
# SYSTEM is win32 or win64; LIBDIR the install's library directory; ARCH and
# TRIPLET the Debian architecture and multiarch directory of the build;
# TOOLCHAIN, EMULATOR and LINKER_FLAGS build and run its consumers when ARCH
# is not the machine's own (i386 on amd64).
# zip:   the archive's exact file list; the DLL stripped, still exporting the
#        three functions and importing Windows DLLs only, its version
#        resource intact; a C++ consumer cross-built against the unpacked
#        archive through find_package, with no language standard set; and,
#        given KERNEL32 (an import library of kernel32.dll), a C consumer
#        built through find_package with the Microsoft ABI's tools (clang-cl
#        and lld-link), which must be handed tarvlib.lib, into
#        BUILD/packages/check/msvc-consumer/msvc_consumer.exe for the test
#        package.msvc_consumer to run.
# linux: the .tar.gz's exact file list and its shared library stripped; the
#        Debian packages libtarvlib1, libtarvlib-dev and tarvlib-tools (the
#        target `deb`, built by dpkg-buildpackage) and the -dbgsym packages
#        of the first and the last: their exact file lists, control fields,
#        shlibs, symbols file (naming exactly what the library exports) and
#        ldconfig trigger, the library stripped and exporting the three
#        functions, the library and the tool built with Debian's hardening
#        (hardening-check: stack protector, fortify where it applies, RELRO,
#        bind-now, PIE), the debug files found by the stripped files'
#        build IDs and compiled with Debian's flags, tarvlib.pc under a
#        cross-compiling pkg-config's sysroot, the manual pages read by man
#        --warnings, and lintian --pedantic with no tag at all. Then the five
#        are installed with dpkg -i and removed with dpkg -r inside a private
#        mount namespace whose /usr, /etc and /var are throwaway overlays of
#        the machine's, so the machine itself never changes: in between,
#        the library's debug file is where a debugger looks for it by build
#        ID, ldconfig knows the library, consumers
#        build through find_package and pkg-config with no prefix given and
#        run with no library path given, the tool runs from /usr/bin, and
#        man finds its pages. An i386 build installs its packages as the
#        foreign architecture when dpkg has it (and its C library), beside
#        the machine's own libtarvlib-dev (a stand-in where it has none), and
#        removes them by their architecture-qualified names.
set -euo pipefail
kind=$1 build=$2 source=$3 name=$4 objdump=$5 version=$6 extra=$7
work=$build/packages/check
rm -rf "$work" "$build/packages/$name".* "$build"/packages/*.deb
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
    expected="LICENSE
README.md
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
    python3 "$source/tests/windows/check_version.py" "$dll" "$version" "$description" "$source/LICENSE"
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
    [[ $(<"$work/consumer/linker_file.txt") == "$root/lib/libtarvlib.dll.a" ]] ||
        fail "find_package gives the mingw consumer $(<"$work/consumer/linker_file.txt"), not lib/libtarvlib.dll.a"
    kernel32=${9:-}
    msvc=
    if [[ -n $kernel32 ]]; then
        # A C consumer as an MSVC user builds it: the package must give
        # lld-link the Microsoft import library, not mingw's.
        msvc_target=$([[ $system == win64 ]] && echo x86_64 || echo i686)-pc-windows-msvc
        cmake -S "$source/tests/package/msvc_consumer" -B "$work/msvc-consumer" \
            -DCMAKE_TOOLCHAIN_FILE="$source/tests/package/msvc_abi.cmake" -DTARV_MSVC_TARGET="$msvc_target" \
            -DCMAKE_PREFIX_PATH="$root" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_BUILD_TYPE=Release \
            -DHOST_SOURCE="$source/tests/windows/msvc_host.c" -DKERNEL32="$kernel32" \
            >"$work/msvc-consumer.log" 2>&1 &&
            cmake --build "$work/msvc-consumer" >>"$work/msvc-consumer.log" 2>&1 ||
            { cat "$work/msvc-consumer.log"; fail "an MSVC-ABI consumer does not build against $name.zip"; }
        linker_file=$(<"$work/msvc-consumer/linker_file.txt")
        [[ $linker_file == "$root/lib/tarvlib.lib" ]] ||
            fail "find_package gives the MSVC-ABI consumer $linker_file, not $root/lib/tarvlib.lib"
        grep -q 'DLL Name: tarvlib.dll' <<<"$("$objdump" -p "$work/msvc-consumer/msvc_consumer.exe")" ||
            fail "the MSVC-ABI consumer does not import tarvlib.dll"
        [[ -f $work/msvc-consumer/tarvlib.dll ]] || fail "the DLL was not copied beside the MSVC-ABI consumer"
        msvc=", MSVC-ABI consumer (tarvlib.lib)"
    fi
    echo "package $name.zip: contents, stripped DLL, exports, imports, version, import libraries, consumer$msvc: ok"
    exit 0
fi

[[ $kind == linux ]] || fail "unknown kind $kind"
libdir=$extra arch=$8 triplet=$9 toolchain=${10:-} emulator=${11:-} linker_flags=${12:-}
start=$SECONDS
make_packages TGZ
tgz=$build/packages/$name.tar.gz
[[ -f $tgz ]] || fail "no $name.tar.gz"
files() {  # PREFIX: the expected regular files and links
    local p=$1
    printf '%s\n' "${p}include/tarvlib.h" "${p}include/tarvlib.hpp" \
        "${p}$libdir/libtarvlib.so" "${p}$libdir/libtarvlib.so.${version%%.*}" \
        "${p}$libdir/libtarvlib.so.$version" \
        "${p}$libdir/cmake/tarvlib/tarvlibConfig.cmake" \
        "${p}$libdir/cmake/tarvlib/tarvlibConfigVersion.cmake" \
        "${p}$libdir/cmake/tarvlib/tarvlibTargets.cmake" \
        "${p}$libdir/cmake/tarvlib/tarvlibTargets-release.cmake" \
        "${p}$libdir/pkgconfig/tarvlib.pc" "${p}share/doc/tarvlib/README.md" "${p}share/doc/tarvlib/LICENSE" \
        "${p}bin/tarv" "${p}share/man/man1/tarv.1" "${p}share/man/man3/tarv_ANSIfgets.3" \
        "${p}share/man/man3/tarv_ANSIfprintf.3" "${p}share/man/man3/tarv_ANSIfscanf.3"
    header_dir_files "$p"
}
same_list "$(basename "$tgz")" "$(files "$name/")" \
    "$(tar -tzf "$tgz" | grep -v '/$')"
mkdir -p "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz"
no_debug_or_symbols "$work/tgz/$name/$libdir/libtarvlib.so.$version"
bash "$source/scripts/check_exports.sh" "$work/tgz/$name/$libdir/libtarvlib.so.$version"
grep -q '](LICENSE)' "$work/tgz/$name/share/doc/tarvlib/README.md" || fail "the README does not name the licence"
cmp -s "$work/tgz/$name/share/doc/tarvlib/LICENSE" "$source/LICENSE" || fail "the archive's LICENSE is not the project's"
tool_version=$($emulator "$work/tgz/$name/bin/tarv" --version) || fail "the archive's tarv does not run"
[[ $tool_version == "tarv $version" ]] || fail "the archive's tarv --version says [$tool_version]"

# The Debian packages. Those of another architecture than the machine's take
# their dependencies from that architecture's C library, and install on it.
native=$(dpkg --print-architecture)
if [[ $arch != "$native" ]] &&
   { ! dpkg --print-foreign-architectures | grep -qx "$arch" ||
     ! dpkg-query -W -f='${Status}' "libc6:$arch" 2>/dev/null | grep -q 'install ok installed'; }; then
    echo "package $(basename "$tgz"): contents, stripped library, exports: ok; the $arch Debian packages" \
         "not made: dpkg here has no $arch architecture or no libc6:$arch (scripts/setup.sh test adds both)"
    exit 77
fi
cmake --build "$build" --target deb >"$work/deb.log" 2>&1 || { cat "$work/deb.log"; fail "making the .deb packages failed"; }
packages=(libtarvlib1 libtarvlib-dev tarvlib-tools libtarvlib1-dbgsym tarvlib-tools-dbgsym)
debs=()
for package in "${packages[@]}"; do
    debs+=("$build/packages/${package}_${version}_$arch.deb")
    [[ -f ${debs[-1]} ]] || fail "no $(basename "${debs[-1]}")"
done
lib=usr/lib/$triplet
docs() { printf '%s\n' "usr/share/doc/$1/copyright" "usr/share/doc/$1/changelog.gz"; }
expected_lib="$lib/libtarvlib.so.${version%%.*}
$lib/libtarvlib.so.$version
$(docs libtarvlib1)"
expected_dev="usr/include/tarvlib.h
usr/include/tarvlib.hpp
$(header_dir_files usr/)
$lib/libtarvlib.so
$lib/cmake/tarvlib/tarvlibConfig.cmake
$lib/cmake/tarvlib/tarvlibConfigVersion.cmake
$lib/cmake/tarvlib/tarvlibTargets.cmake
$lib/cmake/tarvlib/tarvlibTargets-none.cmake
$lib/pkgconfig/tarvlib.pc
usr/share/man/man3/tarv_ANSIfgets.3.gz
usr/share/man/man3/tarv_ANSIfprintf.3.gz
usr/share/man/man3/tarv_ANSIfscanf.3.gz
usr/share/doc/libtarvlib-dev/README.md
$(docs libtarvlib-dev)"
expected_tools="usr/bin/tarv
usr/share/man/man1/tarv.1.gz
$(docs tarvlib-tools)"
# A debug package holds the debug file of each stripped file of its package,
# under the build ID that the stripped file carries.
build_id() {  # ELF
    LC_ALL=C readelf -n "$1" | sed -n 's/^ *Build ID: *\([0-9a-f]*\)$/\1/p'
}
debug_path() {  # ELF: where its debug file goes
    local id
    id=$(build_id "$1")
    [[ $id =~ ^[0-9a-f]{3,}$ ]] || fail "$1 has no build ID"
    echo "usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
}
debug_file() {  # DEB FILE-IN-IT
    rm -rf "$work/one"
    dpkg-deb -x "$1" "$work/one"
    debug_path "$work/one/$2"
}
expected_lib_dbgsym="$(debug_file "${debs[0]}" "$lib/libtarvlib.so.$version")
usr/share/doc/libtarvlib1-dbgsym"
expected_tools_dbgsym="$(debug_file "${debs[2]}" usr/bin/tarv)
usr/share/doc/tarvlib-tools-dbgsym"
field() { dpkg-deb -f "$1" "$2"; }
for i in "${!packages[@]}"; do
    deb=${debs[i]} package=${packages[i]}
    case $package in
    libtarvlib1) expected=$expected_lib ;;
    libtarvlib-dev) expected=$expected_dev ;;
    tarvlib-tools) expected=$expected_tools ;;
    libtarvlib1-dbgsym) expected=$expected_lib_dbgsym ;;
    tarvlib-tools-dbgsym) expected=$expected_tools_dbgsym ;;
    esac
    same_list "$(basename "$deb")" "$(grep -v '^$' <<<"$expected")" \
        "$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||')"
    [[ $(field "$deb" Package) == "$package" && $(field "$deb" Version) == "$version" &&
       $(field "$deb" Architecture) == "$arch" ]] ||
        fail "$(basename "$deb"): Package, Version or Architecture is not $package, $version, $arch"
    dpkg-deb -e "$deb" "$work/control-$package"
done
[[ $(field "${debs[1]}" Depends) == *"libtarvlib1 (= $version)"* ]] ||
    fail "libtarvlib-dev does not depend on libtarvlib1 of its own version"
[[ $(field "${debs[0]}" Depends) == *libc6* ]] || fail "libtarvlib1 does not depend on the C library"
for i in 3 4; do
    [[ $(field "${debs[i]}" Depends) == "${packages[i]%-dbgsym} (= $version)" ]] ||
        fail "${packages[i]} does not depend on ${packages[i]%-dbgsym} of its own version alone"
done
# The library and its debug symbols install beside those of other
# architectures; the tool is one for the machine.
for i in 0 1 3; do
    [[ $(field "${debs[i]}" Multi-Arch) == same ]] || fail "${packages[i]} is not Multi-Arch: same"
done
[[ $(field "${debs[2]}" Multi-Arch) == foreign ]] || fail "tarvlib-tools is not Multi-Arch: foreign"
# ldconfig runs through dpkg's trigger, and no script of the package runs it.
grep -qx 'activate-noawait ldconfig' "$work/control-libtarvlib1/triggers" || fail "libtarvlib1 has no ldconfig trigger"
for package in "${packages[@]}"; do
    ! ls "$work/control-$package"/{preinst,postinst,prerm,postrm} 2>/dev/null ||
        fail "$package has maintainer scripts"
done
grep -qx "libtarvlib ${version%%.*} libtarvlib1 (>= $version)" "$work/control-libtarvlib1/shlibs" ||
    fail "libtarvlib1's shlibs does not name libtarvlib.so.${version%%.*}"
for i in "${!packages[@]}"; do dpkg-deb -x "${debs[i]}" "$work/root"; done
library=$work/root/$lib/libtarvlib.so.$version
no_debug_or_symbols "$library"
bash "$source/scripts/check_exports.sh" "$library"
# The symbols file names the library and every function it exports, no more
# and no fewer, each with the version that brought it.
symbols=$work/control-libtarvlib1/symbols
[[ -f $symbols ]] || fail "libtarvlib1 has no symbols file"
[[ $(head -1 "$symbols") == "libtarvlib.so.${version%%.*} libtarvlib1 #MINVER#" ]] ||
    fail "libtarvlib1's symbols file does not start with libtarvlib.so.${version%%.*}: $(head -1 "$symbols")"
same_list "libtarvlib1's symbols file" \
    "$(nm -D --defined-only "$library" | awk '{print $3 "@Base"}')" \
    "$(sed -n 's/^ \([^ ]*\) [0-9][^ ]*$/\1/p' "$symbols")"
# Debian's hardening flags. Fortify guards only calls whose buffer sizes the
# compiler knows; the library makes none (its memset, memchr and strlen run
# over the host's buffers), so it is asked of the tool alone. Control-flow
# protection is no part of this release's dpkg-buildflags.
hardening-check --nocfprotection --nofortify "$library" >"$work/hardening.log" 2>&1 &&
    hardening-check --nocfprotection "$work/root/usr/bin/tarv" >>"$work/hardening.log" 2>&1 ||
    { cat "$work/hardening.log"; fail "the library or the tool lacks Debian's hardening"; }
# The debug files carry the symbols and the debug information that the
# stripped files lost, compiled with Debian's flags.
for stripped in "$lib/libtarvlib.so.$version" usr/bin/tarv; do
    debug=$work/root/$(debug_path "$work/root/$stripped")
    [[ -f $debug ]] || fail "no debug file for $stripped"
    [[ $(build_id "$debug") == "$(build_id "$work/root/$stripped")" ]] ||
        fail "the debug file of $stripped has another build ID"
    grep -q '[[:space:]]\.debug_info' <<<"$(objdump -h "$debug")" || fail "the debug file of $stripped has no .debug_info"
    # grep reads all of nm's output: a grep -q that stops at the match may
    # leave nm writing into a closed pipe, which pipefail counts as a failure
    # whenever more of the list follows the symbol.
    nm "$debug" | grep ' tarv_ANSIfscanf$' >/dev/null || fail "the debug file of $stripped has no symbol tarv_ANSIfscanf"
    producer=$(readelf --debug-dump=info "$debug" 2>/dev/null | grep -m1 'DW_AT_producer' || true)
    [[ $producer == *" -O2"* && $producer == *-fstack-protector-strong* ]] ||
        fail "$stripped was not compiled with Debian's flags: ${producer:-no producer recorded}"
done
# A cross-compiling pkg-config finds tarvlib.pc in the architecture's own
# directory and puts its sysroot before the paths it gives.
flags=$(PKG_CONFIG_SYSROOT_DIR=$work/root PKG_CONFIG_LIBDIR=$work/root/$lib/pkgconfig pkg-config --cflags --libs tarvlib)
[[ $flags == *"-L$work/root/$lib "* && $flags == *-ltarvlib* ]] ||
    fail "tarvlib.pc under a sysroot gives '$flags'"
for page in man/man1/tarv.1 man/man3/tarv_ANSIfgets.3 man/man3/tarv_ANSIfprintf.3 man/man3/tarv_ANSIfscanf.3; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$work/root/usr/share/$page.gz" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man --warnings on $page: $warnings"
done
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup.sh test installs it)"
lintian --pedantic -I --fail-on error,warning,info,pedantic "${debs[@]}" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian reports tags"; }
! grep -q '^[EWIP]: ' "$work/lintian.log" || { cat "$work/lintian.log"; fail "lintian reports tags"; }
checked="$(basename "$tgz"): contents, stripped library, exports; ${packages[*]} ($arch): contents,"
checked+=" control fields, trigger, shlibs, symbols, stripped library, exports, hardening, debug files,"
checked+=" cross pkg-config, manual pages, lintian"

if [[ $(id -u) != 0 ]] || ! unshare -m true 2>/dev/null; then
    echo "packages $checked: ok; dpkg -i not tried: it needs root and a private mount namespace" \
         "(unshare -m), which this machine does not give"
    exit 77
fi
library_debug=/$(debug_path "$library")
export work source arch triplet toolchain emulator linker_flags version library_debug
# shellcheck disable=SC2016
unshare -m --propagation private bash -euo pipefail -c '
    for dir in usr etc var; do
        mkdir -p "$work/overlay/upper/$dir" "$work/overlay/work/$dir"
        mount -t overlay overlay -o "lowerdir=/$dir,upperdir=$work/overlay/upper/$dir,workdir=$work/overlay/work/$dir" "/$dir"
    done
    # Inside the overlays only: a container image may tell dpkg to leave the
    # manual pages out, and man-db would rebuild its index after installing.
    sed -i "\|^path-exclude=*/usr/share/man|d" /etc/dpkg/dpkg.cfg.d/* 2>/dev/null || true
    rm -f /var/lib/man-db/auto-update
    # A foreign-architecture build is checked beside an instance of the
    # development package for the machine of its own (a host that installed
    # both, as the packages allow): unless the machine already has one, an
    # empty stand-in of the same version takes its place.
    native=$(dpkg --print-architecture) stand_in=
    if [[ $arch != "$native" ]] &&
       ! dpkg-query -W -f="\${Status}" "libtarvlib-dev:$native" 2>/dev/null | grep -q " installed$"; then
        stand_in=$work/stand-in
        mkdir -p "$stand_in/DEBIAN"
        printf "%s\n" "Package: libtarvlib-dev" "Version: $version" "Architecture: $native" \
            "Multi-Arch: same" "Maintainer: tarvlib check <check@localhost>" \
            "Description: stand-in for the check" >"$stand_in/DEBIAN/control"
        dpkg-deb -Zgzip --build "$stand_in" "$work/stand-in.deb" >/dev/null
        dpkg -i "$work/stand-in.deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
    fi
    dpkg -i "$@" >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
    # (/lib is /usr/lib on a merged-/usr system, and ldconfig may name either.)
    grep -Eq "libtarvlib\.so\.[0-9].* => (/usr)?/lib/$triplet/libtarvlib\.so" <<<"$(ldconfig -p)" ||
        { echo "ldconfig does not know /usr/lib/$triplet/libtarvlib.so"; exit 1; }
    if [[ $arch != $(dpkg --print-architecture) ]]; then
        export PKG_CONFIG_LIBDIR=/usr/lib/$triplet/pkgconfig:/usr/share/pkgconfig
    fi
    # The two ways of finding the library, side by side.
    pids=()
    for find in package pkg-config; do
        cmake -DSTEP=consume -DFIND=$find -DWORK_DIR="$work/system-$find" \
            -DGENERATOR="Unix Makefiles" -DC_COMPILER=cc -DCXX_COMPILER=c++ \
            -DTOOLCHAIN="$toolchain" "-DEMULATOR=${emulator// /;}" "-DLINKER_FLAGS=$linker_flags" \
            -P "$source/tests/package/run_consumer.cmake" >"$work/consumer-$find.log" 2>&1 &
        pids+=($!)
    done
    for find in package pkg-config; do
        wait "${pids[0]}" || { cat "$work/consumer-$find.log"; exit 1; }
        pids=("${pids[@]:1}")
    done
    # The tool from where the package put it (under the emulator for i386).
    out=$($emulator /usr/bin/tarv printf "x=%5d|%-4s|%#x\n" 42 ab 255)
    [[ $out == "x=   42|ab  |0xff" ]] || { echo "/usr/bin/tarv printf wrote: $out"; exit 1; }
    out=$(printf "  42,x" | $emulator /usr/bin/tarv scanf "%d,%c")
    [[ $out == "$(printf "result 2\n%%d 42\n%%c \"x\"")" ]] || { echo "/usr/bin/tarv scanf wrote: $out"; exit 1; }
    [[ $(man -w tarv) == /usr/share/man/man1/tarv.1.gz ]] || { echo "man -w tarv: $(man -w tarv)"; exit 1; }
    page=$(LC_ALL=C MANWIDTH=80 man -P cat 3 tarv_ANSIfprintf 2>&1)
    grep -q "tarv_ANSIfprintf(PutCharFn" <<<"$page" ||
        { echo "man 3 tarv_ANSIfprintf shows no synopsis:"; echo "$page" | head -20; exit 1; }
    # A debugger finds the library'"'"'s debug file by its build ID.
    [[ -f $library_debug ]] || { echo "libtarvlib1-dbgsym did not install $library_debug"; exit 1; }
    # Each package is named with its architecture: where the machine has
    # an instance of another architecture installed (the amd64 packages
    # beside these i386 ones), a bare name is ambiguous to dpkg.
    ours=()
    for package in tarvlib-tools-dbgsym libtarvlib1-dbgsym tarvlib-tools libtarvlib-dev libtarvlib1; do
        ours+=("$package:$arch")
    done
    dpkg -r "${ours[@]}" >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
    installed() { dpkg-query -W -f="\${Status}\n" "$1" 2>/dev/null | grep -q " installed$"; }
    for package in "${ours[@]}"; do
        ! installed "$package" || { echo "dpkg -r left $package installed"; exit 1; }
    done
    # The other instance stays, and so does whatever of ours it holds too
    # (the header, when it is the real package): every other file is gone.
    installed "libtarvlib-dev:$native" || [[ $arch == "$native" ]] ||
        { echo "dpkg -r took the $native libtarvlib-dev away too"; exit 1; }
    for file in /usr/lib/$triplet/libtarvlib.so.$version /usr/lib/$triplet/libtarvlib.so \
                /usr/include/tarvlib.h /usr/bin/tarv /usr/share/man/man1/tarv.1.gz "$library_debug"; do
        [[ ! -e $file ]] || dpkg -S "$file" >/dev/null 2>&1 || { echo "dpkg -r left $file"; exit 1; }
    done
    ! grep -Eq "libtarvlib.* => (/usr)?/lib/$triplet/" <<<"$(ldconfig -p)" ||
        { echo "ldconfig still knows the $arch libtarvlib after dpkg -r"; exit 1; }
' install "${debs[@]}" || fail "installing the $arch packages with dpkg -i and using them failed"
rm -rf "$work/overlay"
echo "packages $checked, dpkg -i, ldconfig, find_package, pkg-config, /usr/bin/tarv, man, dpkg -r:" \
     "ok in $((SECONDS - start)) s"
