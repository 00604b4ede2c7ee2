#!/usr/bin/env python3
"""Installs the built game into a temporary prefix and runs it from there.

    install_test.py BUILD_DIR

The installed program must find its own assets (the copy under the prefix, not
the source tree: the test renames a level in that copy and plays it by the new
name), tell its version, and, with a display, open its window. The desktop
entry and the AppStream file must pass their validators. The program in the
build tree must find the source tree's assets with no environment to help.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

APP_ID = "org.frontline.Frontline"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(args, env, **kw):
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=240, **kw)


def clean_env(tmp):
    env = {k: v for k, v in os.environ.items() if not k.startswith("FRONTLINE_")}
    env["HOME"] = os.path.join(tmp, "home")  # navigation cache and settings stay in the test
    return env


def main():
    build = os.path.abspath(sys.argv[1])
    tmp = tempfile.mkdtemp(prefix="frontline-install-")
    try:
        prefix = os.path.join(tmp, "prefix")
        env = clean_env(tmp)
        r = run(["cmake", "--install", build, "--prefix", prefix], env)
        check(r.returncode == 0, "cmake --install: " + r.stderr.strip())
        if r.returncode != 0:
            return 1

        share = os.path.join(prefix, "share")
        files = {
            "program": os.path.join(prefix, "bin", "frontline"),
            "assets": os.path.join(share, "frontline", "assets", "scenes.json"),
            "shaders": os.path.join(share, "frontline", "assets", "shaders", "standard.frag"),
            "desktop entry": os.path.join(share, "applications", APP_ID + ".desktop"),
            "metainfo": os.path.join(share, "metainfo", APP_ID + ".metainfo.xml"),
            "icon": os.path.join(share, "icons", "hicolor", "scalable", "apps", APP_ID + ".svg"),
        }
        for what, path in files.items():
            check(os.path.isfile(path), f"{what} installed at {path}")
        check(os.access(files["program"], os.X_OK), "the program is executable")

        r = run(["desktop-file-validate", files["desktop entry"]], env)
        check(r.returncode == 0 and not r.stdout.strip(), "desktop-file-validate: " + r.stdout + r.stderr)
        r = run(["appstreamcli", "validate", "--no-net", "--explain", files["metainfo"]], env)
        check(r.returncode == 0, "appstreamcli validate: " + r.stdout + r.stderr)
        with open(files["metainfo"]) as f:
            check("@PROJECT_VERSION@" not in f.read(), "metainfo carries the version")

        program = files["program"]
        r = run([program, "--version"], env)
        check(r.returncode == 0 and r.stdout.startswith("frontline ") and len(r.stdout.split()) == 2,
              "--version: " + r.stdout + r.stderr)

        # Play a level only the installed copy knows by that name.
        scenes_path = files["assets"]
        with open(scenes_path) as f:
            scenes = json.load(f)
        for s in scenes["scenes"]:
            if s["name"] == "proving_ground":
                s["name"] = "installed_ground"
        with open(scenes_path, "w") as f:
            json.dump(scenes, f)
        events = os.path.join(tmp, "installed.jsonl")
        args = ["--headless", "--level", "installed_ground", "--seconds", "3", "--events", events,
                "--config-dir", os.path.join(tmp, "config")]
        r = run([program] + args, env, cwd="/")
        check(r.returncode == 0, "installed program plays from its own assets: " + r.stderr.strip())
        if r.returncode == 0:
            with open(events) as f:
                first = json.loads(f.readline())
            check(first.get("level") == "installed_ground", f"match_start names the level: {first}")
            # The installed program plays its own log again, every line as recorded.
            r = run([program, "--replay", events, "--headless", "--config-dir", os.path.join(tmp, "config")],
                    env, cwd="/")
            check(r.returncode == 0 and "replay matched" in r.stdout and "stopped early" not in r.stdout,
                  "installed program replays its log: " + r.stdout + r.stderr)

        if os.environ.get("DISPLAY"):
            shot = os.path.join(tmp, "installed.png")
            r = run([program, "--level", "installed_ground", "--screenshot", shot, "--frames", "3",
                     "--config-dir", os.path.join(tmp, "config")], env, cwd="/")
            drawn = os.path.exists(shot) and os.path.getsize(shot) > 1000
            check(r.returncode == 0 and drawn, "installed program opens its window: " + r.stderr.strip())

        # The build tree's program, run from elsewhere, finds the source assets.
        r = run([os.path.join(build, "frontline"), "--headless", "--level", "proving_ground", "--seconds", "1",
                 "--config-dir", os.path.join(tmp, "config")], env, cwd="/")
        check(r.returncode == 0, "build-tree program finds its assets: " + r.stderr.strip())
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print("1 passed, 0 failed" if not failures else f"0 passed, 1 failed ({len(failures)} checks)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
