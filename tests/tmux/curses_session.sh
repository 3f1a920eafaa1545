#!/usr/bin/env bash
# Drives the real curses program inside a detached tmux session of 80 x 25:
# start, open a pull-down, end with " Τέλος ", then checks the exit code and
# that the terminal was given back (canonical mode and echo on again, the
# menu screen gone).
# Usage: curses_session.sh /path/to/misthos
set -euo pipefail
binary=$(realpath "$1")
name="misthos-test-$$-$RANDOM"
work=$(mktemp -d)
cleanup() {
    tmux -L "$name" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A start directory with one (empty) service.
mkdir -p "$work/root/anapl"
head -c 166 /dev/zero > "$work/root/anapl/sxoleia.dat"

cat > "$work/run.sh" <<SCRIPT
#!/bin/sh
env LANG=C.UTF-8 "$binary" --root "$work/root" 2>"$work/stderr"
echo \$? > "$work/exit"
stty -a > "$work/stty"
echo "shell is back"
sleep 60
SCRIPT
chmod +x "$work/run.sh"

tmux -L "$name" -f /dev/null new-session -d -s "$name" -x 80 -y 25 "$work/run.sh"
tmux -L "$name" set -sg escape-time 10 >/dev/null

pane() { tmux -L "$name" capture-pane -p -t "$name"; }
fail() {
    echo "FAIL: $1" >&2
    echo "---- screen:" >&2
    pane >&2 || true
    [ -f "$work/stderr" ] && { echo "---- stderr:" >&2; cat "$work/stderr" >&2; }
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

wait_for "Μ Ι Σ Θ Ο Δ Ο Σ Ι Α"
wait_for "ver. "
# Entry 5 of the payroll bar, its pull-down, the second item " Τέλος ".
tmux -L "$name" send-keys -t "$name" End Enter
wait_for "Μητρώο"
tmux -L "$name" send-keys -t "$name" Down Enter

for _ in $(seq 1 200); do
    [ -s "$work/exit" ] && [ -s "$work/stty" ] && break
    sleep 0.05
done
[ -s "$work/exit" ] || fail "the program did not end"
code=$(cat "$work/exit")
[ "$code" = "0" ] || fail "exit code $code, expected 0"
wait_for "shell is back"
# The tty is back in its ordinary mode.
grep -qE '(^| )icanon( |$)' "$work/stty" || fail "canonical mode not restored: $(cat "$work/stty")"
grep -qE '(^| )echo( |$)' "$work/stty" || fail "echo not restored: $(cat "$work/stty")"
# The menu screen is gone (the terminal's own screen came back).
if pane | grep -qF "Μ Ι Σ Θ Ο Δ Ο Σ Ι Α"; then fail "the program's screen is still shown"; fi
[ ! -s "$work/stderr" ] || fail "unexpected output on stderr: $(cat "$work/stderr")"
echo "ok: curses session ended with 0 and the terminal restored"
