# The tmux side of the tests that drive the real curses program: a detached
# tmux server per session of 80 x 25, the screen read back with
# capture-pane, keys sent with send-keys, everything killed at the end.
# Sourced by a test script after `set -euo pipefail`; the script sets
# `binary` (the misthos executable) first. The library makes `work` (a
# scratch directory, removed at the end) and keeps the current session in
# `name` and its directory in `run`.

work=$(mktemp -d)
tmux_servers=()
name=""
run=""

tmux_cleanup() {
    for s in "${tmux_servers[@]}"; do tmux -L "$s" kill-server 2>/dev/null || true; done
    rm -rf "$work"
}
trap tmux_cleanup EXIT

pane() { tmux -L "$name" capture-pane -p -t "$name"; }
keys() { tmux -L "$name" send-keys -t "$name" "$@"; }

# Ends the test with the message, the screen and the program's stderr.
fail() {
    echo "FAIL ($name): $1" >&2
    echo "---- screen:" >&2
    pane >&2 || true
    if [ -s "$run/stderr" ]; then
        echo "---- stderr:" >&2
        cat "$run/stderr" >&2
    fi
    exit 1
}

# Runs the command (up to 10 s) until it succeeds; false when it never does.
wait_until() {
    for _ in $(seq 1 200); do
        if "$@"; then return 0; fi
        sleep 0.05
    done
    return 1
}

screen_shows() { pane | grep -qF -- "$1"; }

# Waits (up to 10 s) until the screen shows the text.
wait_for() { wait_until screen_shows "$1" || fail "did not see: $1"; }

# start_session SESSION ROOT [AFTER]: the program on start directory ROOT in
# a new tmux server; its stderr goes to $run/stderr and its exit code to
# $run/exit, then the shell lines AFTER run (the session's directory is
# $run_dir there) and the pane stays open a while.
start_session() {
    name="misthos-test-$$-$1"
    tmux_servers+=("$name")
    run="$work/$1"
    mkdir -p "$run"
    cat > "$run/run.sh" <<SCRIPT
#!/bin/sh
run_dir="$run"
env LANG=C.UTF-8 "$binary" --root "$2" 2>"$run/stderr"
echo \$? > "$run/exit"
${3:-}
sleep 60
SCRIPT
    chmod +x "$run/run.sh"
    tmux -L "$name" -f /dev/null new-session -d -s "$name" -x 80 -y 25 "$run/run.sh"
    tmux -L "$name" set -sg escape-time 10 >/dev/null
}
