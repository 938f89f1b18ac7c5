#!/usr/bin/env python3
"""Writes the game's two content bundles into data/AssetBundles/Android/.

    tools/make_bundles.py            # (re)write both bundle files
    tools/make_bundles.py --check    # exit 1 if a shipped file differs from what this script writes

File layout (read by engine/content/ContentBundle.cpp):

    STICK-LEGION-BUNDLE 1
    name <bundle name>
    assets <count>
    asset <name> <type> <byte length>      then the payload bytes and a newline, per asset
    crc32 <8 hex digits>                   CRC-32 (zlib) of every byte before this line

Payloads are "key=value" text. Models describe stick figures: limb lengths in metres, colours as
#rrggbb, a lean in degrees and a gait; baked animations list clips with their length, whether they
loop, their events (name@seconds) and key poses (joint angles in degrees at given times).
"""

import argparse
import pathlib
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "data" / "AssetBundles" / "Android"

MAGIC = "STICK-LEGION-BUNDLE"
VERSION = 1


def figure(comment, **fields):
    lines = [f"# {comment}", "kind=stick-figure"]
    for key, value in fields.items():
        lines.append(f"{key.replace('_', '.')}={value}")
    return "\n".join(lines) + "\n"


def body(height, head, torso, arm, forearm, thigh, shin, thickness):
    return dict(height=f"{height:.2f}", head_radius=f"{head:.3f}", torso=f"{torso:.2f}",
                arm_upper=f"{arm:.2f}", arm_lower=f"{forearm:.2f}", leg_upper=f"{thigh:.2f}",
                leg_lower=f"{shin:.2f}", limb_thickness=f"{thickness:.3f}")


def clip(name, length, loop, events, poses):
    lines = [f"clip.{name}.length={length:.3f}", f"clip.{name}.loop={'true' if loop else 'false'}"]
    if events:
        lines.append(f"clip.{name}.events=" + ",".join(f"{e}@{t:.3f}" for e, t in events))
    for t, joints in poses:
        lines.append(f"clip.{name}.pose@{t:.3f}=" + ",".join(f"{j}:{a}" for j, a in joints))
    return lines


def baked_snapper():
    lines = ["# zombie_snapper_baked_animations: the boss snapper's clips, baked for one skeleton",
             "kind=baked-animations", "skeleton=snapper", "frameRate=30",
             "clips=idle,walk,chase,attack,hit,death,victory"]
    lines += clip("idle", 2.0, True, [], [(0.0, [("spine", 8), ("jaw", 0)]), (1.0, [("spine", 12), ("jaw", 10)])])
    lines += clip("walk", 1.2, True, [("footstep", 0.3), ("footstep", 0.9)],
                  [(0.0, [("hipL", 25), ("hipR", -20)]), (0.6, [("hipL", -20), ("hipR", 25)])])
    lines += clip("chase", 0.8, True, [("footstep", 0.2), ("footstep", 0.6)],
                  [(0.0, [("hipL", 35), ("hipR", -30), ("spine", 20)]), (0.4, [("hipL", -30), ("hipR", 35)])])
    lines += clip("attack", 1.1, False, [("Hit", 0.55), ("AttackEnd", 1.1)],
                  [(0.0, [("jaw", 0), ("spine", 10)]), (0.45, [("jaw", 60), ("spine", 30)]),
                   (0.6, [("jaw", 0), ("spine", 35)])])
    lines += clip("hit", 0.4, False, [], [(0.0, [("spine", 10)]), (0.2, [("spine", -15)])])
    lines += clip("death", 1.6, False, [("DeathEnd", 1.6)],
                  [(0.0, [("spine", 10)]), (0.8, [("spine", 70), ("kneeL", 80)]), (1.6, [("spine", 90)])])
    lines += clip("victory", 1.5, True, [], [(0.0, [("jaw", 40), ("spine", -10)]), (0.75, [("jaw", 0)])])
    return "\n".join(lines) + "\n"


