#!/usr/bin/env bash
# Builds the Debian package of a build with CPack into a temporary folder,
# unpacks it with dpkg-deb -x and checks what dpkg -i would install: the
# program, its PDF module, the manual page and the README, nothing else, and
# a Depends field (from dpkg-shlibdeps) that names the package of every
# library the program and the module link.
#   package_test.sh BUILD_DIR PROJECT_VERSION [CPACK]
set -euo pipefail
build=$1 version=$2 cpack=${3:-cpack}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=checks.sh
. "$here/checks.sh"
for tool in "$cpack" dpkg-deb dpkg-shlibdeps man file; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && "$cpack" -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb=$work/out/misthos_${version}_$arch.deb
[ -f "$deb" ] || { ls "$work/out" >&2; fail "no package misthos_${version}_$arch.deb"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = misthos ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"

dpkg-deb -x "$deb" "$work/root"
check_installed_tree "$work/root/usr" "$version" "$work"
binaries=("$work/root/usr/bin/misthos" "$work/root/usr/lib/misthos/misthos-pdf.so")
for binary in "${binaries[@]}"; do
  kind=$(file "$binary")
  [[ $kind == *", stripped"* ]] || fail "the packaged $(basename "$binary") is not stripped: $kind"
done

# Only the four files, under /usr.
files=$(cd "$work/root" && find . -type f | sort)
expected=$(printf '%s\n' ./usr/bin/misthos ./usr/lib/misthos/misthos-pdf.so ./usr/share/doc/misthos/README.md \
  ./usr/share/man/man1/misthos.1.gz)
[ "$files" = "$expected" ] || fail "the package holds $(echo $files), not $(echo $expected)"

# Depends names the terminal and the PDF libraries, and the package of every
# library the program and the module need.
depends=$(field Depends)
echo "Depends: $depends"
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g')
for package in libncursesw6 libtinfo6 libc6 libstdc++6 libcairo2 libpangocairo-1.0-0 fonts-dejavu-core; do
  grep -qx "$package" <<<"$names" || fail "Depends does not name $package"
done
# (Pipes here read their input whole: with pipefail an early exit would fail.)
owner_of() { dpkg -S "$1" 2>/dev/null | awk -F: 'NR == 1 {print $1}'; }
# The libraries each binary names itself (NEEDED); those they pull in are their packages' own dependencies.
for binary in "${binaries[@]}"; do
  needed=$(objdump -p "$binary" | awk '$1 == "NEEDED" {print $2}') || fail "objdump failed"
  libraries=$(ldd "$binary" | awk '$2 == "=>" {print $1, $3}' | grep -F -w -f <(echo "$needed")) ||
    fail "ldd failed"
  [ "$(wc -l <<<"$libraries")" -ge 4 ] || fail "ldd found only: $libraries"
  while read -r soname path; do
    # dpkg knows a library by the path its package installed, before or after the /usr merge.
    owner=$(owner_of "$path") || owner=$(owner_of "$(readlink -f "$path")") || owner=""
    [ -n "$owner" ] || fail "no package owns $path ($soname)"
    grep -qx "$owner" <<<"$names" || fail "$soname comes from $owner, which Depends does not name"
  done <<<"$libraries"
done
# The program itself loads no PDF library, not even through another: they are the module's.
loaded=$(ldd "$work/root/usr/bin/misthos") || fail "ldd failed"
if grep -E 'cairo|pango|glib|gobject' <<<"$loaded"; then fail "the program links the PDF libraries"; fi
echo "package $(basename "$deb") checked"
