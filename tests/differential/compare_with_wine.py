#!/usr/bin/env python3
"""Runs figure_cases natively (the POSIX stand-in) and its Windows build under
Wine on the same seeded cases and compares the pixels of every case.

    compare_with_wine.py NATIVE_PROGRAM WINDOWS_PROGRAM [--seed=S] [--count=N] [--figure=F]

Every family the native program lists, or only F; N cases of each. The Wine
session (WINEPREFIX, DISPLAY, a running wineserver) is the caller's. Prints a
summary line per family; for each differing case (the first few of a family)
both pictures side by side. A case whose description ends with a known
difference ("[known: Name]", a name from tests/support/known_differences.h)
and differs is counted apart, as recorded. Exit status: 0 when every case
matched or differed as recorded, 1 when some did not, 2 when a program could
not be run or printed something unexpected.
"""
import os
import re
import subprocess
import sys

SHOWN = 5
TIMEOUT = 600
KNOWN_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "known_differences.h")
with open(KNOWN_LIST, encoding="utf-8") as known_list:
    KNOWN_NAMES = set(re.findall(r"inline constexpr char (\w+)\[\]", known_list.read()))


def run(command):
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=TIMEOUT)
    except (OSError, subprocess.TimeoutExpired) as failure:
        print(f"compare_with_wine: could not run {command[0]}: {failure}", file=sys.stderr)
        sys.exit(2)
    if done.returncode != 0:
        print(f"compare_with_wine: {' '.join(command)} exited with {done.returncode}:\n{done.stderr}",
              file=sys.stderr)
        sys.exit(2)
    return done.stdout.splitlines()


def hashes(lines, count, who):
    """The hash and description of each case, from figure_cases' listing."""
    cases = {}
    for line in lines:
        index, digest, description = line.split(" ", 2)
        cases[int(index)] = (digest, description)
    if sorted(cases) != list(range(count)):
        print(f"compare_with_wine: {who} listed {len(cases)} cases, not {count}", file=sys.stderr)
        sys.exit(2)
    return cases


def side_by_side(left, right):
    width = max((len(line) for line in left), default=0)
    lines = [f"{'stand-in':<{width}}   Wine"]
    for index in range(max(len(left), len(right))):
        a = left[index] if index < len(left) else ""
        b = right[index] if index < len(right) else ""
        lines.append(f"{a:<{width}}   {b}")
    return "\n".join(lines)


def known_difference(description):
    """The known difference a case's description names ("[known: Name]"), or None.
    The name must be one of the list's: a mark that names none is an error."""
    start = description.find("[known: ")
    if start < 0:
        return None
    name = description[start + len("[known: "):description.index("]", start)]
    if name not in KNOWN_NAMES:
        print(f"compare_with_wine: a case names {name}, which the known differences do not list",
              file=sys.stderr)
        sys.exit(2)
    return name


def compare_family(native, windows, family, seed, count):
    """Compares one family's cases; the number of cases that differ."""
    listing = [f"--figure={family}", f"--seed={seed}", f"--count={count}"]
    ours = hashes(run([native] + listing), count, "the stand-in")
    wines = hashes(run(["wine", windows] + listing), count, "Wine")

    # The pixels' hash and the call's outcome ("(failed)" after the description) must both agree.
    differing = [index for index in range(count) if ours[index] != wines[index]]
    # A differing case whose description carries a known difference is recorded, not a failure.
    recorded = {}
    for index in differing:
        name = known_difference(ours[index][1])
        if name:
            recorded[name] = recorded.get(name, 0) + 1
    differing = [index for index in differing if not known_difference(ours[index][1])]
    for index in differing[:SHOWN]:
        one = [f"--figure={family}", f"--seed={seed}", f"--case={index}", "--dump"]
        print(f"{family} case {index}: {ours[index][1]}")
        if ours[index][1] != wines[index][1]:
            print(f"  under Wine: {wines[index][1]}")
        print(side_by_side(run([native] + one)[1:], run(["wine", windows] + one)[1:]))
    same = count - len(differing) - sum(recorded.values())
    print(f"compare_with_wine: {family}: {same} of {count} cases drew the same pixels (seed {seed})")
    for name, number in sorted(recorded.items()):
        print(f"compare_with_wine: {family}: {number} cases differed as the known difference {name} records")
    return len(differing)


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    native, windows = sys.argv[1], sys.argv[2]
    options = {"--seed": "20261216", "--count": "4000", "--figure": ""}
    for argument in sys.argv[3:]:
        name, _, value = argument.partition("=")
        if name not in options or not value or (name != "--figure" and not value.isdigit()):
            print(f"compare_with_wine: unknown argument {argument}", file=sys.stderr)
            return 2
        options[name] = value
    families = [options["--figure"]] if options["--figure"] else run([native, "--families"])
    differing = 0
    for family in families:
        differing += compare_family(native, windows, family, options["--seed"], int(options["--count"]))
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
