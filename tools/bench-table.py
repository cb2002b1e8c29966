#!/usr/bin/env python3
# Builds the x86_64 benchmarks, runs every bench/*/bench_* program under an
# X server of its own and prints one Markdown table: each benchmark, its
# time and its ratio to its floor (CONTRIBUTING.md, "Benchmarks").
#   python3 tools/bench-table.py [--no-build] [--build DIR] [--repetitions N]
import argparse
import json
import os
import platform
import re
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))


def build(build_dir, jobs):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-DPW_BENCH=ON"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(jobs)], check=True,
                   stdout=subprocess.DEVNULL)


def programs(build_dir):
    found = []
    bench = os.path.join(build_dir, "bench")
    for folder in sorted(os.listdir(bench)) if os.path.isdir(bench) else []:
        d = os.path.join(bench, folder)
        for name in sorted(os.listdir(d)) if os.path.isdir(d) else []:
            path = os.path.join(d, name)
            if name.startswith("bench_") and os.path.isfile(path) and os.access(path, os.X_OK):
                found.append(path)
    return found


def run(program, repetitions):
    """The median of each benchmark of one program, from its JSON report."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = ["sh", os.path.join(ROOT, "tests", "with-xvfb.sh"), program,
                   f"--benchmark_out={out.name}", "--benchmark_out_format=json"]
        if repetitions > 1:
            command += [f"--benchmark_repetitions={repetitions}",
                        "--benchmark_report_aggregates_only=true"]
        result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True)
        if result.returncode != 0:
            sys.stderr.write(result.stderr)
            raise SystemExit(f"bench-table: {program} failed ({result.returncode})")
        report = json.load(open(out.name))
    rows = []
    for b in report["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("error_occurred"):
            raise SystemExit(f"bench-table: {b['name']}: {b.get('error_message')}")
        rows.append(b)
    return rows


NANOSECONDS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
SKIP = {"name", "run_name", "run_type", "family_index", "per_family_instance_index",
        "repetitions", "repetition_index", "threads", "iterations", "real_time", "cpu_time",
        "time_unit", "aggregate_name", "aggregate_unit", "label", "error_occurred",
        "error_message"}


def nanoseconds(b):
    return b["real_time"] * NANOSECONDS[b["time_unit"]]


def show_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def show_number(x):
    return f"{x:.3g}"


def floor_text(name):
    return name.replace("_", " ")


def table(results):
    lines = ["| benchmark | time | floor | × floor | counters |",
             "| --- | --- | --- | --- | --- |"]
    for program, rows in results:
        # A benchmark named FAMILY/NAME_floor (or NAME_floor) is the floor of
        # every benchmark of its family in the same program.
        floors = {}
        for b in rows:
            name = b.get("run_name", b["name"])
            family, _, last = name.rpartition("/")
            if last.endswith("_floor"):
                floors[family if family else name] = (last[:-len("_floor")], nanoseconds(b))
        for b in rows:
            name = b.get("run_name", b["name"])
            counters = {k: v for k, v in b.items() if k not in SKIP and isinstance(v, (int, float))}
            floor, ratio = "—", "—"
            own = [k for k in counters if k.startswith("x_")]
            family = name.split("/")[0]
            if own:
                # The benchmark measured its floor itself and reports the ratio.
                floor = floor_text(own[0][2:])
                ratio = show_number(counters[own[0]])
            elif family in floors or name in floors:
                what, ns = floors.get(family) or floors[name]
                floor = floor_text(what)
                ratio = show_number(nanoseconds(b) / ns)
            rest = ", ".join(f"{k.replace('_', ' ')} {show_number(v)}"
                             for k, v in sorted(counters.items())
                             if not k.startswith("x_") and not k.endswith("_ns"))
            # Options Google Benchmark appends to a name say nothing here.
            shown = re.sub(r"/(iterations|repeats|min_time|real_time|manual_time)(:[^/]*)?", "", name)
            lines.append(f"| `{os.path.basename(program)} {shown}` | {show_time(nanoseconds(b))} "
                         f"| {floor} | {ratio} | {rest} |")
    return "\n".join(lines)


def machine():
    model = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return f"{model}, {os.cpu_count()} cores"


def main():
    parser = argparse.ArgumentParser(
        description="Runs the benchmarks and prints their Markdown table.")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "x86_64"),
                        help="the x86_64 build folder (default build/x86_64)")
    parser.add_argument("--no-build", action="store_true", help="use the built programs as they are")
    parser.add_argument("--repetitions", type=int, default=3,
                        help="runs of each benchmark; the table shows the median (default 3)")
    parser.add_argument("--jobs", type=int, default=4, help="build jobs (default 4)")
    args = parser.parse_args()
    if not args.no_build:
        build(args.build, args.jobs)
    found = programs(args.build)
    if not found:
        raise SystemExit(f"bench-table: no bench_* programs under {args.build}/bench "
                         "(is libbenchmark-dev installed?)")
    results = [(p, run(p, args.repetitions)) for p in found]
    print(table(results))
    print()
    runs = "one run" if args.repetitions == 1 else f"the median of {args.repetitions} runs"
    print(f"Real time, {runs}, on {machine()}.")


if __name__ == "__main__":
    main()
