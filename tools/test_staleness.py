#!/usr/bin/python3
"""Tests of the digest records and the staleness checks that the check_current.py scripts share."""
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import digests  # noqa: E402
from staleness import Staleness  # noqa: E402


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as fh:
        fh.write(data)


class RenderedFiles(unittest.TestCase):
    def rendered_folder(self):
        """A folder with two rendered files, recorded one after the other."""
        tmp = tempfile.TemporaryDirectory(prefix="fq-staleness-")
        self.addCleanup(tmp.cleanup)
        write(tmp.name, "a.png", b"first picture")
        write(tmp.name, "b.png", b"second picture")
        digests.record(tmp.name, {"a.png": "source-a"})
        digests.record(tmp.name, {"b.png": "source-b"})
        return tmp.name

    @staticmethod
    def problems(folder, expected):
        check = Staleness("rebuild")
        check.rendered(folder, expected)
        return check.problems

    def test_a_later_record_keeps_the_lines_of_other_files(self):
        folder = self.rendered_folder()
        self.assertEqual(sorted(digests.read(folder)), ["a.png", "b.png"])
        self.assertEqual(self.problems(folder, {"a.png": "source-a", "b.png": "source-b"}), [])

    def test_each_way_of_going_stale_is_one_line(self):
        both = {"a.png": "source-a", "b.png": "source-b"}
        cases = [
            ("changed source", {"a.png": "source-a2", "b.png": "source-b"}, None, "its sources changed"),
            ("edited file", both, ("b.png", b"edited"), "the file changed"),
            ("never rendered", dict(both, **{"c.png": "source-c"}), None, "missing"),
            ("rendered, not listed", dict(both, **{"c.png": "source-c"}), ("c.png", b"third"), "not listed in digests.txt"),
            ("made no more", {"a.png": "source-a"}, None, "lists b.png, which no generator makes"),
        ]
        for what, expected, edit, message in cases:
            with self.subTest(what):
                folder = self.rendered_folder()
                if edit:
                    write(folder, *edit)
                found = self.problems(folder, expected)
                self.assertEqual(len(found), 1, found)
                self.assertIn(message, found[0])

    def test_the_source_digest_frames_its_parts(self):
        self.assertNotEqual(digests.source_digest("ab", "c"), digests.source_digest("a", "bc"))
        self.assertNotEqual(digests.source_digest(["a", "b"]), digests.source_digest("a", "b"))
        self.assertEqual(digests.source_digest("x", 1, b"y"), digests.source_digest("x", "1", b"y"))

    def test_a_stale_run_fails_and_names_the_rebuild(self):
        check = Staleness("python3 tools/art/build_art.py")
        check.compare(os.path.join(self.rendered_folder(), "a.png"), b"something else")
        out = io.StringIO()
        with redirect_stdout(out):
            self.assertEqual(check.finish("art"), 1)
        self.assertIn("STALE", out.getvalue())
        self.assertIn("rebuild with: python3 tools/art/build_art.py", out.getvalue())


if __name__ == "__main__":
    unittest.main()
