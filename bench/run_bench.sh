#!/usr/bin/env bash
# A regular monthly run over a service of 10,000 cards: print file, bank
# deposit list, XML submission and a registry write for every employee,
# timed beside copying the same bytes (the payroll and registry files read,
# the outputs written). Then the PDF of its print file (`misthos pdf`): the
# time, and the peak memory beside that of the PDF of its first tenth.
#
#   bench/run_bench.sh [path/to/misthos] [cards]
set -euo pipefail
cd "$(dirname "$0")/.."
MISTHOS=${1:-build/misthos}
CARDS=${2:-10000}
WORK=$(mktemp -d)
[ -n "${KEEP_BENCH:-}" ] || trap 'rm -rf "$WORK"' EXIT
export MISTHOS_TODAY=2024-05-10
RUN_ARGS=(--service 1 --kind regular --month 5 --year 2024)

"$MISTHOS" demo "$WORK/inst" >/dev/null
DATA="$WORK/inst/anapl"
BASE=$("$MISTHOS" dump services --root "$WORK/inst" | python3 -c 'import json,sys; print(json.load(sys.stdin)["services"][0]["fileName"].strip()[:8])')

# The demo cards that a statement prints without stopping: positive gross,
# no negative amount.
GOOD=()
COUNT=$(python3 -c "import os; print(os.path.getsize('$DATA/$BASE.eap') // 400)")
for ((card = 1; card <= COUNT; card++)); do
    if "$MISTHOS" compute --root "$WORK/inst" "${RUN_ARGS[@]}" --card "$card" 2>/dev/null |
        python3 -c 'import json,sys; it=json.load(sys.stdin)["items"]; sys.exit(0 if it[15] > 0 and min(it) >= 0 else 1)'; then
        GOOD+=("$card")
    fi
done

# The service grown to $CARDS cards: the good cards repeated, each with its
# own statement order (the first two bytes of a card), and an empty registry.
python3 - "$DATA/$BASE.eap" "$DATA/MHTR/$BASE.mtr" "$CARDS" "${GOOD[@]}" <<'EOF'
import struct, sys
payroll, registry, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
good = [int(c) for c in sys.argv[4:]]
data = open(payroll, "rb").read()
cards = [data[(c - 1) * 400:c * 400] for c in good]
with open(payroll, "wb") as out:
    for i in range(count):
        card = cards[i % len(cards)]
        out.write(struct.pack("<H", i + 1) + card[2:])
with open(registry, "wb") as out:
    out.write(bytes(5875 * count))
EOF

now() { date +%s.%N; }
START=$(now)
# The run with its peak memory (the largest resident size of the child).
PEAK_KB=$(python3 - "$MISTHOS" "$WORK/inst" "$WORK/summary.json" "${RUN_ARGS[@]}" <<'EOF'
import resource, subprocess, sys
misthos, root, summary, args = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
with open(summary, "w") as out:
    subprocess.run([misthos, "run", "--root", root, *args, "--record"], stdout=out, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
EOF
)
END=$(now)
RUN_SECONDS=$(python3 -c "print(f'{$END - $START:.3f}')")

mkdir -p "$WORK/copy"
START=$(now)
cp "$DATA/$BASE.eap" "$DATA/MHTR/$BASE.mtr" "$DATA/PRINTS/"* "$WORK/inst/xml/"* "$WORK/copy/"
END=$(now)
COPY_SECONDS=$(python3 -c "print(f'{$END - $START:.3f}')")
BYTES=$(du -cb "$WORK/copy" | tail -1 | cut -f1)

# The same copy made durable, as the run makes its files: copied, then synced.
mkdir -p "$WORK/copy2"
START=$(now)
cp "$DATA/$BASE.eap" "$DATA/MHTR/$BASE.mtr" "$DATA/PRINTS/"* "$WORK/inst/xml/"* "$WORK/copy2/"
sync "$WORK/copy2"/*
END=$(now)
SYNCED_SECONDS=$(python3 -c "print(f'{$END - $START:.3f}')")

python3 - "$WORK/summary.json" <<EOF
import json, sys
s = json.load(open(sys.argv[1]))
print(f"cards: $CARDS, employees printed: {s['employees']}, gross total: {s['totals'][15]:.2f}")
EOF
[ -n "${KEEP_BENCH:-}" ] && echo "kept: $WORK"
echo "run: ${RUN_SECONDS} s (peak memory $((PEAK_KB / 1024)) MB)   copy of the same ${BYTES} bytes: ${COPY_SECONDS} s, copied and synced: ${SYNCED_SECONDS} s"
python3 -c "print(f'run / synced copy: {$RUN_SECONDS / $SYNCED_SECONDS:.2f}   run / plain copy: {$RUN_SECONDS / $COPY_SECONDS:.2f}')"

# The PDF of the statement, and of its first tenth (cut after a form feed):
# seconds and peak resident memory of each conversion.
PRINT_FILE="$DATA/PRINTS/$BASE.mis"
python3 - "$PRINT_FILE" "$WORK/tenth.mis" <<'EOF'
import sys
pages = open(sys.argv[1], "rb").read().split(b"\f")
open(sys.argv[2], "wb").write(b"\f".join(pages[: max(1, len(pages) // 10)]) + b"\f")
EOF
pdf_figures() {
    python3 - "$MISTHOS" "$1" "$2" <<'EOF'
import json, resource, subprocess, sys, time
start = time.monotonic()
out = subprocess.run([sys.argv[1], "pdf", sys.argv[2], "--out", sys.argv[3]], check=True, capture_output=True).stdout
seconds = time.monotonic() - start
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print(f"{json.loads(out)['pages']} pages in {seconds:.3f} s, peak memory {peak:.1f} MB")
EOF
}
echo "pdf of the statement ($(du -b "$PRINT_FILE" | cut -f1) bytes): $(pdf_figures "$PRINT_FILE" "$WORK/statement.pdf")"
echo "pdf of its first tenth: $(pdf_figures "$WORK/tenth.mis" "$WORK/tenth.pdf")"
