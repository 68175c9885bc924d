#!/usr/bin/env python3
"""Turns the benchmark's JSON output into the ratio table of docs/performance.md
and the chart docs/performance.png (drawn by gnuplot).

Ratio = our median CPU time / the peer's median CPU time, both from the same
run: below 1 we are faster. Usage: report.py RESULTS.json PERFORMANCE.md CHART.png
"""
import json
import os
import subprocess
import sys
import tempfile

PEERS = ["pcre2", "pcre2_jit", "re2", "boost", "std"]
PEER_TITLES = {"pcre2": "PCRE2", "pcre2_jit": "PCRE2-JIT", "re2": "RE2", "boost": "Boost.Regex", "std": "std::regex"}
ROWS = [
    ("System", "VersionToken", "ours", "version token, one-shot whole match of \\d+ (wide)"),
    ("System", "VersionText", "ours", "version text, version pattern compiled per call (wide)"),
    ("System", "QueryLine", "ours", "query line, adapter line pattern compiled per line"),
    ("General", "Literal", "ours", "literal"),
    ("General", "ClassRun", "ours", "class run"),
    ("General", "Alternation", "ours", "alternation of words"),
    ("General", "Captures", "ours", "captures"),
    ("General", "BackReference", "ours", "back-reference"),
    ("General", "Backtracking", "ours", "heavy backtracking"),
    ("General", "Dates", "ours", "dates, repetitions that fail from many starts"),
    ("General", "WordsToMs", "ours", "words to a duration, `.*` given back"),
    ("General", "MailCom", "ours", "two captured words around @"),
]
SCALING = [("512KiB", "0.5 MB"), ("1024KiB", "1 MB"), ("2048KiB", "2 MB"), ("4096KiB", "4 MB")]
BEGIN, END = "<!-- ratios:begin -->", "<!-- ratios:end -->"


def medians(path):
    with open(path) as f:
        data = json.load(f)
    out = {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") != "median":
                continue
        elif name in out:  # a plain run only when there are no aggregates
            continue
        out[name] = b["cpu_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    return out, data.get("context", {})


def seconds(t):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6)):
        if t >= scale:
            return f"{t / scale:.3g} {unit}"
    return f"{t / 1e-9:.3g} ns"


def goal_met(kind, ratios):
    """System work: faster than every peer. General work: ahead of
    Boost.Regex and std::regex, within 2x of the PCRE2 interpreter."""
    if kind == "System":
        return all(r < 1 for r in ratios.values() if r is not None)
    need = [ratios.get("boost"), ratios.get("std")]
    pcre = ratios.get("pcre2")
    return all(r is not None and r < 1 for r in need) and pcre is not None and pcre <= 2


def build(times):
    rows = []
    for kind, work, engine, title in ROWS:
        for eng, label in ((engine, title), ("ours_wide", title + ", our wide engine") if kind == "General" else (None, None)):
            if eng is None:
                continue
            ours = times.get(f"{kind}/{work}/{eng}")
            if ours is None:
                continue
            ratios = {}
            for p in PEERS:
                t = times.get(f"{kind}/{work}/{p}")
                ratios[p] = ours / t if t else None
            goal = goal_met(kind, ratios) if eng == "ours" else None
            rows.append((kind, work, eng, label, ours, ratios, goal))
    return rows


def table(rows, context, times):
    head = "| Work | ours (median CPU time per iteration) | " + " | ".join(PEER_TITLES[p] for p in PEERS) + " | goal |"
    lines = [head, "|" + "---|" * (len(PEERS) + 3)]
    for kind, work, eng, label, ours, ratios, goal in rows:
        cells = [f"{ratios[p]:.2f}" if ratios[p] is not None else "—" for p in PEERS]
        mark = "" if goal is None else ("met" if goal else "**missed**")
        lines.append(f"| {kind}: {label} | {seconds(ours)} | " + " | ".join(cells) + f" | {mark} |")
    lines += [""] + scaling(times)
    when = context.get("date", "")
    cpus = context.get("num_cpus", "?")
    lines.append("")
    lines.append(f"Measured {when} on {cpus} CPUs; each figure is the median of the repetitions.")
    return "\n".join(lines)


def scaling(times):
    """The dates pattern over growing prefixes of the log text: the time
    should grow as the text does (8x from 0.5 MB to 4 MB)."""
    lines = ["| Dates over | " + " | ".join(title for _, title in SCALING) + " | 4 MB ÷ 0.5 MB |",
             "|" + "---|" * (len(SCALING) + 2)]
    for engine, title in (("ours", "ours"), ("pcre2", "PCRE2")):
        cells = [times.get(f"Scaling/{size}/{engine}") for size, _ in SCALING]
        if None in cells:
            continue
        lines.append(f"| {title} | " + " | ".join(seconds(t) for t in cells) + f" | {cells[-1] / cells[0]:.2f} |")
    return lines


def chart(rows, png):
    with tempfile.TemporaryDirectory() as tmp:
        dat = os.path.join(tmp, "ratios.dat")
        with open(dat, "w") as f:
            for kind, work, eng, label, ours, ratios, goal in rows:
                if eng != "ours":
                    continue
                cells = [f"{ratios[p]:.4f}" if ratios[p] is not None else "?" for p in PEERS]
                f.write(f'"{work}" ' + " ".join(cells) + "\n")
        titles = " ".join(f'"{PEER_TITLES[p]}"' for p in PEERS)
        script = f"""
set terminal pngcairo size 1200,560 font ",10"
set output "{png}"
set datafile missing "?"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set logscale y
set yrange [0.01:10]
set ylabel "ours ÷ peer (median CPU time; below 1: ours is faster)"
set title "Regex engine against established engines (system work compiles per call)"
set key outside right top
set grid ytics
set xtics rotate by -20
set arrow from graph 0, first 1 to graph 1, first 1 nohead lw 2 lc rgb "black"
titles = '{titles}'
plot for [i=2:{len(PEERS) + 1}] "{dat}" using i:xtic(1) title word(titles, i - 1)
"""
        subprocess.run(["gnuplot"], input=script, text=True, check=True)


def main():
    results, doc, png = sys.argv[1:4]
    times, context = medians(results)
    rows = build(times)
    with open(doc) as f:
        text = f.read()
    if BEGIN not in text or END not in text:
        sys.exit(f"{doc}: markers {BEGIN} / {END} not found")
    start = text.index(BEGIN) + len(BEGIN)
    text = text[:start] + "\n" + table(rows, context, times) + "\n" + text[text.index(END):]
    with open(doc, "w") as f:
        f.write(text)
    chart(rows, png)


if __name__ == "__main__":
    main()
