#!/usr/bin/env python3
"""Holds every #include line of the mapped folders to the layer map (layers.txt) and fails,
naming the file and the line, where a folder includes from one it may not use, where Qt
shows up outside a folder named qt or windows.h outside a folder named win32 and the files
ending in _win32, or where the map itself is
wrong: a folder without a line, a line for a folder that is not there, a folder that names
one below it in the file.

    tests/layers/check_layers.py [SOURCE_DIR]
"""
import pathlib
import re
import sys

MAP_FILE = "layers.txt"
# Every source under these must belong to a folder of the map.
SCANNED = ("src", "tools")
# windows.h, and the system headers that bring it in with them.
WIN32_HEADERS = {"windows.h", "winsock2.h", "ws2tcpip.h", "iphlpapi.h", "mmsystem.h", "wincodec.h",
                 "shellapi.h", "shlobj.h", "objbase.h", "commctrl.h", "winuser.h", "wingdi.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^(Qt[A-Za-z]*/|Q[A-Z][A-Za-z]*$|q[a-z]+\.h$)")
MAP_LINE = re.compile(r"^([\w/]+):((?:\s+[\w/]+)*)\s*$")


class LayerMap:
    """The folders in the order of the file, with what each may use and the line it is on."""

    def __init__(self, path: pathlib.Path):
        self.uses: dict[str, set[str]] = {}
        self.line_of: dict[str, int] = {}
        self.faults: list[str] = []
        folder = None
        for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            text = raw.split("#", 1)[0].rstrip()
            if not text:
                continue
            where = f"{MAP_FILE}:{number}"
            if text[0].isspace():
                if folder is None:
                    self.faults.append(f"{where}: a continued list with no folder above it")
                else:
                    self._add_uses(folder, text.split(), where)
                continue
            match = MAP_LINE.match(text)
            if not match:
                self.faults.append(f"{where}: not 'folder: folders it may use'")
                folder = None
                continue
            folder = match.group(1)
            if folder in self.uses:
                self.faults.append(f"{where}: {folder} has a line already, on line {self.line_of[folder]}")
            self.uses[folder] = set()
            self.line_of[folder] = number
            self._add_uses(folder, match.group(2).split(), where)

    def _add_uses(self, folder: str, used: list[str], where: str):
        for name in used:
            if name == folder:
                self.faults.append(f"{where}: {folder} names itself")
            elif name not in self.uses:
                self.faults.append(f"{where}: {folder} may use only folders on lines above its own, "
                                   f"and {name} is not above it")
            else:
                self.uses[folder].add(name)

    def folder_of(self, path: str) -> str | None:
        """The deepest folder of the map that holds path."""
        parts = path.split("/")
        for cut in range(len(parts) - 1, 0, -1):
            folder = "/".join(parts[:cut])
            if folder in self.uses:
                return folder
        return None


def sources(root: pathlib.Path, layers: LayerMap):
    tops = [root / top for top in SCANNED] + [root / folder for folder in layers.uses]
    seen = set()
    for top in tops:
        for source in sorted(top.glob("**/*")):
            if source.suffix in (".h", ".cpp") and source.is_file() and source not in seen:
                seen.add(source)
                yield source


def problems(root: pathlib.Path):
    layers = LayerMap(root / MAP_FILE)
    yield from layers.faults
    for folder, number in layers.line_of.items():
        if not (root / folder).is_dir():
            yield f"{MAP_FILE}:{number}: {folder} is not a folder of the source"
    for source in sources(root, layers):
        name = source.relative_to(root).as_posix()
        home = layers.folder_of(name)
        if home is None:
            yield f"{name}: its folder has no line in {MAP_FILE}"
            continue
        for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quoted, header = match.group(1) == '"', match.group(2)
            where = f"{name}:{number}: {line.strip()}"
            if quoted:
                target = next((layers.folder_of(base + header) for base in ("src/", "tools/")
                               if (root / base / header).exists()), None)
                if target is None:
                    continue  # a header beside the file, or one of the file's own program
                if target != home and target not in layers.uses[home]:
                    yield (f"{where}: {home} may not use {target} "
                           f"({MAP_FILE}:{layers.line_of[home]} does not name it)")
            elif QT_HEADER.match(header) and not home.endswith("/qt"):
                yield f"{where}: Qt outside the qt folders"
            elif header.lower() in WIN32_HEADERS and not home.endswith("/win32") \
                    and not source.stem.endswith("_win32"):
                yield f"{where}: {header} outside the win32 folders and _win32 files"


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = list(problems(root))
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} breach(es) of the layers")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
