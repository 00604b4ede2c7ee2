#!/usr/bin/env python3
"""Battle quality of headless matches, read from their event logs.

Runs `frontline --headless` for every level and seed asked for (or reads logs
given with --logs) and reports, per level:
  - kills of each side and kills per minute (mean and spread over seeds),
  - the winner of each match (the victory event, else the side ahead on score),
  - which team owned each capture point at some time (the level file gives the
    starting owners; "owner" events the changes),
  - stuck bots: in the 5 s snapshots, a living bot that had a destination in
    every snapshot of a 30 s window and moved less than 1 m over it.

    scripts/battle_report.py --levels valley town --seeds 1-5 --seconds 600
    scripts/battle_report.py --logs run1.jsonl run2.jsonl
    scripts/battle_report.py --levels town --seeds 1-20 --reverse --difficulty easy
    scripts/battle_report.py --logs run1.jsonl --plots charts/   (python3-matplotlib)

Exit status 1 when a level misses a goal (kills on both sides, every
capturable point owned by both teams over the seeds, under 2 % stuck, team
kills under 5 % of deaths, no launch that kills its thrower, idle under 5 %,
packs thrown in every match, bots entering vehicles in every match, a
helicopter taking off in every match of a level that has them, under 3 % of
30 s driven windows stuck, at most 5 % of vehicle deaths drownings or falls
with no enemy damage).

Vehicles: a driven window is 30 s of vehicle snapshots with the same driver,
who had a destination in every one; it is stuck when the vehicle moved under
2 m over it. A helicopter takes off when it climbs 8 m above where it was
made. A vehicle death is a drowning when it ends in the water, a fall when
a crash or lying upside down destroyed it. Boats driven: the distance a boat
covers between vehicle snapshots (5 s apart) with a driver aboard at both.
"""
import argparse
import collections
import json
import math
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STUCK_WINDOW = 6  # snapshots: 30 s at one every 5 s
STUCK_DISTANCE = 1.0  # m
STUCK_GOAL = 0.02
TEAM_KILL_GOAL = 0.05
IDLE_GOAL = 0.05
SELF_KILL_WINDOW = 1.0  # s after a launch
PISTOL = "手枪"
LAUNCHED = ("导弹一号", "标枪", "碎片雷", "手雷")  # weapons whose blast can kill the thrower
PACKS = ("弹药包", "医疗包")
VEHICLE_STUCK_DISTANCE = 2.0  # m over a driven window
VEHICLE_STUCK_GOAL = 0.03
TAKEOFF_HEIGHT = 8.0  # m above the helicopter's spawn
LOST_VEHICLE_GOAL = 0.05
FALL_CAUSES = ("crash", "upside down")


def seeds_of(text):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            out.extend(range(int(a), int(b) + 1))
        else:
            out.append(int(part))
    return out


def assets_root():
    return os.environ.get("FRONTLINE_ASSETS") or os.path.join(ROOT, "assets")


def level_file(level):
    """The level's scene file as loaded JSON, or None when it cannot be read."""
    try:
        with open(os.path.join(assets_root(), "scenes.json")) as f:
            scenes = json.load(f)["scenes"]
        path = next(s["file"] for s in scenes if s["name"] == level)
        with open(os.path.join(assets_root(), path)) as f:
            return json.load(f)
    except (OSError, StopIteration, KeyError, ValueError):
        return None


def level_points(level):
    """Capture points of a level file: name -> (starting owner, capturable)."""
    points = {}
    data = level_file(level)
    if data is None:
        return points

    def walk(node):
        for c in node.get("components", []):
            if c.get("type") == "CapturePoint":
                points[node.get("name", "?")] = (c.get("owner", -1), c.get("canBeCaptured", True))
        for child in node.get("children", []):
            walk(child)

    for node in data.get("objects", []):
        walk(node)
    return points


def level_water(level):
    """Height of the level's water marker, or None when it has none."""
    data = level_file(level)
    if data is None:
        return None

    def walk(node, y):
        y += node.get("position", [0, 0, 0])[1]
        if any(c.get("type") == "WaterLevel" for c in node.get("components", [])):
            return y
        for child in node.get("children", []):
            found = walk(child, y)
            if found is not None:
                return found
        return None

    for node in data.get("objects", []):
        found = walk(node, 0.0)
        if found is not None:
            return found
    return None


