#!/usr/bin/env python3
"""Battles per second of the balance lab: "1_BOSS" against an army of 50 soldiers, fought by
`stick-legion simulate` on one worker process and on every core, with the same seeds both times.

    bench/simulate_speedup.py [--binary build/stick-legion] [--runs N] [--jobs J]

Prints battles per second of each run, the speed-up and the load average before the runs. Run it on a Release build and an idle
machine: other load takes cores from the many-job run.
"""
import argparse
import os
import subprocess
import sys
import time

ARMY = "foot=20,hand=15,machine=15"


def battles_per_second(binary, runs, jobs):
    args = [binary, "simulate", "--stage", "1_BOSS", "--army", ARMY, "--runs", str(runs), "--seed", "1",
            "--jobs", str(jobs), "--quiet"]
    start = time.monotonic()
    done = subprocess.run(args, capture_output=True, text=True, check=False)
    seconds = time.monotonic() - start
    if done.returncode != 0:
        sys.exit(f"simulate failed ({done.returncode}): {' '.join(args)}\n{done.stderr}")
    return runs / seconds, seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "..", "build", "stick-legion"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="jobs of the many-job run (default: every core)")
    parser.add_argument("--runs", type=int, default=0, help="battles of each run (default: 16 per job)")
    options = parser.parse_args()
    runs = options.runs or 16 * options.jobs

    load = os.getloadavg()[0]
    one, one_seconds = battles_per_second(options.binary, runs, 1)
    many, many_seconds = battles_per_second(options.binary, runs, options.jobs)
    print(f"1_BOSS, army {ARMY}, {runs} battles (seeds 1..{runs}); load average before: {load:.1f}")
    print(f"jobs  1: {one:7.1f} battles/s ({one_seconds:.1f} s)")
    print(f"jobs {options.jobs:2}: {many:7.1f} battles/s ({many_seconds:.1f} s)")
    print(f"speed-up: {many / one:.2f} on {options.jobs} jobs ({os.cpu_count()} cores)")


if __name__ == "__main__":
    main()
