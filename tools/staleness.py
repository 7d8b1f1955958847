"""What the check_current.py scripts share: comparing committed generated files with what their
sources make now, and reporting each stale file on one line."""

import os

import digests

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


class Staleness:
    def __init__(self, rebuild):
        self.rebuild = rebuild
        self.checked = 0
        self.problems = []

    def stale(self, path, why):
        self.problems.append("STALE %s: %s" % (os.path.relpath(path, ROOT), why))

    def compare(self, path, made):
        """The committed file at path holds exactly `made` (text or bytes)."""
        self.checked += 1
        if not os.path.exists(path):
            self.stale(path, "missing")
            return
        with open(path, "rb") as fh:
            committed = fh.read()
        if committed != (made.encode("utf-8") if isinstance(made, str) else made):
            self.stale(path, "differs from what its sources make now")

    def only(self, folder, suffix, expected):
        """Every file ending in suffix under folder is one the generators make (names relative to folder)."""
        for base, _, files in os.walk(folder):
            for f in files:
                name = os.path.relpath(os.path.join(base, f), folder).replace(os.sep, "/")
                if name.endswith(suffix) and name not in expected:
                    self.stale(os.path.join(folder, name), "no generator makes this file any more")

    def rendered(self, folder, expected):
        """Rendered files against folder/digests.txt: expected maps each file's name (relative to folder)
        to the digest of the sources it is rendered from now."""
        recorded = digests.read(folder)
        for name, source in sorted(expected.items()):
            self.checked += 1
            path = os.path.join(folder, name)
            if not os.path.exists(path):
                self.stale(path, "missing")
            elif name not in recorded:
                self.stale(path, "not listed in %s" % digests.MANIFEST)
            elif recorded[name][1] != source:
                self.stale(path, "its sources changed since it was rendered")
            elif digests.file_digest(path) != recorded[name][0]:
                self.stale(path, "the file changed since it was rendered (edited by hand?)")
        for name in sorted(set(recorded) - set(expected)):
            self.stale(os.path.join(folder, digests.MANIFEST), "lists %s, which no generator makes" % name)

    def finish(self, what):
        """Prints the problems and a summary; the exit status for the script."""
        for p in self.problems:
            print(p)
        print("%s: %d generated files checked, %d stale" % (what, self.checked, len(self.problems)))
        if self.problems:
            print("rebuild with: %s" % self.rebuild)
            return 1
        return 0
