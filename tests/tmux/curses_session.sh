#!/usr/bin/env bash
# Drives the real curses program inside detached tmux sessions of 80 x 25:
#  1. start, open the end-of-work pull-down, end with " Τέλος ": exit code 0;
#  2. start, open a pull-down, Ctrl+C: exit code 255 and "Λάθος" on stderr.
# Each time the terminal must be given back: canonical mode and echo on
# again, the program's bar gone, and its closing message left above the
# shell prompt.
# Usage: curses_session.sh /path/to/misthos
set -euo pipefail
binary=$(realpath "$1")
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# A start directory with one (empty) service.
mkdir -p "$work/root/anapl"
head -c 166 /dev/zero > "$work/root/anapl/sxoleia.dat"

# Starts the program in a new tmux server; the pane keeps a shell after it.
start_program() {
    start_session "$1" "$work/root" 'stty -a > "$run_dir/stty"; echo "shell is back"'
    wait_for "Μ Ι Σ Θ Ο Δ Ο Σ Ι Α"
    wait_for "ver. "
}

# Waits for the end and checks the exit code and the restored terminal.
expect_ending() {
    wait_until test -s "$run/exit" -a -s "$run/stty" || true
    [ -s "$run/exit" ] || fail "the program did not end"
    local code
    code=$(cat "$run/exit")
    [ "$code" = "$1" ] || fail "exit code $code, expected $1"
    wait_for "shell is back"
    grep -qE '(^| )icanon( |$)' "$run/stty" || fail "canonical mode not restored: $(cat "$run/stty")"
    grep -qE '(^| )echo( |$)' "$run/stty" || fail "echo not restored: $(cat "$run/stty")"
    if pane | grep -qF "Μ Ι Σ Θ Ο Δ Ο Σ Ι Α"; then fail "the program's screen is still shown"; fi
}

# 1. The normal end: entry 5 of the payroll bar, its second item " Τέλος ".
start_program normal
keys End Enter
wait_for "Μητρώο"
keys Down Enter
expect_ending 0
wait_for "║ Ευχαριστούμε για τη συνεργασία ║"
[ ! -s "$run/stderr" ] || fail "unexpected output on stderr: $(cat "$run/stderr")"

# 2. Ctrl+C inside a pull-down ends as Ctrl+Break.
start_program break
keys Right Enter
wait_for "Αρχείο Καταστάσεων"
keys C-c
expect_ending 255
wait_for "║ Λάθος ║"
grep -qF "Λάθος" "$run/stderr" || fail "no message on stderr"

echo "ok: curses sessions ended (0, 255) and the terminal was restored"