def common_assets():
    soldier = figure("StickFigure_Base: proportions every stick soldier is drawn with",
                     **body(1.80, 0.14, 0.60, 0.30, 0.28, 0.46, 0.44, 0.050),
                     color_body="#1c1c1c", color_head="#1c1c1c", lean="0", gait="march")
    palette_soldiers = "\n".join([
        "# Palette_Soldiers: helmet and weapon colours of the five soldier kinds",
        "kind=palette",
        "StickFootSoldier=#3d6b2f", "StickHandGun=#2f4f6b", "StickMachineGun=#6b5a2f",
        "StickGatlingGun=#5a2f6b", "StickBazooka=#6b2f2f"]) + "\n"
    palette_zombies = "\n".join([
        "# Palette_Zombies: skin tones of the undead",
        "kind=palette",
        "skin.pale=#9fb58a", "skin.rotten=#6f8f4f", "skin.bruised=#7a6f8f", "blood=#7a1010"]) + "\n"
    theme = "\n".join([
        "# UI_Theme: the screens' look on a 1280x720 canvas",
        "kind=ui-theme", "canvas=1280x720", "font.title=72", "font.body=28", "font.small=20",
        "button.color=#f2bf33", "button.text=#1c1c1c", "panel.color=#000000b3"]) + "\n"
    return [("StickFigure_Base", "model", soldier), ("Palette_Soldiers", "palette", palette_soldiers),
            ("Palette_Zombies", "palette", palette_zombies), ("UI_Theme", "ui-theme", theme)]


def stage1_assets():
    return [
        ("TZ_M_Civ_01", "model", figure(
            "TZ_M_Civ_01: a shambling man in a torn shirt", role="zombie",
            **body(1.78, 0.13, 0.56, 0.31, 0.29, 0.45, 0.43, 0.050),
            color_skin="#8fa876", color_shirt="#8c6d4f", color_trousers="#3e4a5c", lean="14", gait="shamble")),
        ("TZ_Police_05", "model", figure(
            "TZ_Police_05: a police officer, cap and vest still on", role="zombie",
            **body(1.84, 0.13, 0.60, 0.32, 0.30, 0.47, 0.45, 0.060),
            color_skin="#7f9a6b", color_shirt="#1f2f5a", color_trousers="#16203d", color_cap="#0f1730",
            lean="8", gait="limp")),
        ("TZ_F_Civ_14", "model", figure(
            "TZ_F_Civ_14: a woman in a summer dress", role="zombie",
            **body(1.66, 0.12, 0.52, 0.28, 0.26, 0.43, 0.41, 0.042),
            color_skin="#a3b58f", color_dress="#b04a5a", lean="18", gait="stagger")),
        ("TZ_M_Civ_04", "model", figure(
            "TZ_M_Civ_04: a heavy man in overalls", role="zombie",
            **body(1.75, 0.15, 0.62, 0.30, 0.28, 0.43, 0.41, 0.065),
            color_skin="#7a8f63", color_shirt="#c2b280", color_trousers="#3f5f7f", lean="10", gait="shamble")),
        ("zombie_snapper_baked_animations", "baked-animations", baked_snapper()),
    ]


def serialize(name, assets):
    out = f"{MAGIC} {VERSION}\nname {name}\nassets {len(assets)}\n".encode()
    for asset_name, asset_type, payload in assets:
        data = payload.encode()
        out += f"asset {asset_name} {asset_type} {len(data)}\n".encode() + data + b"\n"
    return out + f"crc32 {zlib.crc32(out) & 0xFFFFFFFF:08x}\n".encode()


BUNDLES = {"common": common_assets, "stage1_enemies": stage1_assets}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--out", type=pathlib.Path, default=OUT, help="output folder")
    args = parser.parse_args()
    stale = []
    for name, assets in BUNDLES.items():
        data = serialize(name, assets())
        path = args.out / name
        if args.check:
            if not path.is_file() or path.read_bytes() != data:
                stale.append(str(path))
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
            print(f"wrote {path} ({len(data)} bytes)")
    if stale:
        print("out of date (run tools/make_bundles.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