def vehicle_figures(path):
    """Vehicle use of one log: entries, take-offs, stuck driven windows, lost vehicles."""
    level = None
    enters = boat_enters = 0
    team_of = {}
    crew_team = {}  # vehicle -> team of whoever last got in
    enemy_damage = set()  # vehicles an enemy damaged
    spawned = {}  # vehicle -> (kind, spawn height)
    deaths = []
    vsnaps, dest = [], {}  # vehicle snapshots; snapshot time -> {actor: had a destination}
    with open(path) as f:
        for line in f:
            e = json.loads(line)
            kind = e["ev"]
            if kind == "match_start":
                level = e["level"]
            elif kind == "spawn" and "team" in e:
                team_of[e["actor"]] = e["team"]
            elif kind == "enter":
                enters += 1
                crew_team[e["vehicle"]] = team_of.get(e["actor"], -1)
                if spawned.get(e["vehicle"], ("",))[0] == "Boat":
                    boat_enters += 1
            elif kind == "vehicle_spawn":
                spawned[e["vehicle"]] = (e["kind"], e["pos"][1])
            elif kind == "vehicle_damage" and e["by"] > 0 and e["amount"] > 0:
                by = team_of.get(e["by"], -1)
                if by >= 0 and by != crew_team.get(e["vehicle"], -1):
                    enemy_damage.add(e["vehicle"])
            elif kind == "vehicle_destroyed":
                deaths.append(e)
            elif kind == "vehicle_snapshot":
                vsnaps.append(e)
            elif kind == "snapshot":
                dest[e["t"]] = dict(zip(e["id"], e["dest"]))
    took_off = set()
    for s in vsnaps:
        for k, v in enumerate(s["id"]):
            kind, y0 = spawned.get(v, ("", 0.0))
            if kind == "Helicopter" and s["pos_dm"][3 * k + 1] / 10.0 > y0 + TAKEOFF_HEIGHT:
                took_off.add(v)
    # Boats under way: the distance between snapshots with a driver at both ends.
    boat_distance = 0.0
    for before, after in zip(vsnaps, vsnaps[1:]):
        for k, v in enumerate(after["id"]):
            if spawned.get(v, ("",))[0] != "Boat" or not after["driver"][k] or v not in before["id"]:
                continue
            j = before["id"].index(v)
            if before["driver"][j]:
                a, b = before["pos_dm"][3 * j : 3 * j + 3], after["pos_dm"][3 * k : 3 * k + 3]
                boat_distance += math.dist((a[0], a[2]), (b[0], b[2])) / 10.0
    windows = stuck = 0
    for i in range(STUCK_WINDOW, len(vsnaps)):
        window = vsnaps[i - STUCK_WINDOW : i + 1]
        for v in window[-1]["id"]:
            drivers = []
            for s in window:
                k = s["id"].index(v) if v in s["id"] else -1
                drivers.append(s["driver"][k] if k >= 0 else 0)
            d = drivers[0]
            if d == 0 or any(x != d for x in drivers) or not all(dest.get(s["t"], {}).get(d) for s in window):
                continue
            windows += 1
            a = window[0]["pos_dm"][3 * window[0]["id"].index(v) :][:3]
            b = window[-1]["pos_dm"][3 * window[-1]["id"].index(v) :][:3]
            if math.dist(a, b) / 10.0 < VEHICLE_STUCK_DISTANCE:
                stuck += 1
    water = level_water(level) if level else None
    lost = 0
    for d in deaths:
        drowned = water is not None and d["pos"][1] <= water
        if (drowned or d["cause"] in FALL_CAUSES) and d["vehicle"] not in enemy_damage:
            lost += 1
    return {
        "enters": enters,
        "boats": sum(1 for kind, _ in spawned.values() if kind == "Boat"),
        "boat_enters": boat_enters,
        "boat_distance": boat_distance,
        "helicopters": sum(1 for kind, _ in spawned.values() if kind == "Helicopter"),
        "took_off": len(took_off),
        "windows": windows,
        "stuck": stuck,
        "deaths": len(deaths),
        "lost": lost,
    }


