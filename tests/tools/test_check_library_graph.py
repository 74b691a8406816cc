"""The library-graph checker on small trees: each case breaks one rule, or none."""

import importlib.util
import os
import tempfile
import unittest

_spec = importlib.util.spec_from_file_location(
    'check_library_graph', os.path.join(os.environ['TARVIK_SCRIPTS'], 'check-library-graph.py'))
checker = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(checker)


def make_tree(root, files, targets):
    """`files`: path -> text; `targets`: (name, folder, uri, sources, links)."""
    for path, text in files.items():
        full = os.path.join(root, 'src', path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w') as f:
            f.write(text)
    graph = os.path.join(root, 'graph.txt')
    with open(graph, 'w') as f:
        for name, folder, uri, sources, links in targets:
            f.write('\t'.join([name, 'STATIC_LIBRARY', os.path.join(root, 'src', folder), uri,
                               ';'.join(sources), ';'.join(links)]) + '\n')
    return graph, os.path.join(root, 'src')


BASE_FILES = {
    'low/low.h': '#pragma once\n',
    'low/low.cpp': '#include "low.h"\n',
    'high/high.h': '#pragma once\n#include "low/low.h"\n',
    'high/High.qml': 'import QtQuick\nimport Tarvik.Low\nItem {}\n',
}


def base_targets(low_links=(), high_links=('low',), high_sources=('high.h', 'High.qml')):
    return [
        ('low', 'low', 'Tarvik.Low', ['low.h', 'low.cpp'], list(low_links)),
        ('high', 'high', 'Tarvik.High', list(high_sources), list(high_links)),
    ]


class CheckLibraryGraphTest(unittest.TestCase):
    def run_case(self, files, targets):
        with tempfile.TemporaryDirectory() as root:
            return checker.check(*make_tree(root, files, targets))

    def test_one_way_graph_passes(self):
        self.assertEqual(self.run_case(BASE_FILES, base_targets()), [])

    def test_failures(self):
        cases = {
            'include of an unlinked library': (
                dict(BASE_FILES, **{'low/low.cpp': '#include "low.h"\n#include "high/high.h"\n'}),
                base_targets(), 'includes high/high.h of high'),
            'moc include of an unlinked library': (
                dict(BASE_FILES, **{'low/low.h': '#pragma once\nQ_MOC_INCLUDE("high/high.h")\n'}),
                base_targets(), 'includes high/high.h of high'),
            'two libraries linking each other': (
                BASE_FILES, base_targets(low_links=('high',)), 'link each other: high -> low -> high'),
            'a longer cycle through a generator expression': (
                dict(BASE_FILES, **{'mid/mid.h': '#pragma once\n'}),
                base_targets(low_links=('$<LINK_ONLY:mid>',))
                + [('mid', 'mid', '', ['mid.h'], ['high'])], 'link each other'),
            'QML import of an unlinked module': (
                BASE_FILES, base_targets(high_links=()), 'imports Tarvik.Low of low'),
            'header that no library lists': (
                dict(BASE_FILES, **{'low/stray.h': '#pragma once\n',
                                    'high/high.h': '#include "low/stray.h"\n'}),
                base_targets(), 'low/stray.h, which no library lists'),
            'file in two libraries': (
                BASE_FILES, base_targets(high_sources=('high.h', '../low/low.h')),
                'belongs to both'),
        }
        for name, (files, targets, expected) in cases.items():
            with self.subTest(name):
                problems = self.run_case(files, targets)
                self.assertTrue(any(expected in p for p in problems), problems)


if __name__ == '__main__':
    unittest.main()
