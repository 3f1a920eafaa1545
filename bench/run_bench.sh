#!/usr/bin/env bash
# A regular monthly run over a service of 10,000 cards: print file, bank
# deposit list, XML submission and a registry write for every employee, all
# durable when it returns, timed together with the next command there
# (`misthos dump services`), beside copying the same bytes (the payroll and registry files read,
# the outputs written). Then the PDF of its print file (`misthos pdf`): the
# time, and the peak memory beside that of the PDF of its first tenth.
#
#   bench/run_bench.sh [path/to/misthos] [cards]     (ROUNDS=n: rounds timed, 7 by default)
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

# May's run of a year whose earlier months were recorded: the year's folder
# of paid cards is there already (the year's first recorded run makes it).
mkdir -p "$DATA/MHTR/2024"

# The run and the copies are timed ROUNDS times each, from the same
# starting files (the run's outputs and registry periods put back between
# rounds); the medians are compared, as one figure on a shared machine can be
# far off either way.
ROUNDS=${ROUNDS:-7}
cp -a "$WORK/inst" "$WORK/pristine"
restore() { rm -rf "$WORK/inst"; cp -a "$WORK/pristine" "$WORK/inst"; sync; }
now() { date +%s.%N; }
seconds() { python3 -c "print(f'{$2 - $1:.4f}')"; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

RUNS=()
for ((round = 1; round <= ROUNDS; round++)); do
    restore
    START=$(now)
    "$MISTHOS" run --root "$WORK/inst" "${RUN_ARGS[@]}" --record >"$WORK/summary.json"
    # The next program there: it has nothing left to complete or sync.
    "$MISTHOS" dump services --root "$WORK/inst" >/dev/null
    END=$(now)
    RUNS+=("$(seconds "$START" "$END")")
done
RUN_SECONDS=$(median "${RUNS[@]}")

# The run's peak memory (the largest resident size of the child), once more.
restore
PEAK_KB=$(python3 - "$MISTHOS" "$WORK/inst" "${RUN_ARGS[@]}" <<'EOF'
import resource, subprocess, sys
misthos, root, args = sys.argv[1], sys.argv[2], sys.argv[3:]
subprocess.run([misthos, "run", "--root", root, *args, "--record"], stdout=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
EOF
)

# The same bytes copied: the payroll file and the registry read, the outputs
# written; then made durable, as the run makes its files: copied, then synced.
# The outputs include the cards the run paid, kept under MHTR\<year>.
SOURCES=("$DATA/$BASE.eap" "$DATA/MHTR/$BASE.mtr" "$DATA/MHTR/"*/* "$DATA/PRINTS/"* "$WORK/inst/xml/"*)
COPIES=()
SYNCED=()
for ((round = 1; round <= ROUNDS; round++)); do
    rm -rf "$WORK/copy" "$WORK/copy2"
    mkdir -p "$WORK/copy" "$WORK/copy2"
    sync
    START=$(now)
    cp "${SOURCES[@]}" "$WORK/copy/"
    END=$(now)
    COPIES+=("$(seconds "$START" "$END")")
    START=$(now)
    cp "${SOURCES[@]}" "$WORK/copy2/"
    sync "$WORK/copy2"/*
    END=$(now)
    SYNCED+=("$(seconds "$START" "$END")")
done
COPY_SECONDS=$(median "${COPIES[@]}")
SYNCED_SECONDS=$(median "${SYNCED[@]}")
BYTES=$(du -cb "$WORK/copy" | tail -1 | cut -f1)

python3 - "$WORK/summary.json" <<EOF
import json, sys
s = json.load(open(sys.argv[1]))
print(f"cards: $CARDS, employees printed: {s['employees']}, gross total: {s['totals'][15]:.2f}")
EOF
[ -n "${KEEP_BENCH:-}" ] && echo "kept: $WORK"
echo "medians of $ROUNDS rounds: run and the next command ${RUN_SECONDS} s (peak memory $((PEAK_KB / 1024)) MB)   copy of the same ${BYTES} bytes: ${COPY_SECONDS} s, copied and synced: ${SYNCED_SECONDS} s"
echo "  runs: ${RUNS[*]}"
echo "  synced copies: ${SYNCED[*]}"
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