def report_vehicles(results):
    """Prints the vehicles' figures of a level's matches; False on a missed goal."""
    ok = True
    for r in results:
        f = r["vehicles"]
        print(f"  {r['file']}: vehicle entries {f['enters']}, helicopters off the ground {f['took_off']}"
              f" of {f['helicopters']}, driven windows {f['windows']} ({f['stuck']} stuck),"
              f" vehicles destroyed {f['deaths']} ({f['lost']} drowned or fallen unharmed),"
              f" boat entries {f['boat_enters']}, boats driven {f['boat_distance']:.0f} m")
    figures = [r["vehicles"] for r in results]
    windows = sum(f["windows"] for f in figures)
    stuck = sum(f["stuck"] for f in figures) / windows if windows else 0.0
    deaths = sum(f["deaths"] for f in figures)
    lost = sum(f["lost"] for f in figures) / deaths if deaths else 0.0
    print(f"  vehicles: stuck {100 * stuck:.2f} % of {windows} driven windows (goal under"
          f" {100 * VEHICLE_STUCK_GOAL:.0f} %); drowned or fallen unharmed {100 * lost:.1f} % of {deaths}"
          f" vehicle deaths (goal at most {100 * LOST_VEHICLE_GOAL:.0f} %)")
    if any(f["boats"] for f in figures):
        print(f"  boats: {sum(f['boat_enters'] for f in figures) / len(figures):.1f} entries and"
              f" {sum(f['boat_distance'] for f in figures) / len(figures):.0f} m driven per match")
    if not all(f["enters"] for f in figures):
        print("  GOAL MISSED: a match in which no bot entered a vehicle")
        ok = False
    if any(f["helicopters"] and not f["took_off"] for f in figures):
        print("  GOAL MISSED: a match in which no helicopter took off")
        ok = False
    if stuck >= VEHICLE_STUCK_GOAL:
        print("  GOAL MISSED: stuck driven windows")
        ok = False
    if lost > LOST_VEHICLE_GOAL:
        print("  GOAL MISSED: vehicles lost without the enemy")
        ok = False
    return ok


def analyse(path):
    kills = [0, 0]  # by the killing team
    score = {"blue": 0, "red": 0}
    winner = None
    level = None
    seconds = 0.0
    owners = {}  # point -> set of teams seen owning it
    snapshots = []
    with open(path) as f:
        for line in f:
            e = json.loads(line)
            kind = e["ev"]
            seconds = max(seconds, e["t"])
            if kind == "match_start":
                level = e["level"]
            elif kind == "death":
                if e["killerTeam"] in (0, 1):
                    kills[e["killerTeam"]] += 1
            elif kind == "score":
                score = {"blue": e["blue"], "red": e["red"]}
            elif kind == "victory" and winner is None:
                winner = e["team"]
            elif kind == "owner":
                owners.setdefault(e["point"], set()).add(e["owner"])
            elif kind == "snapshot":
                snapshots.append(e)
    if winner is None:
        winner = 0 if score["blue"] > score["red"] else 1 if score["red"] > score["blue"] else -1

    # Stuck share per snapshot, over the bots alive through the whole window.
    stuck_shares = []
    for i in range(STUCK_WINDOW, len(snapshots)):
        window = snapshots[i - STUCK_WINDOW : i + 1]
        if any(s["id"] != window[0]["id"] for s in window):
            continue  # soldiers joined meanwhile; indices would not line up
        living = stuck = 0
        for k in range(len(window[0]["id"])):
            if not all(s["alive"][k] for s in window):
                continue
            living += 1
            if all(s["dest"][k] for s in window):
                a = window[0]["pos_dm"][3 * k : 3 * k + 3]
                b = window[-1]["pos_dm"][3 * k : 3 * k + 3]
                if math.dist(a, b) / 10.0 < STUCK_DISTANCE:
                    stuck += 1
        if living:
            stuck_shares.append(stuck / living)
    return {
        "level": level,
        "seconds": seconds,
        "kills": kills,
        "kpm": (kills[0] + kills[1]) / max(seconds / 60.0, 1e-9),
        "winner": winner,
        "score": score,
        "owners": owners,
        "stuck_mean": statistics.mean(stuck_shares) if stuck_shares else 0.0,
        "stuck_max": max(stuck_shares) if stuck_shares else 0.0,
    }


