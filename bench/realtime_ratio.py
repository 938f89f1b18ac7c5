#!/usr/bin/env python3
"""Battle clock over wall time on one pinned core: the standalone `stick-legion battle` (the whole
process, from exec to exit) and the lab (`simulate --jobs 1`, all its battles' clock over its wall
time), on "1_BOSS" (52 zombies) against 50 soldiers with HP and ATTACK at level 2.

    bench/realtime_ratio.py [--binary build/stick-legion] [--core N] [--battles N] [--runs N]

Run it on a Release build and an idle machine: other load on the core lowers both ratios.
"""
import argparse
import csv
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ARMY = "foot=20,hand=15,machine=15"
LEVELS = "foot.ATTACK=2,foot.HP=2,hand.ATTACK=2,hand.HP=2,machine.ATTACK=2,machine.HP=2"
STORED = ["CURRENT_STICKFOOTSOLDIERS_ATTACK_LEVEL", "CURRENT_STICKFOOTSOLDIERS_HP_LEVEL",
          "CURRENT_STICKHANDGUN_ATTACK_LEVEL", "CURRENT_STICKHANDGUN_HP_LEVEL",
          "CURRENT_STICKMACHINEGUN_ATTACK_LEVEL", "CURRENT_STICKMACHINEGUN_HP_LEVEL"]


def run(args):
    done = subprocess.run(args, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        sys.exit(f"failed ({done.returncode}): {' '.join(args)}\n{done.stderr}")
    return done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "..", "build", "stick-legion"))
    parser.add_argument("--core", type=int, default=1, help="the core both runs are pinned to")
    parser.add_argument("--battles", type=int, default=9, help="standalone battles (seeds 1..N)")
    parser.add_argument("--runs", type=int, default=60, help="battles of the lab run")
    options = parser.parse_args()
    # The bench pins itself and its children inherit the core: a taskset in front of each battle
    # would add its own exec (about a millisecond) to the wall time of the process measured.
    os.sched_setaffinity(0, {options.core})

    ratios = []
    with tempfile.TemporaryDirectory() as data:
        for key in STORED:
            run([options.binary, "prefs", "--data-dir", data, "set", key, "2"])
        for seed in range(1, options.battles + 1):
            start = time.monotonic()
            out = run([options.binary, "battle", "--data-dir", data, "--stage", "1_BOSS", "--seed", str(seed),
                             "--army", ARMY])
            wall = time.monotonic() - start
            ratios.append(json.loads(out)["gameTime"] / wall)
    print(f"battle: median {statistics.median(ratios):.0f}x real time over {len(ratios)} battles "
          f"(min {min(ratios):.0f}x, max {max(ratios):.0f}x)")

    with tempfile.TemporaryDirectory() as scratch:
        table = os.path.join(scratch, "battles.csv")
        start = time.monotonic()
        run([options.binary, "simulate", "--stage", "1_BOSS", "--army", ARMY, "--levels", LEVELS, "--runs",
                   str(options.runs), "--jobs", "1", "--quiet", "--csv", table])
        wall = time.monotonic() - start
        with open(table, newline="") as rows:
            clock = [float(row["gameTime"]) for row in csv.DictReader(rows)]
    print(f"simulate --jobs 1: {len(clock) / wall:.1f} battles/s, {sum(clock) / wall:.0f}x real time "
          f"(mean battle {statistics.mean(clock):.1f} s of battle clock)")


if __name__ == "__main__":
    main()
