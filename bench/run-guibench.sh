#!/usr/bin/env bash
# Measures the program against plain Qt (the floor) under a private Xvfb and writes
# bench/RESULTS.md: one wall-clock run of alternated rounds, one callgrind run, and ten
# showings of the Messages window for memory growth and the shared objects loaded.
#   bench/run-guibench.sh [ROUNDS]   (default 40; needs valgrind for the callgrind part)
#   bench/run-guibench.sh --report   (writes the file again from the last run's raw output)
# Builds the program in build-bench and the reference programs in build-anchors, and keeps
# the raw output in build-bench/guibench. Notes below the line "<!-- notes -->" in
# bench/RESULTS.md are kept.
set -eu
cd "$(dirname "$0")/.."
report_only=0
[ "${1:-}" = "--report" ] && { report_only=1; shift; }
rounds=${1:-40}
anchors=${ZEMLO_ANCHORS:-../shared/bench/anchors}
guibench=${ZEMLO_GUIBENCH:-../shared/bench/guibench}
main="Zemlo by Kestrin"
dialog="Zemlo by Kestrin - Messages"

out=build-bench/guibench
wall=("$guibench" -n "$rounds" -t "$main" -d "$dialog"
      -c build-anchors/anchor-qt -c build-bench/zemlo -l qt-floor -l program)
cg=("$guibench" --callgrind -t "$main" -d "$dialog"
    -c build-anchors/anchor-qt -c build-bench/zemlo -l qt-floor -l program)
if [ $report_only = 0 ]; then
    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build-bench --target zemlo >/dev/null
    cmake -S "$anchors" -B build-anchors -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build-anchors --target anchor-qt >/dev/null
    mkdir -p "$out"
    "${wall[@]}" > "$out/wall.txt"
    "${cg[@]}" > "$out/cg.txt"
    for c in build-anchors/anchor-qt build-bench/zemlo; do
        bench/showings.py -t "$main" -d "$dialog" -n 10 -- "$c" > "$out/$(basename "$c").json"
    done
    printf '%s\n' "$(printf '%q ' "${wall[@]}")" "$(printf '%q ' "${cg[@]}")" \
        "$(date -u '+%Y-%m-%d %H:%M UTC')" > "$out/commands.txt"
fi

notes=""
[ -f bench/RESULTS.md ] && notes=$(sed -n '/^<!-- notes -->$/,$p' bench/RESULTS.md)
{
/usr/bin/python3 - "$out" <<'PY'
import json, re, sys
out = sys.argv[1]
wall_cmd, cg_cmd, date = open(out + "/commands.txt").read().splitlines()[:3]

def rows(path):
    found = {}
    for line in open(path):
        m = re.match(r"(\S+)\s+(\S.*?)\s*\|\s*(\S+) \[[^]]*\] n=\d+\s*\|\s*(\S+) \[[^]]*\] n=\d+\s*\|\s*(\S+)(?: ci (\S+))?", line)
        if m:
            found[m.group(1)] = dict(unit=m.group(2), floor=float(m.group(3)), prog=float(m.group(4)),
                                     ratio=float(m.group(5)), ci=m.group(6) or "")
    return found

w, c = rows(out + "/wall.txt"), rows(out + "/cg.txt")
floor = json.load(open(out + "/anchor-qt.json"))
prog = json.load(open(out + "/zemlo.json"))

def verdict(ok):
    return "met" if ok else "**not met**"

def ratio_row(label, src, key, target, stretch=None):
    r = src[key]
    ok = r["ratio"] <= target
    extra = "" if stretch is None else (", stretch %s" % ("met" if r["ratio"] <= stretch else "not met"))
    return "| %s | %s | %g | %g | %.2f (ci %s) | <= %.2f | %s%s |" % (
        label, r["unit"], r["floor"], r["prog"], r["ratio"], r["ci"] or "-", target, verdict(ok), extra)

lines = ["# Program against the plain-Qt floor", "",
         "Made by `bench/run-guibench.sh` on %s. Ratios are medians of per-round ratios "
         "program/floor from one invocation; instruction counts are callgrind medians." % date, "",
         "Wall clock, rounds alternated floor/program:",
         "", "    " + wall_cmd, "", "Instructions:", "", "    " + cg_cmd, "",
         "Memory growth and shared objects: `bench/showings.py -n 10` on each command.", "",
         "| figure | unit | floor | program | ratio | target | |", "|---|---|---|---|---|---|---|",
         ratio_row("start-up to first paint (wall)", w, "start.paint", 1.00, 0.90),
         ratio_row("instructions exec to first paint", c, "Ir.startup", 1.00, 0.95),
         ratio_row("Messages first open to paint (wall)", w, "open.paint", 1.00, 0.80),
         ratio_row("Messages first open (instructions)", c, "Ir.open", 1.00, 0.80),
         ratio_row("Messages reopen to paint (wall)", w, "reopen.paint", 1.00, 0.90),
         ratio_row("Messages reopen (instructions)", c, "Ir.reopen", 1.00, 0.90),
         ratio_row("exit after close (wall)", w, "exit.gone", 1.20)]
r = w["rss.start"]
lines.append("| RSS after start | MiB | %g | %g | %+.1f MiB | <= floor + 2 MiB | %s |" % (
    r["floor"], r["prog"], r["prog"] - r["floor"], verdict(r["prog"] <= r["floor"] + 2)))
grow_f = floor["rss_mib"][-1] - floor["rss_mib"][1]
grow_p = prog["rss_mib"][-1] - prog["rss_mib"][1]
lines.append("| RSS growth from the 2nd to the 10th showing | MiB | %+.2f | %+.2f | - | none beyond the floor's heap noise (0.1 MiB) | %s |" % (
    grow_f, grow_p, verdict(grow_p <= grow_f + 0.1)))
for key, label in (("idle.wakeups", "idle 5 s: wakeups"), ("idle.repaints", "idle 5 s: repaints"),
                   ("idle.cpu_ms", "idle 5 s: CPU")):
    r = w[key]
    # CPU time is never exactly equal: it counts as the floor's while the interval of the
    # ratio reaches down to 1.
    ok = r["prog"] <= r["floor"] if key != "idle.cpu_ms" else float(r["ci"].split("..")[0]) <= 1.0
    lines.append("| %s | %s | %g | %g | %.2f (ci %s) | the floor's caret blink only | %s |" % (
        label, r["unit"], r["floor"], r["prog"], r["ratio"], r["ci"] or "-", verdict(ok)))
extra = sorted(set(prog["objects"]) - set(floor["objects"]))
lines.append("| shared objects and plugins loaded | count | %d | %d | - | none beyond the floor's | %s |" % (
    len(floor["objects"]), len(prog["objects"]), verdict(not extra)))
lines += ["", "RSS after each of ten closings of the Messages window (MiB):", "",
          "- floor: " + " ".join("%.2f" % x for x in floor["rss_mib"]),
          "- program: " + " ".join("%.2f" % x for x in prog["rss_mib"]), ""]
if extra:
    lines += ["Shared objects only the program loads:", ""] + ["- `%s`" % e for e in extra] + [""]
lines += ["Full output of the wall-clock run:", "", "```"] + open(out + "/wall.txt").read().rstrip().splitlines() + ["```", "",
          "Full output of the callgrind run:", "", "```"] + open(out + "/cg.txt").read().rstrip().splitlines() + ["```", ""]
print("\n".join(lines))
PY
[ -z "$notes" ] || printf '%s\n' "$notes"
} > bench/RESULTS.md.new
mv bench/RESULTS.md.new bench/RESULTS.md
echo "wrote bench/RESULTS.md"
