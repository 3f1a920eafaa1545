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
work=$(mktemp -d)
servers=()
cleanup() {
    for s in "${servers[@]}"; do tmux -L "$s" kill-server 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# A start directory with one (empty) service.
mkdir -p "$work/root/anapl"
head -c 166 /dev/zero > "$work/root/anapl/sxoleia.dat"

name=""
run=""
pane() { tmux -L "$name" capture-pane -p -t "$name"; }
fail() {
    echo "FAIL ($name): $1" >&2
    echo "---- screen:" >&2
    pane >&2 || true
    [ -f "$run/stderr" ] && { echo "---- stderr:" >&2; cat "$run/stderr" >&2; }
    exit 1
}
# Waits (up to 10 s) until the screen shows the text.
wait_for() {
    for _ in $(seq 1 200); do
        if pane | grep -qF -- "$1"; then return 0; fi
        sleep 0.05
    done
    fail "did not see: $1"
}
keys() { tmux -L "$name" send-keys -t "$name" "$@"; }

# Starts the program in a new tmux server; the pane keeps a shell after it.
start_program() {
    name="misthos-test-$$-$1"
    servers+=("$name")
    run="$work/$1"
    mkdir -p "$run"
    cat > "$run/run.sh" <<SCRIPT
#!/bin/sh
env LANG=C.UTF-8 "$binary" --root "$work/root" 2>"$run/stderr"
echo \$? > "$run/exit"
stty -a > "$run/stty"
echo "shell is back"
sleep 60
SCRIPT
    chmod +x "$run/run.sh"
    tmux -L "$name" -f /dev/null new-session -d -s "$name" -x 80 -y 25 "$run/run.sh"
    tmux -L "$name" set -sg escape-time 10 >/dev/null
    wait_for "Μ Ι Σ Θ Ο Δ Ο Σ Ι Α"
    wait_for "ver. "
}

# Waits for the end and checks the exit code and the restored terminal.
expect_ending() {
    for _ in $(seq 1 200); do
        [ -s "$run/exit" ] && [ -s "$run/stty" ] && break
        sleep 0.05
    done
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
