#!/usr/bin/env python3
"""Checks every #include in src/, tests/ and bench/ against the module map CMake
writes at configure time (cmake/IncludeRules.cmake). Prints one line per broken
rule, naming the file, the line and the rule, and exits 1 if there is any.

Rules:
  outside-dependencies      a target includes only its own headers and those of
                            the targets it links (and what they pass on publicly)
  platform-includes-game    platform/ never includes a game folder
  wrapped-library           SDL, GL, Bullet, Recast/Detour, OpenAL and ImGui headers
                            are included only by the targets that link the library;
                            game code never includes them
  wrapped-library-through   the same, reached through another target's header
  wrapped-library-exported  a target never passes a wrapped library on to its users
  header-cycle              project headers include each other in no cycle
  folder-cycle              nor do the headers of the game's folders
  folder-without-target     every file under src/ belongs to a target
"""
import argparse
import fnmatch
import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
SYSTEM_DIRS = {"/usr/include", "/usr/local/include"}


def link_only(entry):
    m = re.fullmatch(r"\$<LINK_ONLY:(.+)>", entry)
    return m.group(1) if m else None


class Target:
    def __init__(self, d):
        self.name = d["name"]
        self.kind = d["kind"]
        self.dirs = d.get("dirs", [])
        self.files = d.get("files", [])
        self.links = d.get("links", [])  # every direct dependency
        self.interface = [e for e in d.get("interface", []) if link_only(e) is None]
        self.interface_includes = d.get("interface_includes", [])
        self.lists = d.get("lists", "CMakeLists.txt")


