#!/usr/bin/python3
"""Checks that every level map content/levels/N.tmj is what tools/levels/N.level makes now.

Usage: python3 tools/levels/check_current.py   (exit status 1 and one line per stale map)
The maps are made again in a temporary folder; nothing under the source tree is written.
"""
import os
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

import build_levels  # noqa: E402
from staleness import Staleness  # noqa: E402


def main():
    check = Staleness("python3 tools/levels/build_levels.py")
    names = sorted(f[:-len(".level")] for f in os.listdir(HERE) if f.endswith(".level"))
    with tempfile.TemporaryDirectory(prefix="fq-levels-") as tmp:
        for name in names:
            level = build_levels.Level(name)
            level.parse(os.path.join(HERE, name + ".level"))
            made = os.path.join(tmp, name + ".tmj")
            build_levels.write_map(level.build(), made)
            with open(made, "rb") as fh:
                check.compare(os.path.join(build_levels.LEVELS, name + ".tmj"), fh.read())
    return check.finish("levels")


if __name__ == "__main__":
    sys.exit(main())
