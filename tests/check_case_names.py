#!/usr/bin/python3
"""Fails when a parameterised suite under tests/ gives its cases no names: every
INSTANTIATE_TEST_SUITE_P needs a name generator (its fourth argument, e.g. test::NameCasesBy),
or test lists show case numbers and failures show the parameters' bytes."""
import os
import re
import sys

TESTS = os.path.dirname(os.path.abspath(__file__))


def arguments(text, start):
    """The top-level arguments of the call whose '(' is at text[start]."""
    args, depth, current, i = [], 0, "", start
    while i < len(text):
        c = text[i]
        if c in "\"'":
            # a string or character literal, escapes included
            j = i + 1
            while text[j] != c:
                j += 2 if text[j] == "\\" else 1
            current += text[i:j + 1]
            i = j + 1
            continue
        if c in "([{":
            depth += 1
            if depth == 1:
                i += 1
                continue
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(current)
                return args
        elif c == "," and depth == 1:
            args.append(current)
            current = ""
            i += 1
            continue
        current += c
        i += 1
    return args


def main():
    unnamed = []
    for base, _, files in os.walk(TESTS):
        for f in sorted(files):
            if not f.endswith(".cpp"):
                continue
            path = os.path.join(base, f)
            with open(path, encoding="utf-8") as fh:
                text = fh.read()
            for m in re.finditer(r"\bINSTANTIATE_TEST_SUITE_P\s*\(", text):
                if len(arguments(text, m.end() - 1)) < 4:
                    line = text.count("\n", 0, m.start()) + 1
                    unnamed.append("%s:%d: the cases of this suite have no names" % (os.path.relpath(path, TESTS), line))
    for u in unnamed:
        print(u)
    print("%d parameterised suites without case names" % len(unnamed))
    return 1 if unnamed else 0


if __name__ == "__main__":
    sys.exit(main())
