#!/usr/bin/env bash
# Makes the Debian packages with Debian's own machinery (cmake/debian.cmake
# runs it as the target `deb`):
#   build_debs.sh SOURCE BUILD OUT VERSION ARCH
# dpkg-buildpackage -b builds the source tree's debian/ (debhelper, with
# dpkg-buildflags' hardening flags, the symbols file and the -dbgsym
# packages) for the Debian architecture ARCH, cross-building when it is not
# the machine's own. It writes into the tree it builds and beside it, so it
# builds a copy of SOURCE under OUT, leaving out BUILD and other build
# trees. The packages, the -dbgsym ones too, land in OUT as
# NAME_VERSION_ARCH.deb.
set -euo pipefail
source=$1 build=$2 out=$3 version=$4 arch=$5

fail() { echo "build_debs: $*" >&2; exit 1; }
for tool in dpkg-buildpackage dh; do
    command -v $tool >/dev/null || fail "$tool is not installed (scripts/setup.sh test installs dpkg-dev and debhelper)"
done

# The packages are named after debian/changelog's version, the files after
# the project's: the two must be one.
changelog_version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
[[ $changelog_version == "$version" ]] ||
    fail "debian/changelog is at $changelog_version but the project at $version: add a changelog entry"

work=$out/debian-build
tree=$work/tarvlib-$version
rm -rf "$work"
mkdir -p "$tree"
excludes=(--exclude-vcs --exclude=./build)
case $build/ in
"$source"/*) excludes+=("--exclude=./${build#"$source"/}") ;;
esac
tar -C "$source" "${excludes[@]}" -cf - . | tar -C "$tree" -xf -

# Two compiler processes unless the caller asks otherwise: the package
# build shares the machine with the test runs that start it.
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=2}
options=(-b -us -uc --no-pre-clean)
if [[ $arch != "$(dpkg --print-architecture)" ]]; then
    # A cross build, the way Debian's tools expect one to be asked for.
    options+=(-a "$arch" -Pcross,nocheck)
    DEB_BUILD_OPTIONS+=" nocheck"
fi
(cd "$tree" && dpkg-buildpackage "${options[@]}") >"$work/build.log" 2>&1 ||
    { tail -60 "$work/build.log" >&2; fail "dpkg-buildpackage failed (the whole log: $work/build.log)"; }

shopt -s nullglob
made=("$work"/*_"${version}"_"$arch".deb)
((${#made[@]})) || fail "dpkg-buildpackage made no packages"
for file in "${made[@]}"; do
    mv -f "$file" "$out/"
    echo "made $(basename "$file")"
done
