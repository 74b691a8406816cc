#!/usr/bin/env python3
"""Keeps the libraries under src/ a one-way graph.

Reads the graph CMake writes at configure time (one line per target: name, type,
folder, QML module URI, sources, linked targets) and fails when
  - two targets link each other, directly or around a longer cycle;
  - a file includes a header (or a QML file imports a module) of a library its own
    target does not link directly;
  - a file under src/ that is included belongs to no target, or to two.

Usage: check-library-graph.py GRAPH SRC_ROOT
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
MOC_INCLUDE = re.compile(r'Q_MOC_INCLUDE\(\s*"([^"]+)"\s*\)')
QML_IMPORT = re.compile(r'^\s*import\s+(Tarvik(?:\.[A-Za-z0-9_]+)*)', re.M)
GENEX = re.compile(r'^\$<(?:LINK_ONLY|BUILD_INTERFACE):(.*)>$')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.qml')


class Target:
    def __init__(self, name, kind, folder, uri, sources, links):
        self.name = name
        self.kind = kind
        self.folder = folder
        self.uri = uri
        self.sources = sources
        self.links = links


def split_list(text):
    return [item for item in text.split(';') if item]


def link_name(item):
    match = GENEX.match(item)
    return match.group(1) if match else item


def read_graph(path, src_root):
    """The targets with at least one source under `src_root`."""
    targets = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line:
                continue
            name, kind, folder, uri, sources, links = (line.split('\t') + [''] * 6)[:6]
            folder = os.path.realpath(os.path.join(src_root, folder))
            files = set()
            for source in split_list(sources):
                if source.startswith('$<'):
                    continue
                full = os.path.normpath(os.path.join(folder, source))
                if full.startswith(src_root + os.sep) and full.endswith(SOURCE_SUFFIXES):
                    files.add(full)
            if files:
                targets[name] = Target(name, kind, folder, uri, files,
                                       {link_name(item) for item in split_list(links)})
    for target in targets.values():
        target.links = {name for name in target.links if name in targets and name != target.name}
    return targets


def find_cycle(targets):
    """One cycle of the link graph as a list of names, or None."""
    state = {}
    stack = []

    def visit(name):
        state[name] = 'open'
        stack.append(name)
        for dep in sorted(targets[name].links):
            if state.get(dep) == 'open':
                return stack[stack.index(dep):] + [dep]
            if dep not in state:
                found = visit(dep)
                if found:
                    return found
        stack.pop()
        state[name] = 'done'
        return None

    for name in sorted(targets):
        if name not in state:
            found = visit(name)
            if found:
                return found
    return None


def resolve(include, including_file, src_root):
    for base in (os.path.dirname(including_file), src_root):
        candidate = os.path.normpath(os.path.join(base, include))
        if os.path.isfile(candidate):
            return candidate
    return None


def check(graph_path, src_root):
    src_root = os.path.realpath(src_root)
    targets = read_graph(graph_path, src_root)
    problems = []

    owner = {}
    for target in targets.values():
        for path in target.sources:
            if path in owner and owner[path] != target.name:
                problems.append('%s belongs to both %s and %s'
                                % (os.path.relpath(path, src_root), owner[path], target.name))
            owner.setdefault(path, target.name)
    by_uri = {t.uri: t.name for t in targets.values() if t.uri}

    cycle = find_cycle(targets)
    if cycle:
        problems.append('libraries link each other: ' + ' -> '.join(cycle))

    def allowed(user, used):
        return used == user or used in targets[user].links

    for path in sorted(owner):
        user = owner[path]
        try:
            with open(path, encoding='utf-8') as f:
                text = f.read()
        except OSError:
            continue
        relative = os.path.relpath(path, src_root)
        if path.endswith('.qml'):
            for uri in QML_IMPORT.findall(text):
                used = by_uri.get(uri)
                if used and not allowed(user, used):
                    problems.append('%s (%s) imports %s of %s, which it does not link'
                                    % (relative, user, uri, used))
            continue
        for include in INCLUDE.findall(text) + MOC_INCLUDE.findall(text):
            found = resolve(include, path, src_root)
            if not found or not found.startswith(src_root + os.sep):
                continue  # a system or generated header
            used = owner.get(found)
            if used is None:
                problems.append('%s includes %s, which no library lists'
                                % (relative, os.path.relpath(found, src_root)))
            elif not allowed(user, used):
                problems.append('%s (%s) includes %s of %s, which it does not link'
                                % (relative, user, include, used))
    return problems


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = check(argv[1], argv[2])
    for problem in problems:
        print(problem)
    if problems:
        print('library graph: %d problem(s)' % len(problems))
        return 1
    print('library graph: one-way, every include and import linked')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