class Checker:
    def __init__(self, rules):
        self.root = rules["root"]
        self.include_roots = [os.path.join(self.root, r) for r in rules["include_roots"]]
        self.scan = rules["scan"]
        self.targets = {t["name"]: Target(t) for t in rules["targets"]}
        self.libraries = rules["libraries"]
        self.errors = []
        self.resolved = {}  # (directory of a quoted include or None, text) -> path or None
        self.library_by_header = {}
        self.reached = {}
        self.includes = {}  # path -> [(line, kind, text)]
        self.owner_by_file = {}
        self.owner_by_dir = {}
        for t in self.targets.values():
            for f in t.files:
                self.owner_by_file[os.path.join(self.root, f)] = t
            for d in t.dirs:
                self.owner_by_dir[os.path.join(self.root, d)] = t
        # The game's top folders (match/util is part of match).
        self.game_folders = sorted({d.split("/")[1] for t in self.targets.values() if t.kind == "game"
                                    for d in t.dirs + [os.path.dirname(f) for f in t.files]})

    # --- the include graph -------------------------------------------------
    def rel(self, path):
        return os.path.relpath(path, self.root)

    def owner(self, path):
        """The target a file belongs to; None for shared helpers (a "support" scope)."""
        t = self.owner_by_file.get(path) or self.owner_by_dir.get(os.path.dirname(path))
        return None if t is None or t.kind == "support" else t

    def parse(self, path):
        if path not in self.includes:
            found = []
            in_comment = False
            with open(path, encoding="utf-8", errors="replace") as f:
                for n, line in enumerate(f, 1):
                    if in_comment:
                        if "*/" not in line:
                            continue
                        line = line.split("*/", 1)[1]
                        in_comment = False
                    m = INCLUDE.match(line)
                    if m:
                        found.append((n, m.group(1), m.group(2)))
                    elif "/*" in line and "*/" not in line.split("/*", 1)[1]:
                        in_comment = True
            self.includes[path] = found
        return self.includes[path]

    def resolve(self, path, bracket, text):
        """The project file an include names, or None for a system or library header."""
        key = (os.path.dirname(path) if bracket == '"' else None, text)
        if key not in self.resolved:
            self.resolved[key] = None
            for base in ([key[0]] if key[0] else []) + self.include_roots:
                p = os.path.normpath(os.path.join(base, text))
                if os.path.isfile(p):
                    self.resolved[key] = p
                    break
        return self.resolved[key]

    def library_of(self, text):
        if text not in self.library_by_header:
            self.library_by_header[text] = next(
                (lib for lib in self.libraries if any(fnmatch.fnmatchcase(text, p) for p in lib["headers"])),
                None)
        return self.library_by_header[text]

    def reached_libraries(self, path):
        """Wrapped libraries a project header reaches through project headers:
        {library name: the include chain}."""
        if path not in self.reached:
            self.reached[path] = {}  # an include cycle ends here; check_cycles reports it
            out = {}
            for _, bracket, text in self.parse(path):
                target = self.resolve(path, bracket, text)
                if target:
                    for name, chain in self.reached_libraries(target).items():
                        out.setdefault(name, [self.rel(target)] + chain)
                elif self.library_of(text):
                    out.setdefault(self.library_of(text)["name"], ["<%s>" % text])
            self.reached[path] = out
        return self.reached[path]

    # --- target permissions ------------------------------------------------
    def visible(self, target):
        """Targets whose headers `target` may include: itself, what it links, and
        what those pass on to their users."""
        seen = {target.name}
        todo = list(target.links)
        while todo:
            name = todo.pop()
            if name in seen:
                continue
            seen.add(name)
            if name in self.targets:
                todo.extend(self.targets[name].interface)
        return seen

    def library_users(self, lib):
        return sorted(t.name for t in self.targets.values() if lib["target"] in t.links)

    def report(self, path, line, rule, message):
        where = "%s:%d" % (self.rel(path), line) if line else self.rel(path)
        error = "%s: error: [%s] %s" % (where, rule, message)
        if error not in self.errors:  # a shared test header is checked once per test including it
            self.errors.append(error)

    # --- rules -------------------------------------------------------------
    def check_library(self, path, line, target, lib, text, through=None):
        if target.kind != "game" and lib["target"] in target.links:
            return
        users = ", ".join(self.library_users(lib)) or "no target"
        wrappers = ", ".join(n for n in self.library_users(lib) if self.targets[n].kind == "platform")
        if through:
            rule = "wrapped-library-through"
            what = '"%s" reaches %s headers (%s)' % (through[0], lib["name"], " -> ".join(through))
        else:
            rule = "wrapped-library"
            what = "<%s> is a %s header" % (text, lib["name"])
        if target.kind == "game":
            why = "game code never includes %s headers; they stay inside %s" % (
                lib["name"], wrappers or "platform/")
        else:
            why = "%s does not link %s (only %s do)" % (target.name, lib["target"], users)
        self.report(path, line, rule, "%s: %s" % (what, why))

    def check_file(self, path, target, visible, seen):
        """Checks the includes of `path` as part of `target`; headers of no target
        (shared test helpers) are checked as part of the target including them."""
        if path in seen:
            return
        seen.add(path)
        for line, bracket, text in self.parse(path):
            included = self.resolve(path, bracket, text)
            if included is None:
                lib = self.library_of(text)
                if lib:
                    self.check_library(path, line, target, lib, text)
                continue
            other = self.owner(included)
            if other is None:
                self.check_file(included, target, visible, seen)
                continue
            if other is target:
                continue
            if target.kind == "platform" and other.kind == "game":
                self.report(path, line, "platform-includes-game",
                            '"%s" is game code (%s); platform/ never includes a game folder (%s)'
                            % (text, other.name, ", ".join(self.game_folders)))
            elif other.name not in visible:
                self.report(path, line, "outside-dependencies",
                            '"%s" belongs to %s, which %s does not build on (it links: %s)'
                            % (text, other.name, target.name, ", ".join(sorted(target.links)) or "nothing"))
            for name, chain in sorted(self.reached_libraries(included).items()):
                lib = next(l for l in self.libraries if l["name"] == name)
                self.check_library(path, line, target, lib, None, [self.rel(included)] + chain)

    def check_exports(self):
        for t in self.targets.values():
            cmake_lists = os.path.join(self.root, t.lists)
            for lib in self.libraries:
                if lib["target"] in t.interface:
                    self.report(cmake_lists, None, "wrapped-library-exported",
                                "%s links %s publicly, so its users compile with %s on their include path; "
                                "link it PRIVATE" % (t.name, lib["target"], lib["name"]))
                exported = set(t.interface_includes) & (set(lib["include_dirs"]) - SYSTEM_DIRS)
                if exported:
                    self.report(cmake_lists, None, "wrapped-library-exported",
                                "%s exports %s's include path (%s) to its users"
                                % (t.name, lib["name"], ", ".join(sorted(exported))))

    def check_cycles(self):
        headers = [p for p in self.includes if p.endswith((".h", ".hpp"))]
        graph = {}
        for h in headers:
            graph[h] = [r for r in (self.resolve(h, b, t) for _, b, t in self.parse(h)) if r]
        for component in strongly_connected(graph):
            if len(component) == 1 and component[0] not in graph.get(component[0], []):
                continue
            chain = one_cycle(graph, set(component))
            first = chain[0]
            line = next(n for n, b, t in self.parse(first) if self.resolve(first, b, t) == chain[1])
            self.report(first, line, "header-cycle",
                        "headers include each other: %s" % " -> ".join(self.rel(p) for p in chain))

    def check_folder_cycles(self):
        """Game folders call each other both ways from their sources, but their
        headers form no cycle: otherwise a change to one header rebuilds
        folders that never use it."""
        def folder(path):
            t = self.owner(path)
            if t is None or t.kind != "game" or not path.endswith((".h", ".hpp")):
                return None
            return self.rel(path).split(os.sep)[1]  # src/<folder>/...

        edges = {}  # (from folder, to folder) -> [(header, line, included header)]
        for h in sorted(self.includes):
            a = folder(h)
            if a is None:
                continue
            for n, b, t in self.parse(h):
                r = self.resolve(h, b, t)
                if r and folder(r) not in (None, a):
                    edges.setdefault((a, folder(r)), []).append((h, n, r))
        graph = {}
        for a, b in sorted(edges):
            graph.setdefault(a, []).append(b)
            graph.setdefault(b, [])
        for component in strongly_connected(graph):
            if len(component) < 2:
                continue
            chain = one_cycle(graph, set(component))
            inside = [e for pair, found in sorted(edges.items())
                      if pair[0] in component and pair[1] in component for e in found]
            first, line, _ = edges[(chain[0], chain[1])][0]
            self.report(first, line, "folder-cycle",
                        "the headers of game folders %s include each other (%s); break one direction of: %s"
                        % (", ".join(component), " -> ".join(chain),
                           "; ".join("%s:%d -> %s" % (self.rel(h), n, self.rel(r)) for h, n, r in inside)))

    def run(self):
        files = []
        for top in self.scan:
            for base, dirs, names in os.walk(os.path.join(self.root, top)):
                dirs.sort()
                files.extend(os.path.join(base, n) for n in sorted(names) if n.endswith(SOURCE_SUFFIXES))
        visible = {}
        for path in files:
            target = self.owner(path)
            if target is None:
                self.parse(path)
                if self.rel(path).startswith("src" + os.sep):
                    self.report(path, None, "folder-without-target",
                                "belongs to no target: each src/ folder is a CMake target of its own "
                                "(frontline_module) or part of the game library")
                continue
            if target.name not in visible:
                visible[target.name] = self.visible(target)
            self.check_file(path, target, visible[target.name], set())
        self.check_exports()
        self.check_cycles()
        self.check_folder_cycles()
        return self.errors


