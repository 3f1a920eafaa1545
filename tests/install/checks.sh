# Checks shared by the install and the package tests, sourced by both. They
# run under pipefail, so no pipe here stops reading before its writer is done
# (a grep -q fed by a pipe could fail the test with SIGPIPE): texts are taken
# into variables first.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The manual page as man shows it; any warning of the formatter fails.
render_page() {
  local page=$1 err
  err=$(mktemp)
  # Not a terminal: man gives plain text, without overstrikes.
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$err" ||
    { rm -f "$err"; fail "man -l $page failed"; }
  if [ -s "$err" ]; then
    cat "$err" >&2
    rm -f "$err"
    fail "man -l $page warns"
  fi
  rm -f "$err"
}

# PREFIX holds bin/misthos (which answers --version with VERSION), the
# manual page with every section, and the README.
check_installed_tree() {
  local prefix=$1 version=$2 page
  [ -x "$prefix/bin/misthos" ] || fail "no executable $prefix/bin/misthos"
  page=$prefix/share/man/man1/misthos.1.gz
  [ -f "$page" ] || fail "no manual page $page"
  [ -f "$prefix/share/doc/misthos/README.md" ] || fail "no README in $prefix/share/doc/misthos"
  cmp -s "$prefix/share/doc/misthos/README.md" "$(dirname "${BASH_SOURCE[0]}")/../../README.md" ||
    fail "the installed README differs from the source tree's"

  local answer
  answer=$(cd / && "$prefix/bin/misthos" --version) || fail "the installed misthos --version failed"
  [ "$answer" = "misthos $version" ] || fail "misthos --version printed '$answer', not 'misthos $version'"

  local roff
  roff=$(zcat "$page") || fail "$page is not gzip"
  grep -q "^\.TH MISTHOS 1 .*\"misthos $version\"" <<<"$roff" ||
    fail "the manual page's .TH line does not carry version $version"
  local text section
  text=$(render_page "$page")
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYWORDS COMMANDS FILES "EXIT STATUS" ENVIRONMENT EXAMPLES; do
    grep -qx "$section" <<<"$text" || fail "the manual page has no section $section"
  done
  for name in MISTHOS_TODAY misthos.toml sxoleia.dat NOALLINCYEAR 255 159; do
    grep -qF "$name" <<<"$text" || fail "the manual page does not mention $name"
  done
}
