#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses what was installed: the
# program answers --version and draws a PDF (and says so plainly when its
# module is missing), the manual page renders without a warning and has its
# sections, the README is there, and every command that --help lists has its
# place in the page.
#   install_test.sh BUILD_DIR PROJECT_VERSION [CMAKE]
set -euo pipefail
build=$1 version=$2 cmake=${3:-cmake}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=checks.sh
. "$here/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }

check_installed_tree "$prefix" "$version" "$work"

# Without its module the program still starts, and a PDF ends with the
# module's name and why, writing nothing. The module is never taken from the
# current folder or the library path, even when one is there.
module=$prefix/lib/misthos/misthos-pdf.so
mkdir "$work/elsewhere"
mv "$module" "$work/elsewhere/"
"$prefix/bin/misthos" --version >/dev/null || fail "misthos --version needs the PDF module"
status=0
answer=$(cd "$work/elsewhere" && LD_LIBRARY_PATH=$work/elsewhere \
  "$prefix/bin/misthos" pdf "$work/printout.prn" --out "$work/none.pdf" 2>&1) || status=$?
[ "$status" = 2 ] || fail "without its module misthos pdf ended with $status: $answer"
[[ $answer == *"(PDF module $module cannot be loaded: "*"cannot open shared object file"* ]] ||
  fail "without its module misthos pdf said: $answer"
[ ! -e "$work/none.pdf" ] || fail "a PDF was written without the module"
mv "$work/elsewhere/misthos-pdf.so" "$module"

# Every command of the help's command list has its own entry in the page.
render_page "$prefix/share/man/man1/misthos.1.gz" >"$work/page.txt"
commands=$("$prefix/bin/misthos" --help | sed -n '/^Commands:/,/^$/p' | awk 'NF > 1 {print $1}')
[ -n "$commands" ] || fail "misthos --help lists no commands"
for command in $commands; do
  grep -q "^       misthos $command " "$work/page.txt" || fail "the manual page has no entry for misthos $command"
  help=$("$prefix/bin/misthos" "$command" --help) || fail "misthos $command --help failed"
  [[ $help == "usage: misthos $command "* ]] || fail "misthos $command --help does not start with its usage"
done
echo "installed into a prefix: program, PDF module, manual page and README checked ($(echo $commands | wc -w) commands)"
