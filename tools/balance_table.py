#!/usr/bin/env python3
"""Walks the first world as a thrifty player would and measures each stage's win rate.

The player starts with 50 coins and plays the stages in order. Before each stage he spends his
coins on soldiers; a won battle returns the army's price plus the stage reward, so his balance
grows by the reward. Before "1_BOSS" he first spends part of his coins on upgrades, which are not
returned. Each stage is fought over 20 seeds (1 to 20) by `stick-legion simulate`, which fights
every battle as `stick-legion battle` would, on all cores; the median reward of the won battles
carries the balance on. The free Tonberry meets the player when he first opens
"1_3": he fights it with the army of "1_3", then plays "1_3" itself. "1_BOSS" is also fought with
the same coins spent on soldiers only, to show that the boss stage needs the upgrades.

    tools/balance_table.py [--binary build/stick-legion] [--seeds 20] [--jobs J]

Prints a Markdown table (the one in the README).
"""
import argparse
import csv
import os
import statistics
import subprocess
import sys
import tempfile

STAGES = ["1_1", "1_2", "1_3", "1_4", "1_5", "1_6", "1_7", "1_8", "1_9", "1_BOSS"]
MAX_UNITS = 50

# Price of one soldier: base price plus the surcharges of the levels reached (levels 2 and 3).
BASE_PRICE = {"foot": 20, "hand": 30, "machine": 42}
SURCHARGE = {  # per kind, per stat: surcharge at levels 2 and 3
    "foot": {"HP": (2, 5), "ATTACK": (2, 5), "TECH": (1, 3)},
    "hand": {"HP": (3, 5), "ATTACK": (3, 5), "AMMO": (1, 1), "TECH": (2, 5)},
    "machine": {"HP": (4, 7), "ATTACK": (4, 7), "AMMO": (1, 1), "TECH": (3, 6)},
}
UPGRADE_PRICE = {  # coins to reach levels 2 and 3
    "foot": {"HP": (50, 150), "ATTACK": (50, 150), "TECH": (100, 200)},
    "hand": {"HP": (120, 250), "ATTACK": (120, 250), "AMMO": (100, 150), "TECH": (180, 320)},
    "machine": {"HP": (135, 260), "ATTACK": (135, 260), "AMMO": (100, 150), "TECH": (200, 350)},
}
# The upgrades a thrifty player buys first, in order, once upgrades are worth it.
UPGRADE_PLAN = [("foot", "HP", 2), ("foot", "ATTACK", 2), ("hand", "AMMO", 2), ("hand", "ATTACK", 2),
                ("foot", "HP", 3), ("foot", "ATTACK", 3), ("hand", "HP", 2), ("hand", "ATTACK", 3)]


def unit_price(kind, levels):
    price = BASE_PRICE[kind]
    for stat, (s2, s3) in SURCHARGE[kind].items():
        level = levels.get((kind, stat), 1)
        price += (s2 if level >= 2 else 0) + (s3 if level >= 3 else 0)
    return price


def buy_army(coins, levels, hand_unlocked):
    """As many soldiers as the coins buy: two foot soldiers to one hand gunner once it is unlocked."""
    army = {"foot": 0, "hand": 0}
    while sum(army.values()) < MAX_UNITS:
        kind = "hand" if hand_unlocked and army["foot"] >= 2 * (army["hand"] + 1) else "foot"
        price = unit_price(kind, levels)
        if price > coins:
            other = "foot" if kind == "hand" else None
            if other and unit_price(other, levels) <= coins:
                kind, price = other, unit_price(other, levels)
            else:
                break
        army[kind] += 1
        coins -= price
    return {k: v for k, v in army.items() if v}


def buy_upgrades(coins, levels, hand_unlocked, budget_share=0.25):
    budget = int(coins * budget_share)
    for kind, stat, level in UPGRADE_PLAN:
        if kind == "hand" and not hand_unlocked:
            continue
        if levels.get((kind, stat), 1) != level - 1:
            continue
        price = UPGRADE_PRICE[kind][stat][level - 2]
        if price > budget:
            break
        budget -= price
        coins -= price
        levels[(kind, stat)] = level
    return coins


