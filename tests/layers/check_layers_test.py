#!/usr/bin/env python3
"""The layer check itself, on small trees of its own: what it lets through and what it
names, with the file and the line."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_layers  # noqa: E402

MAP = """# ground first
src/a:
src/b: src/a
src/b/qt: src/b   # a drawing layer
src/c: src/b
tools/t: src/a
"""
BASE = {
    "src/a/a.h": "#pragma once\n",
    "src/b/b.h": '#pragma once\n#include "a/a.h"\n',
    "src/b/qt/b_qt.cpp": '#include "b/b.h"\n#include <QImage>\n',
    "src/c/c.cpp": '#include "b/b.h"\n#include "c.h"\n',
    "tools/t/t.cpp": '#include "a/a.h"\n#include <vector>\n',
}

# (what the case is, files changed or added over BASE, the map if not MAP, the problems)
CASES = [
    ("the tree as mapped", {}, None, []),
    ("a folder reaches up", {"src/a/a.cpp": '#include <string>\n#include "b/b.h"\n'}, None,
     ['src/a/a.cpp:2: #include "b/b.h": src/a may not use src/b (layers.txt:2 does not name it)']),
    ("use is not passed on", {"src/c/c2.cpp": '#include "a/a.h"\n'}, None,
     ['src/c/c2.cpp:1: #include "a/a.h": src/c may not use src/a (layers.txt:5 does not name it)']),
    ("a neighbour's layer", {"src/c/c3.cpp": '#include "b/qt/b_qt.h"\n', "src/b/qt/b_qt.h": ""}, None,
     ['src/c/c3.cpp:1: #include "b/qt/b_qt.h": src/c may not use src/b/qt (layers.txt:5 does not name it)']),
    ("a tool reaches a folder it does not name", {"tools/t/t2.cpp": '#include "c/c.h"\n', "src/c/c.h": ""}, None,
     ['tools/t/t2.cpp:1: #include "c/c.h": tools/t may not use src/c (layers.txt:6 does not name it)']),
    ("Qt outside its folders", {"src/c/c4.cpp": "#include <QtGui/QImage>\n"}, None,
     ["src/c/c4.cpp:1: #include <QtGui/QImage>: Qt outside the qt folders"]),
    ("windows.h only in _win32 files", {"src/c/c_win32.cpp": "#include <windows.h>\n",
                                        "src/c/c5.cpp": "#include <Windows.h>\n"}, None,
     ["src/c/c5.cpp:1: #include <Windows.h>: Windows.h outside the win32 folders and _win32 files"]),
    ("a folder without a line", {"src/d/d.cpp": ""}, None, ["src/d/d.cpp: its folder has no line in layers.txt"]),
    ("a line goes on below", {"src/c/c6.cpp": '#include "a/a.h"\n'}, MAP.replace("src/c: src/b", "src/c: src/b\n  src/a"),
     []),
    ("a folder names one below it in the file", {}, MAP.replace("src/a:", "src/a: src/c"),
     ["layers.txt:2: src/a may use only folders on lines above its own, and src/c is not above it"]),
    ("a line for a folder that is not there", {}, MAP + "src/gone: src/a\n",
     ["layers.txt:7: src/gone is not a folder of the source"]),
    ("a folder with two lines", {}, MAP + "src/a:\n", ["layers.txt:7: src/a has a line already, on line 2"]),
]


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        for what, files, layer_map, expected in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as tmp:
                root = pathlib.Path(tmp)
                (root / "layers.txt").write_text(layer_map or MAP)
                for name, text in {**BASE, **files}.items():
                    (root / name).parent.mkdir(parents=True, exist_ok=True)
                    (root / name).write_text(text)
                self.assertEqual(sorted(check_layers.problems(root)), sorted(expected))


if __name__ == "__main__":
    unittest.main()
