"""Digests of the rendered files under content/ and of the sources each was made from.

Rendering art and music takes tools a test machine need not have (rsvg-convert, ImageMagick,
fluidsynth, oggenc), so each folder of rendered files keeps a digests.txt: one line per file with
the SHA-256 of the file and the SHA-256 of everything it was rendered from (the SVG or MIDI
sources, the synthesised samples, the render settings). The builders write the line when they
render a file; tools/check_generated.py recomputes the source digests, which is cheap, and fails
when a source changed without a rebuild or a file changed without its source.
"""

import hashlib
import os

MANIFEST = "digests.txt"
HEADER = ("# Written by the builders under tools/ (do not edit): FILE, SHA-256 of the file, SHA-256 of its sources.\n"
          "# tools/check_generated.py fails when a source changed without a rebuild.\n")


def file_digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as fh:
        for block in iter(lambda: fh.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def source_digest(*parts):
    """One digest of several parts (texts, bytes, numbers, lists of them); each part is framed by its
    length, so moving text from one part to the next changes the digest."""
    h = hashlib.sha256()

    def add(part):
        if isinstance(part, (list, tuple)):
            h.update(b"[%d]" % len(part))
            for p in part:
                add(p)
            return
        data = part if isinstance(part, bytes) else str(part).encode("utf-8")
        h.update(b"%d:" % len(data))
        h.update(data)
    for p in parts:
        add(p)
    return h.hexdigest()


def read(folder):
    """{file name: (file digest, source digest)} from folder/digests.txt (empty when there is none)."""
    path = os.path.join(folder, MANIFEST)
    entries = {}
    if not os.path.exists(path):
        return entries
    with open(path, encoding="utf-8") as fh:
        for line in fh:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, output, source = line.split()
            entries[name] = (output, source)
    return entries


def record(folder, sources):
    """Writes the digests of the files just rendered into folder: sources maps each file's name
    (relative to folder) to its source digest. Lines of other files stay as they were."""
    entries = read(folder)
    for name, source in sources.items():
        entries[name] = (file_digest(os.path.join(folder, name)), source)
    lines = [HEADER] + ["%s %s %s\n" % (name, out, src) for name, (out, src) in sorted(entries.items())]
    with open(os.path.join(folder, MANIFEST), "w", encoding="utf-8") as fh:
        fh.write("".join(lines))
