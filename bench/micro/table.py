#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Prints Google Benchmark's JSON output (with repetitions) as a Markdown
table: the median and the spread of each benchmark's wall-clock and CPU time.

    table.py RESULTS.json
"""

import json
import sys


def duration(value, unit):
    ns = value * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[unit]
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    return f"{ns / 1000:.2f} µs" if ns >= 1000 else f"{ns:.0f} ns"


def main():
    with open(sys.argv[1]) as f:
        results = json.load(f)
    rows = {}
    for b in results["benchmarks"]:
        if b.get("run_type") != "aggregate":
            continue
        name = b["run_name"]
        rows.setdefault(name, {})[b["aggregate_name"]] = b
    print("| benchmark | time, median | CPU, median | CPU, coefficient of variation | repetitions |")
    print("|---|---|---|---|---|")
    for name, agg in rows.items():
        median = agg["median"]
        unit = median["time_unit"]
        cv = agg.get("cv", {}).get("cpu_time")
        cv_text = f"{cv * 100:.1f} %" if cv is not None else "-"
        print(f"| {name} | {duration(median['real_time'], unit)} | {duration(median['cpu_time'], unit)} | {cv_text} | "
              f"{median['repetitions']} |")


if __name__ == "__main__":
    main()
