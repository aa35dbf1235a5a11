#!/usr/bin/env bash
# Makes the Debian packages of a build tree (cmake/debian.cmake runs it as
# the target `deb`):
#   make_debs.sh BUILD OUT VERSION ARCH PACKAGE...
# Each PACKAGE is one of libtarvlib1, libtarvlib-dev and tarvlib-tools. Its
# files are the install component of the same name, installed stripped under
# /usr into a staging tree; the control file is written here, its Depends
# worked out by dpkg-shlibdeps for the package's architecture. The packages
# land in OUT as NAME_VERSION_ARCH.deb.
set -euo pipefail
build=$1 out=$2 version=$3 arch=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
maintainer="tarvlib maintainers <maintainers@tarvlib.org>"
umask 022

fail() { echo "make_debs: $*" >&2; exit 1; }

# What the packages share: the first line, then the paragraph every
# description opens with (Debian's rules: the first line is not repeated
# below it, and the rest is indented by one space).
intro=" tarvlib gives a program the line input, formatted output and formatted
 input of ANSI C's fgets, fprintf and fscanf over character streams that
 the program implements itself: every character goes out through a
 put-character callback and comes in through a get-character callback, with
 an unget-character callback to hand one character back. It never touches a
 file, allocates no memory and keeps no state between calls."

control_fields() {  # PACKAGE: Section, Multi-Arch, Depends beyond the libraries, Description
    case $1 in
    libtarvlib1)
        echo "Section: libs"
        echo "Multi-Arch: same"
        echo "Description: ANSI fgets, fprintf and fscanf over host character callbacks"
        printf '%s\n .\n This package holds the shared library.\n' "$intro" ;;
    libtarvlib-dev)
        echo "Section: libdevel"
        echo "Multi-Arch: same"
        echo "Depends: libtarvlib1 (= $version)"
        echo "Description: ANSI fgets, fprintf and fscanf over host callbacks (development)"
        printf '%s\n .\n %s\n %s\n %s\n' "$intro" \
            "This package holds the C header tarvlib.h, the C++20 header tarvlib.hpp," \
            "the CMake package (find_package(tarvlib)), the pkg-config file" \
            "tarvlib.pc and the manual pages of the three functions." ;;
    tarvlib-tools)
        echo "Section: devel"
        echo "Multi-Arch: foreign"
        echo "Description: tarv, a command-line tool to try the tarvlib library"
        printf '%s\n .\n %s\n %s\n %s\n' "$intro" \
            "This package holds tarv, which runs the library's line reader," \
            "formatted writer and formatted reader from the shell, over standard" \
            "input and standard output." ;;
    *) fail "unknown package $1" ;;
    esac
}

# dpkg-shlibdeps' Depends for the ELF files of a staging tree, for the
# package's architecture (an i386 build on an amd64 machine takes the i386
# C library's dependency, not the 32-bit compatibility library's).
elf_depends() {  # STAGE
    local stage=$1 files=() file
    while IFS= read -r -d '' file; do
        [[ $(head -c 4 "$file" | od -An -c | tr -d ' ') == 177ELF ]] && files+=("${file#"$stage"/}")
    done < <(find "$stage" -type f -print0)
    ((${#files[@]})) || return 0
    mkdir -p "$stage/debian"
    : >"$stage/debian/control"
    (cd "$stage" && DEB_HOST_ARCH=$arch dpkg-shlibdeps -O "${files[@]}" 2>"$stage/../shlibdeps.log") |
        sed -n 's/^shlibs:Depends=//p' || { cat "$stage/../shlibdeps.log" >&2; fail "dpkg-shlibdeps failed"; }
    rm -rf "${stage:?}/debian"
}

mkdir -p "$out/debian"
for package in "$@"; do
    stage=$out/debian/$package
    rm -rf "$stage" "$out/${package}_${version}_${arch}.deb"
    DESTDIR=$stage cmake --install "$build" --component "$package" --prefix /usr --strip \
        >"$out/debian/$package.install.log" || { cat "$out/debian/$package.install.log" >&2; fail "installing $package"; }
    # Debian's packages name their copyright and changelog once per package.
    docs=$stage/usr/share/doc/$package
    mkdir -p "$docs" "$stage/DEBIAN"
    install -m 0644 "$here/copyright" "$docs/copyright"
    gzip -9n <"$here/changelog" >"$docs/changelog.gz"
    chmod 0644 "$docs/changelog.gz"
    if [[ $package == libtarvlib1 ]]; then
        # ldconfig runs once through dpkg's trigger after any number of
        # libraries were installed or removed, rather than from scripts.
        install -m 0644 "$here/triggers" "$stage/DEBIAN/triggers"
        echo "libtarvlib ${version%%.*} libtarvlib1 (>= $version)" >"$stage/DEBIAN/shlibs"
        chmod 0644 "$stage/DEBIAN/shlibs"
    fi
    depends=$(elf_depends "$stage")
    fields=$(control_fields "$package")
    if [[ -n $depends ]]; then
        if grep -q '^Depends: ' <<<"$fields"; then
            fields=$(sed "s/^Depends: .*/&, $depends/" <<<"$fields")
        else
            fields=$(printf 'Depends: %s\n%s' "$depends" "$fields")
        fi
    fi
    size=$(du -sk --apparent-size --exclude=DEBIAN "$stage" | cut -f1)
    {
        echo "Package: $package"
        echo "Source: tarvlib"
        echo "Version: $version"
        echo "Architecture: $arch"
        echo "Maintainer: $maintainer"
        echo "Installed-Size: $size"
        echo "Priority: optional"
        echo "$fields"
    } >"$stage/DEBIAN/control"
    (cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
    chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
    find "$stage" -type d -exec chmod 0755 {} +
    dpkg-deb --root-owner-group -Zxz --build "$stage" "$out/${package}_${version}_${arch}.deb" >/dev/null ||
        fail "dpkg-deb could not build $package"
    echo "made ${package}_${version}_${arch}.deb"
done