def measure(options, stage, army, levels, tonberry=False):
    """The battles of seeds 1 .. options.seeds, one dict per battle (the fields of the battle's JSON)."""
    with tempfile.TemporaryDirectory() as folder:
        table = os.path.join(folder, "battles.csv")
        args = [options.binary, "simulate", "--stage", stage, "--army", ",".join(f"{k}={n}" for k, n in army.items()),
                "--runs", str(options.seeds), "--seed", "1", "--csv", table, "--quiet"]
        if levels:
            args += ["--levels", ",".join(f"{kind}.{stat}={level}" for (kind, stat), level in sorted(levels.items()))]
        if tonberry:
            args.append("--tonberry")
        if options.jobs:
            args += ["--jobs", str(options.jobs)]
        done = subprocess.run(args, capture_output=True, text=True, check=False)
        if done.returncode != 0:
            sys.exit(f"simulate failed ({done.returncode}): {' '.join(args)}\n{done.stderr}")
        with open(table, newline="") as rows:
            return [{"won": row["won"] == "true", "stars": int(row["stars"]), "gameCoins": int(row["gameCoins"]),
                     "gameTime": float(row["gameTime"])} for row in csv.DictReader(rows)]


def describe(army):
    return ", ".join(f"{n} {k}" for k, n in army.items())


def describe_levels(levels):
    raised = [f"{kind} {stat} {level}" for (kind, stat), level in sorted(levels.items()) if level > 1]
    return ", ".join(raised) if raised else "none"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "..", "build", "stick-legion"))
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--jobs", type=int, default=0, help="worker processes (default: every core)")
    options = parser.parse_args()

    coins, levels, hand_unlocked = 50, {}, False
    rows = []
    for stage in STAGES:
        if stage == "1_BOSS":
            plain_army = buy_army(coins, {}, hand_unlocked)
            plain = measure(options, stage, plain_army, {})
            plain_wins = [r for r in plain if r["won"]]
            rows.append(("1_BOSS without upgrades", coins, describe(plain_army), "none", len(plain_wins), len(plain),
                         statistics.median(r["stars"] for r in plain_wins) if plain_wins else 0,
                         int(statistics.median(r["gameCoins"] for r in plain_wins)) if plain_wins else 0,
                         statistics.median(r["gameTime"] for r in plain_wins) if plain_wins else float("nan")))
            coins = buy_upgrades(coins, levels, hand_unlocked)
        army = buy_army(coins, levels, hand_unlocked)
        results = measure(options, stage, army, levels)
        wins = [r for r in results if r["won"]]
        reward = int(statistics.median(r["gameCoins"] for r in wins)) if wins else 0
        stars = statistics.median(r["stars"] for r in wins) if wins else 0
        time = statistics.median(r["gameTime"] for r in wins) if wins else float("nan")
        rows.append((stage, coins, describe(army), describe_levels(levels), len(wins), len(results), stars,
                     reward, time))
        if stage == "1_3":
            tonberry = measure(options, stage, army, levels, tonberry=True)
            twins = [r for r in tonberry if r["won"]]
            rows.insert(len(rows) - 1, ("1_3 free Tonberry", coins, describe(army), describe_levels(levels), len(twins),
                                        len(tonberry), 3 if twins else 0, 100 if twins else 0,
                                        statistics.median(r["gameTime"] for r in twins) if twins else float("nan")))
            if len(twins) * 2 > len(tonberry):
                coins += 100
        if stage == "1_5" and wins:
            hand_unlocked = True
        coins += reward

    print("| stage | coins | army | upgrades | wins | median stars | median coins | median time (s) |")
    print("|---|---|---|---|---|---|---|---|")
    for stage, coins_before, army, upgrades, won, total, stars, reward, time in rows:
        print(f"| {stage} | {coins_before} | {army} | {upgrades} | {won}/{total} | {stars:g} | {reward} | {time:.1f} |")


if __name__ == "__main__":
    main()
