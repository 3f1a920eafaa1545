#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses what was installed: the
# program answers --version, the manual page renders without a warning and
# has its sections, the README is there, and every command that --help lists
# has its place in the page.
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

check_installed_tree "$prefix" "$version"

# Every command of the help's command list has its own entry in the page.
render_page "$prefix/share/man/man1/misthos.1.gz" >"$work/page.txt"
commands=$("$prefix/bin/misthos" --help | sed -n '/^Commands:/,/^$/p' | awk 'NF > 1 {print $1}')
[ -n "$commands" ] || fail "misthos --help lists no commands"
for command in $commands; do
  grep -q "^       misthos $command " "$work/page.txt" || fail "the manual page has no entry for misthos $command"
  help=$("$prefix/bin/misthos" "$command" --help) || fail "misthos $command --help failed"
  [[ $help == "usage: misthos $command "* ]] || fail "misthos $command --help does not start with its usage"
done
echo "installed into a prefix: program, manual page and README checked ($(echo $commands | wc -w) commands)"