def soldier_figures(path):
    """Team kills, self kills, pistol share, idle, cover and packs of one log."""
    deaths = team_kills = self_kills = 0
    launch_self_kills = 0
    shots = pistol = packs = 0
    resupplies = heals = 0
    seconds = 0.0
    team_of = {}
    last_launch = {}  # actor -> time of its last launcher or grenade shot
    destroyed_at = {}  # vehicle -> time it was destroyed
    causes = collections.Counter()  # team kills by weapon
    snapshots = []
    with open(path) as f:
        for line in f:
            e = json.loads(line)
            kind = e["ev"]
            seconds = max(seconds, e["t"])
            if kind == "spawn" and "team" in e:
                team_of[e["actor"]] = e["team"]
            elif kind == "fire":
                shots += 1
                pistol += e["weapon"] == PISTOL
                packs += e["weapon"] in PACKS
                if e["weapon"] in LAUNCHED:
                    last_launch[e["actor"]] = e["t"]
            elif kind == "death":
                deaths += 1
                team_of.setdefault(e["actor"], e["team"])
                killer = e.get("killer", -1)
                if killer == e["actor"]:
                    self_kills += 1
                    if e["t"] - last_launch.get(killer, -1e9) <= SELF_KILL_WINDOW:
                        launch_self_kills += 1
                if killer >= 0 and team_of.get(killer) == e["team"]:
                    team_kills += 1
                    cause = e.get("weapon", "?")
                    if cause == "vehicle" and destroyed_at.get(e.get("vehicle")) == e["t"]:
                        cause = "vehicle crash"
                    causes[cause] += 1
            elif kind == "vehicle_destroyed":
                destroyed_at[e["vehicle"]] = e["t"]
            elif kind == "resupply":
                resupplies += 1
            elif kind == "heal":
                heals += 1
            elif kind == "snapshot":
                snapshots.append(e)
                for i, t in zip(e["id"], e["team"]):
                    team_of[i] = t

    # Idle: alive through a 30 s window, moved under 1 m over it, and at its
    # end neither walking anywhere nor at a cover point. Cover: of the dug-in bots
    # in a snapshot, those standing at their cover point.
    idle_shares = []
    dug_in = in_cover = 0
    for s in snapshots:
        if "dig_in" in s:
            for k, d in enumerate(s["dig_in"]):
                if d and s["alive"][k]:
                    dug_in += 1
                    in_cover += s["cover"][k] == 2
    for i in range(STUCK_WINDOW, len(snapshots)):
        window = snapshots[i - STUCK_WINDOW : i + 1]
        if any(s["id"] != window[0]["id"] for s in window):
            continue
        living = idle = 0
        for k in range(len(window[0]["id"])):
            if not all(s["alive"][k] for s in window):
                continue
            living += 1
            if window[-1]["dest"][k] or window[-1].get("cover", [0] * (k + 1))[k] == 2:
                continue
            a = window[0]["pos_dm"][3 * k : 3 * k + 3]
            b = window[-1]["pos_dm"][3 * k : 3 * k + 3]
            if math.dist(a, b) / 10.0 < STUCK_DISTANCE:
                idle += 1
        if living:
            idle_shares.append(idle / living)
    minutes = max(seconds / 60.0, 1e-9)
    return {
        "deaths": deaths,
        "team_kill_share": team_kills / deaths if deaths else 0.0,
        "self_kill_share": self_kills / deaths if deaths else 0.0,
        "launch_self_kills": launch_self_kills,
        "pistol_share": pistol / shots if shots else 0.0,
        "idle": statistics.mean(idle_shares) if idle_shares else 0.0,
        "cover_share": in_cover / dug_in if dug_in else None,
        "packs": packs,
        "team_kill_causes": causes,
        "resupply_pm": resupplies / minutes,
        "heal_pm": heals / minutes,
    }


