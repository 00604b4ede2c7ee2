#!/usr/bin/env python3
"""The include checker on tiny trees made here: each case writes a few files
into a fresh tree and names the rules it must report (none for a sound tree)."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "cmake"))
import check_includes  # noqa: E402

BULLET = {"target": "PkgConfig::BULLET", "name": "Bullet", "headers": ["bt*.h", "LinearMath/*"],
          "include_dirs": ["/usr/include/bullet"]}
SDL = {"target": "SDL2::SDL2", "name": "SDL", "headers": ["SDL.h"], "include_dirs": ["/usr/include/SDL2"]}


def targets(physics_interface=("platform_core",), physics_includes=()):
    return [
        {"name": "platform_core", "kind": "platform", "dirs": ["src/platform/core"], "links": []},
        {"name": "platform_physics", "kind": "platform", "dirs": ["src/platform/physics"],
         "links": ["platform_core", "PkgConfig::BULLET"], "interface": list(physics_interface),
         "interface_includes": list(physics_includes)},
        {"name": "platform_render", "kind": "platform", "dirs": ["src/platform/render"],
         "links": ["platform_physics"]},
        {"name": "game", "kind": "game", "dirs": ["src/match", "src/actors", "src/weapons"],
         "links": ["platform_physics", "PkgConfig::BULLET"]},
        {"name": "test_physics", "kind": "test", "dirs": ["tests/physics"], "links": ["platform_physics"]},
        {"name": "support", "kind": "support", "dirs": ["tests/support"], "links": []},
    ]


# Every tree has these; a case adds or replaces files.
BASE = {
    "src/platform/core/Core.h": "#pragma once\n",
    "src/platform/physics/Physics.h": '#pragma once\n#include "platform/core/Core.h"\n',
    "src/platform/physics/World.h": "#pragma once\n#include <btBulletDynamicsCommon.h>\n",
    "src/platform/physics/World.cpp": '#include "platform/physics/World.h"\n#include <LinearMath/btVector3.h>\n',
    "src/actors/Actor.h": '#pragma once\n#include "platform/physics/Physics.h"\n',
    "src/weapons/Weapon.h": '#pragma once\n#include "actors/Actor.h"\n',
    "src/match/Registry.cpp": '#include "weapons/Weapon.h"\n#include "actors/Actor.h"\n',
    "tests/support/Fixture.h": '#pragma once\n#include "platform/physics/Physics.h"\n',
    "tests/physics/WorldTest.cpp": '#include "Fixture.h"\n#include <vector>\n',
}

CASES = [
    ("the sound tree", {}, {}, []),
    ("platform includes a game folder",
     {"src/platform/render/Draw.cpp": '#include "actors/Actor.h"\n'}, {}, ["platform-includes-game"]),
    ("a module includes one it does not build on",
     {"src/platform/physics/Body.cpp": '#include "platform/render/Draw.h"\n',
      "src/platform/render/Draw.h": "#pragma once\n"}, {}, ["outside-dependencies"]),
    ("what a dependency links privately is not passed on",
     {"src/platform/render/Draw.cpp": '#include "platform/core/Core.h"\n'},
     {"physics_interface": ["$<LINK_ONLY:platform_core>"]}, ["outside-dependencies"]),
    ("what a dependency links publicly is",
     {"src/platform/render/Draw.cpp": '#include "platform/core/Core.h"\n'}, {}, []),
    ("game code includes Bullet even when it links it",
     {"src/actors/Body.cpp": "#include <btBulletDynamicsCommon.h>\n"}, {}, ["wrapped-library"]),
    ("a module includes a library it does not link",
     {"src/platform/render/Window.cpp": "#include <SDL.h>\n"}, {}, ["wrapped-library"]),
    ("a module's header that includes Bullet, from outside the module",
     {"src/platform/render/Draw.cpp": '#include "platform/physics/World.h"\n'}, {}, ["wrapped-library-through"]),
    ("a shared test header is checked as part of the test including it",
     {"tests/support/Fixture.h": '#pragma once\n#include "actors/Actor.h"\n'}, {}, ["outside-dependencies"]),
    ("a commented-out include is no include",
     {"src/platform/render/Draw.cpp": '/*\n#include "actors/Actor.h"\n*/\n'}, {}, []),
    ("a module passes Bullet on to its users",
     {}, {"physics_interface": ["platform_core", "PkgConfig::BULLET"]}, ["wrapped-library-exported"]),
    ("a module exports Bullet's include path",
     {}, {"physics_includes": ["/usr/include/bullet"]}, ["wrapped-library-exported"]),
    ("a source folder no target owns",
     {"src/platform/extra/Extra.h": "#pragma once\n"}, {}, ["folder-without-target"]),
    ("two headers include each other",
     {"src/actors/A.h": '#pragma once\n#include "actors/B.h"\n', "src/actors/B.h": '#pragma once\n#include "A.h"\n'},
     {}, ["header-cycle"]),
    ("two game folders include each other through headers",
     {"src/actors/Actor.h": '#pragma once\n#include "weapons/Slot.h"\n', "src/weapons/Slot.h": "#pragma once\n"},
     {}, ["folder-cycle"]),
]


class CheckIncludesTest(unittest.TestCase):
    def run_case(self, files, options):
        with tempfile.TemporaryDirectory() as root:
            for path, text in {**BASE, **files}.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            rules = {"root": root, "scan": ["src", "tests"], "include_roots": ["src", "tests/support"],
                     "targets": targets(**options), "libraries": [BULLET, SDL]}
            return check_includes.Checker(rules).run()

    def test_cases(self):
        for name, files, options, expected in CASES:
            with self.subTest(name):
                errors = self.run_case(files, options)
                found = sorted(e.split("[", 1)[1].split("]", 1)[0] for e in errors)
                self.assertEqual(found, sorted(expected), "\n".join(errors))

    def test_message_names_the_file_line_and_rule(self):
        errors = self.run_case({"src/platform/render/Draw.cpp": '#include <vector>\n#include "actors/Actor.h"\n'}, {})
        self.assertEqual(len(errors), 1)
        self.assertTrue(errors[0].startswith("src/platform/render/Draw.cpp:2: error: [platform-includes-game]"),
                        errors[0])

    def test_cycle_names_its_chain(self):
        errors = self.run_case({"src/actors/Actor.h": '#pragma once\n#include "weapons/Slot.h"\n',
                                "src/weapons/Slot.h": "#pragma once\n"}, {})
        self.assertIn("actors -> weapons -> actors", errors[0])
        self.assertIn("src/actors/Actor.h:2 -> src/weapons/Slot.h", errors[0])
        self.assertIn("src/weapons/Weapon.h:2 -> src/actors/Actor.h", errors[0])


if __name__ == "__main__":
    unittest.main()
