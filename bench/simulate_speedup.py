#!/usr/bin/env python3
"""Battles per second of the balance lab: "1_BOSS" against an army of 50 soldiers, fought by
`stick-legion simulate` on one worker process and on every core, with the same seeds both times.

    bench/simulate_speedup.py [--binary build/stick-legion] [--runs N] [--jobs J]

Prints battles per second of each run, the speed-up and the load average before the runs. Run it on a Release build and an idle
machine: other load takes cores from the many-job run. To tell the lab's own losses from the
machine's, it also fights the same battles as J independent one-job runs side by side (no lab
between them): their speed-up is what the machine gives to J processes at once (shared caches,
memory bandwidth, a virtual machine's neighbours), the most the lab can reach.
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


def side_by_side_battles_per_second(binary, runs, jobs):
    """J independent `simulate --jobs 1` processes at once, each fighting its own slice of the seeds."""
    share = [runs // jobs + (1 if k < runs % jobs else 0) for k in range(jobs)]
    first = [1 + sum(share[:k]) for k in range(jobs)]
    start = time.monotonic()
    processes = [subprocess.Popen([binary, "simulate", "--stage", "1_BOSS", "--army", ARMY, "--runs", str(share[k]),
                                   "--seed", str(first[k]), "--jobs", "1", "--quiet"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
                 for k in range(jobs) if share[k] > 0]
    for process in processes:
        _, errors = process.communicate()
        if process.returncode != 0:
            sys.exit(f"simulate failed ({process.returncode}) side by side:\n{errors}")
    seconds = time.monotonic() - start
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
    apart, apart_seconds = side_by_side_battles_per_second(options.binary, runs, options.jobs)
    print(f"1_BOSS, army {ARMY}, {runs} battles (seeds 1..{runs}); load average before: {load:.1f}")
    print(f"jobs  1: {one:7.1f} battles/s ({one_seconds:.1f} s)")
    print(f"jobs {options.jobs:2}: {many:7.1f} battles/s ({many_seconds:.1f} s)")
    print(f"{options.jobs:2} runs of one job side by side: {apart:7.1f} battles/s ({apart_seconds:.1f} s)")
    print(f"speed-up: {many / one:.2f} on {options.jobs} jobs ({os.cpu_count()} cores), "
          f"{many / one / options.jobs:.2f} of the jobs")
    print(f"the machine gives {apart / one:.2f} to {options.jobs} processes side by side "
          f"({apart / one / options.jobs:.2f} of the jobs): the lab reaches {many / apart:.2f} of that")


if __name__ == "__main__":
    main()