def report_soldiers(results):
    """Prints the soldiers' figures of a level's matches; False on a missed goal."""
    ok = True
    for r in results:
        f = r["soldiers"]
        cover = "n/a" if f["cover_share"] is None else f"{100 * f['cover_share']:.0f} %"
        print(f"  {r['file']}: team kills {100 * f['team_kill_share']:.1f} % (self {100 * f['self_kill_share']:.1f} %),"
              f" launch self-kills {f['launch_self_kills']}, pistol {100 * f['pistol_share']:.1f} % of shots,"
              f" idle {100 * f['idle']:.2f} %, dug-in at cover {cover}, packs thrown {f['packs']},"
              f" resupplies {f['resupply_pm']:.2f}/min, heals {f['heal_pm']:.2f}/min")
    figures = [r["soldiers"] for r in results]
    tk = statistics.mean(f["team_kill_share"] for f in figures)
    idle = statistics.mean(f["idle"] for f in figures)
    covers = [f["cover_share"] for f in figures if f["cover_share"] is not None]
    print(f"  team kills: mean {100 * tk:.1f} % of deaths (goal under {100 * TEAM_KILL_GOAL:.0f} %);"
          f" pistol {100 * statistics.mean(f['pistol_share'] for f in figures):.1f} % of shots;"
          f" idle {100 * idle:.2f} % (goal under {100 * IDLE_GOAL:.0f} %);"
          f" dug-in at cover {'n/a' if not covers else f'{100 * statistics.mean(covers):.0f} %'}")
    causes = collections.Counter()
    for f in figures:
        causes.update(f["team_kill_causes"])
    if causes:
        print("  team kills by weapon: " + ", ".join(f"{w} {n}" for w, n in causes.most_common()))
    if any(f["team_kill_share"] >= TEAM_KILL_GOAL for f in figures):
        print("  GOAL MISSED: team kills at or above 5 % of deaths in a match")
        ok = False
    if any(f["launch_self_kills"] for f in figures):
        print("  GOAL MISSED: a launch killed its own thrower within a second")
        ok = False
    if idle >= IDLE_GOAL:
        print("  GOAL MISSED: idle share")
        ok = False
    if not all(f["packs"] for f in figures):
        print("  GOAL MISSED: a match in which no pack was thrown")
        ok = False
    return ok


def team(t):
    return {0: "blue", 1: "red"}.get(t, "draw")


def report(level, results):
    ok = True
    print(f"== {level}: {len(results)} matches")
    for r in results:
        print(f"  {r['file']}: kills blue {r['kills'][0]} red {r['kills'][1]}, {r['kpm']:.1f}/min, "
              f"score {r['score']['blue']}:{r['score']['red']}, winner {team(r['winner'])}, "
              f"stuck mean {100 * r['stuck_mean']:.2f} % max {100 * r['stuck_max']:.2f} %")
    kpm = [r["kpm"] for r in results]
    print(f"  kills/min: mean {statistics.mean(kpm):.1f}, min {min(kpm):.1f}, max {max(kpm):.1f}")
    wins = {t: sum(1 for r in results if r["winner"] == t) for t in (0, 1, -1)}
    print(f"  winners: blue {wins[0]}, red {wins[1]}, none {wins[-1]}")
    if not all(r["kills"][0] > 0 and r["kills"][1] > 0 for r in results):
        print("  GOAL MISSED: a match without kills on both sides")
        ok = False
    points = level_points(level)
    seen = {}
    for r in results:
        for p, teams in r["owners"].items():
            seen.setdefault(p, set()).update(teams)
    for p, (start, capturable) in sorted(points.items()):
        teams = seen.get(p, set()) | ({start} if start in (0, 1) else set())
        line = f"  point {p}: owned by {', '.join(team(t) for t in sorted(teams)) or 'nobody'}"
        if not capturable:
            line += " (cannot be captured)"
        elif not {0, 1} <= teams:
            line += "  GOAL MISSED: not owned by both teams"
            ok = False
        print(line)
    stuck = statistics.mean(r["stuck_mean"] for r in results)
    print(f"  stuck: mean {100 * stuck:.2f} % of living bots (goal under {100 * STUCK_GOAL:.0f} %)")
    if stuck >= STUCK_GOAL:
        ok = False
    if all("soldiers" in r for r in results):
        ok = report_soldiers(results) and ok
    if all("vehicles" in r for r in results):
        ok = report_vehicles(results) and ok
    return ok


