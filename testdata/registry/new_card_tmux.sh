#!/usr/bin/env bash
# Types a new employee card with Greek letters into the real curses program
# inside a detached tmux session of 80 x 25, ends the program with " Τέλος ",
# and checks the stored card with `misthos dump cards`.
# Usage: new_card_tmux.sh /path/to/misthos
set -euo pipefail
binary=$(realpath "$1")
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/tmux/lib.sh"

"$binary" demo "$work/root" >/dev/null
before=$("$binary" dump cards --root "$work/root" --service 1 | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["cards"]))')

start_session forms "$work/root"
wait_for "ver. "

# Payroll entry 1: the service first, then " Νέα εγγραφή".
keys Left Enter
wait_for "Δώσε τον α/α της υπηρεσίας"
keys 1 Enter
wait_for "Σειρά κατάστασης"
keys Up Enter
wait_for "Ονομα Πατέρα"
keys -l 'Παπαδόπουλος'
keys Enter
keys -l 'Γιώργος'
keys Enter
keys -l 'Νικ'
keys Enter
wait_for "ΓΙΩΡΓΟΣ"
keys End
# Without a grade the card is not saved: the status line says so and the
# cursor goes to "Βαθμός".
wait_for "Βαθμός: δεν δόθηκε"
keys -l 'Β'
keys Enter End
# The next new card opens with the following number; Esc leaves it unsaved.
wait_for "α/α   $((before + 2))"
keys Escape
wait_for "Αλλαγή υπηρεσίας"
keys Escape
wait_for "Αρχείο          Μισθοδοτικές"
keys End Enter
wait_for "Μητρώο"
keys Down Enter
wait_until test -s "$run/exit" || true
[ "$(cat "$run/exit" 2>/dev/null)" = "0" ] || fail "exit code $(cat "$run/exit" 2>/dev/null)"

"$binary" dump cards --root "$work/root" --service 1 > "$work/cards.json"
python3 - "$work/cards.json" "$before" <<'PY'
import json, sys
cards = json.load(open(sys.argv[1]))["cards"]
before = int(sys.argv[2])
assert len(cards) == before + 1, f"{len(cards)} cards, expected {before + 1}"
c = cards[-1]
assert c["surname"] == "ΠΑΠΑΔΟΠΟΥΛΟΣ".ljust(20), repr(c["surname"])
assert c["firstName"] == "ΓΙΩΡΓΟΣ".ljust(14), repr(c["firstName"])
assert c["fatherName"] == "ΝΙΚ".ljust(6), repr(c["fatherName"])
assert c["amtNumber"] == before + 1, c["amtNumber"]
assert c["grade"] == "Β", repr(c["grade"])
orders = sorted(x["statementOrder"] for x in cards if x["statementOrder"])
assert orders == list(range(1, len(orders) + 1)), orders
PY
echo "ok: a Greek card typed on the real terminal was stored"
