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

# PREFIX holds bin/misthos (which answers --version with VERSION and draws a
# PDF through lib/misthos/misthos-pdf.so), the manual page with every
# section, and the README. WORK is a scratch folder.
check_installed_tree() {
  local prefix=$1 version=$2 work=$3 page
  [ -x "$prefix/bin/misthos" ] || fail "no executable $prefix/bin/misthos"
  [ -f "$prefix/lib/misthos/misthos-pdf.so" ] || fail "no PDF module $prefix/lib/misthos/misthos-pdf.so"
  page=$prefix/share/man/man1/misthos.1.gz
  [ -f "$page" ] || fail "no manual page $page"
  [ -f "$prefix/share/doc/misthos/README.md" ] || fail "no README in $prefix/share/doc/misthos"
  cmp -s "$prefix/share/doc/misthos/README.md" "$(dirname "${BASH_SOURCE[0]}")/../../README.md" ||
    fail "the installed README differs from the source tree's"

  local answer
  answer=$(cd / && "$prefix/bin/misthos" --version) || fail "the installed misthos --version failed"
  [ "$answer" = "misthos $version" ] || fail "misthos --version printed '$answer', not 'misthos $version'"

  check_installed_pdf "$prefix" "$work"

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

# The installed program draws a two-page PDF from a print file, run from
# elsewhere (its module is found from the program's own place).
check_installed_pdf() {
  local prefix=$1 work=$2 answer text
  printf 'INSTALLED PAYROLL\r\n\fPAGE 2\r\n' >"$work/printout.prn"
  rm -f "$work/printout.pdf"
  answer=$(cd / && "$prefix/bin/misthos" pdf "$work/printout.prn" --out "$work/printout.pdf" 2>&1) ||
    fail "the installed misthos drew no PDF: $answer"
  [ "$answer" = "{\"pdf\":\"$work/printout.pdf\",\"pages\":2,\"printerModel\":\"Epson Mode\"}" ] ||
    fail "misthos pdf printed '$answer'"
  answer=$(pdfinfo "$work/printout.pdf") || fail "pdfinfo cannot read the installed program's PDF"
  grep -qx 'Pages: *2' <<<"$answer" || fail "the installed program's PDF is not of 2 pages: $answer"
  text=$(pdftotext -layout "$work/printout.pdf" -) || fail "pdftotext failed"
  [ "$text" = $'INSTALLED PAYROLL\n\fPAGE 2\n\f' ] || fail "the installed program's PDF reads '$text'"
}