def match_series(path):
    """The charts' figures of one log: score and flags over time, kills per
    minute by the killing team, deaths (x, z, team) and capture points."""
    out = {"level": None, "seconds": 0.0, "score": [(0.0, 0, 0)], "flags": [(0.0, 0, 0)],
           "kpm": [[], []], "deaths": []}
    with open(path) as f:
        for line in f:
            try:
                e = json.loads(line)
            except ValueError:
                continue
            t, kind = e.get("t", 0.0), e.get("ev")
            out["seconds"] = max(out["seconds"], t)
            if kind == "match_start":
                out["level"] = e.get("level")
            elif kind in ("score", "flags"):
                out[kind].append((t, e["blue"], e["red"]))
            elif kind == "death":
                pos = e.get("pos", [0, 0, 0])
                out["deaths"].append((pos[0], pos[2], e.get("team", -1)))
                k = e.get("killerTeam", -1)
                if k in (0, 1):
                    minute = int(t // 60)
                    for bins in out["kpm"]:
                        bins.extend([0] * (minute + 1 - len(bins)))
                    out["kpm"][k][minute] += 1
    return out


def write_plots(paths, folder):
    """Per log: NAME-score.png (score and flags over time), NAME-kills.png
    (kills per minute) and NAME-deaths.png (where soldiers died, by team, over
    the capture points). Returns the files written."""
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    colours = {0: "#2f6bd6", 1: "#d63a2f", -1: "#888888"}
    os.makedirs(folder, exist_ok=True)
    written = []
    for path in paths:
        m = match_series(path)
        name = os.path.splitext(os.path.basename(path))[0]
        title = m["level"] if name == m["level"] else f"{m['level']} ({name})"

        fig, (top, bottom) = plt.subplots(2, 1, sharex=True, figsize=(9, 6))
        for ax, key, label in ((top, "score", "score"), (bottom, "flags", "flags held")):
            series = m[key] + [(m["seconds"],) + m[key][-1][1:]]
            minutes = [t / 60 for t, _, _ in series]
            for side, team_index in (("blue", 1), ("red", 2)):
                ax.step(minutes, [s[team_index] for s in series], where="post", label=side,
                        color=colours[team_index - 1], linewidth=2)
            ax.set_ylabel(label)
            ax.grid(alpha=0.3)
        top.legend(loc="upper left")
        top.set_title(f"Score and flags: {title}")
        bottom.set_xlabel("minutes")
        written.append(os.path.join(folder, f"{name}-score.png"))
        fig.savefig(written[-1], dpi=100, bbox_inches="tight")
        plt.close(fig)

        fig, ax = plt.subplots(figsize=(9, 4))
        n = max(len(m["kpm"][0]), 1)
        xs = range(n)
        for k, offset in ((0, -0.2), (1, 0.2)):
            bins = m["kpm"][k] + [0] * (n - len(m["kpm"][k]))
            ax.bar([x + offset for x in xs], bins, width=0.4, color=colours[k], label=team(k) + " kills")
        ax.set_xlabel("minute")
        ax.set_ylabel("kills")
        ax.set_title(f"Kills per minute: {title}")
        ax.legend()
        ax.grid(axis="y", alpha=0.3)
        written.append(os.path.join(folder, f"{name}-kills.png"))
        fig.savefig(written[-1], dpi=100, bbox_inches="tight")
        plt.close(fig)

        fig, ax = plt.subplots(figsize=(7, 7))
        for side in (0, 1, -1):
            pts = [(x, z) for x, z, t in m["deaths"] if t == side]
            if pts:
                ax.scatter([p[0] for p in pts], [p[1] for p in pts], s=10, alpha=0.5, color=colours[side],
                           label=f"{team(side)} died" if side >= 0 else "others died")
        for point, (x, z) in level_positions(m["level"]).items():
            ax.plot(x, z, marker="^", color="black", markersize=9)
            ax.annotate(point, (x, z), textcoords="offset points", xytext=(6, 6))
        ax.set_aspect("equal", adjustable="datalim")
        ax.set_xlabel("x (m)")
        ax.set_ylabel("z (m)")
        ax.set_title(f"Deaths: {title}")
        ax.legend(loc="upper right")
        ax.grid(alpha=0.3)
        written.append(os.path.join(folder, f"{name}-deaths.png"))
        fig.savefig(written[-1], dpi=100, bbox_inches="tight")
        plt.close(fig)
    return written


def level_positions(level):
    """Capture points of a level file: name -> (x, z)."""
    out = {}
    data = level_file(level)
    if data is None:
        return out

    def walk(node, origin):
        p = node.get("position", [0, 0, 0])
        here = (origin[0] + p[0], origin[1] + p[2])
        if any(c.get("type") == "CapturePoint" for c in node.get("components", [])):
            out[node.get("name", "?")] = here
        for child in node.get("children", []):
            walk(child, here)

    for node in data.get("objects", []):
        walk(node, (0, 0))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--levels", nargs="+", default=["valley"])
    ap.add_argument("--seeds", default="1-5")
    ap.add_argument("--seconds", type=float, default=600)
    ap.add_argument("--bots", default="")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "frontline"))
    ap.add_argument("--keep", help="folder to keep the logs in")
    ap.add_argument("--reverse", action="store_true", help="swap the teams' starting points")
    ap.add_argument("--difficulty", choices=["easy", "normal"], default="normal")
    ap.add_argument("--jobs", type=int, default=4, help="matches run at once")
    ap.add_argument("--logs", nargs="+", help="analyse these logs instead of running matches")
    ap.add_argument("--plots", metavar="DIR", help="also draw each match's charts as PNG files in DIR")
    a = ap.parse_args()

    by_level = {}
    if a.logs:
        for path in a.logs:
            r = analyse(path)
            r["soldiers"] = soldier_figures(path)
            r["vehicles"] = vehicle_figures(path)
            r["file"] = os.path.basename(path)
            by_level.setdefault(r["level"], []).append(r)
    else:
        folder = a.keep or tempfile.mkdtemp(prefix="frontline-battles-")
        os.makedirs(folder, exist_ok=True)
        jobs = [(level, seed) for level in a.levels for seed in seeds_of(a.seeds)]
        cfg = os.path.join(folder, f"cfg-{a.difficulty}")
        os.makedirs(cfg, exist_ok=True)
        with open(os.path.join(cfg, "settings.json"), "w") as f:
            json.dump({"difficulty": 0 if a.difficulty == "easy" else 1}, f)
        suffix = ("-reverse" if a.reverse else "") + ("-easy" if a.difficulty == "easy" else "")
        running = []
        pending = list(jobs)

        def finish(level, log, p):
            if p.wait() != 0:
                print(f"frontline failed on {log}", file=sys.stderr)
                return False
            r = analyse(log)
            r["soldiers"] = soldier_figures(log)
            r["vehicles"] = vehicle_figures(log)
            r["file"] = os.path.basename(log)
            by_level.setdefault(level, []).append(r)
            return True

        while pending or running:
            while pending and len(running) < max(a.jobs, 1):
                level, seed = pending.pop(0)
                log = os.path.join(folder, f"{level}-{seed}{suffix}.jsonl")
                args = [a.binary, "--headless", "--level", level, "--seconds", str(a.seconds), "--seed",
                        str(seed), "--events", log, "--config-dir", cfg]
                if a.bots:
                    args += ["--bots", a.bots]
                if a.reverse:
                    args.append("--reverse")
                running.append((level, log, subprocess.Popen(args, stdout=subprocess.DEVNULL,
                                                             stderr=subprocess.DEVNULL)))
            level, log, p = running.pop(0)
            if not finish(level, log, p):
                return 2
    ok = all([report(level, results) for level, results in by_level.items()])
    if a.plots:
        logs = a.logs or [os.path.join(folder, r["file"]) for rs in by_level.values() for r in rs]
        for png in write_plots(logs, a.plots):
            print(f"  chart {png}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