def strongly_connected(graph):
    """Tarjan's algorithm, iterative; returns the components as lists."""
    index, low, stack, on_stack, out = {}, {}, [], set(), []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, 0)]
        while work:
            node, i = work.pop()
            if i == 0:
                index[node] = low[node] = counter
                counter += 1
                stack.append(node)
                on_stack.add(node)
            edges = graph.get(node, [])
            if i < len(edges):
                work.append((node, i + 1))
                nxt = edges[i]
                if nxt not in index:
                    work.append((nxt, 0))
                elif nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
                continue
            if low[node] == index[node]:
                component = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    component.append(w)
                    if w == node:
                        break
                out.append(sorted(component))
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
    return out


def one_cycle(graph, component):
    """A shortest include chain from the component's first header back to itself."""
    start = min(component)
    previous = {start: None}
    frontier = [start]
    while frontier:
        following = []
        for node in frontier:
            for nxt in graph.get(node, []):
                if nxt == start:
                    chain = [node]
                    while previous[chain[-1]] is not None:
                        chain.append(previous[chain[-1]])
                    return list(reversed(chain)) + [start]
                if nxt in component and nxt not in previous:
                    previous[nxt] = node
                    following.append(nxt)
        frontier = following
    return [start, start]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rules", required=True, help="the JSON map CMake writes")
    parser.add_argument("--stamp", help="file to touch when every rule holds")
    args = parser.parse_args()
    with open(args.rules, encoding="utf-8") as f:
        rules = json.load(f)
    checker = Checker(rules)
    errors = checker.run()
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print("include rules: %d broken (the targets and what they link are in the CMakeLists.txt files)"
              % len(errors), file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
