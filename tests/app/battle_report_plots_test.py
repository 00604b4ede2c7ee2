#!/usr/bin/env python3
"""scripts/battle_report.py --plots: the charts' figures of a small match log
worked out by hand, and the three PNG files drawn for it."""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LOG = """{"t":0.0,"ev":"match_start","level":"proving_ground","seed":1}
{"t":0.017,"ev":"flags","blue":1,"red":0}
{"t":0.017,"ev":"flags","blue":1,"red":1}
{"t":20.4,"ev":"death","actor":3,"team":1,"killerTeam":0,"pos":[1.0,0.0,2.0]}
{"t":20.4,"ev":"score","blue":1,"red":0}
{"t":61.0,"ev":"death","actor":1,"team":0,"killerTeam":1,"pos":[5.0,0.0,5.0]}
{"t":61.0,"ev":"score","blue":1,"red":1}
{"t":70.0,"ev":"flags","blue":2,"red":1}
{"t":85.0,"ev":"death","actor":3,"team":1,"killerTeam":0,"pos":[-2.5,1.0,7.0]}
{"t":85.0,"ev":"score","blue":3,"red":1}
{"t":130.0,"ev":"match_end"}
"""
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def main():
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.join(ROOT, "scripts"))
    import battle_report as br
    tmp = tempfile.mkdtemp(prefix="frontline-plots-")
    try:
        log = os.path.join(tmp, "small.jsonl")
        with open(log, "w") as f:
            f.write(LOG)
        m = br.match_series(log)
        check(m["level"] == "proving_ground", f"level {m['level']}")
        check(m["seconds"] == 130.0, f"seconds {m['seconds']}")
        check(m["score"] == [(0.0, 0, 0), (20.4, 1, 0), (61.0, 1, 1), (85.0, 3, 1)], f"score {m['score']}")
        check(m["flags"] == [(0.0, 0, 0), (0.017, 1, 0), (0.017, 1, 1), (70.0, 2, 1)], f"flags {m['flags']}")
        check(m["kpm"] == [[1, 1], [0, 1]], f"kills per minute {m['kpm']}")
        check(m["deaths"] == [(1.0, 2.0, 1), (5.0, 5.0, 0), (-2.5, 7.0, 1)], f"deaths {m['deaths']}")
        check(set(br.level_positions("proving_ground")) == {"BlueSpawn", "RedSpawn", "Center"}, "capture points")

        charts = os.path.join(tmp, "charts")
        r = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "battle_report.py"), "--logs", log,
                            "--plots", charts], capture_output=True, text=True, timeout=120)
        for kind in ("score", "kills", "deaths"):
            png = os.path.join(charts, f"small-{kind}.png")
            ok = os.path.isfile(png) and os.path.getsize(png) > 5000
            if ok:
                with open(png, "rb") as f:
                    ok = f.read(8) == b"\x89PNG\r\n\x1a\n"
            check(ok, f"{png} drawn: {r.stdout[-300:]} {r.stderr[-500:]}")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print("1 passed, 0 failed" if not failures else f"0 passed, 1 failed ({len(failures)} checks)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
