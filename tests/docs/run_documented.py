#!/usr/bin/env python3
"""Runs the commands that the documents show, as a reader would, against a build.

A fenced ```sh block right after a line <!-- run --> is run with sh -e in an
empty folder that is also HOME, with build/x86_64/ read as the build folder
given. A ```text block right after <!-- prints --> that follows it lists
lines the output must contain, in that order. Exits non-zero, naming the
document and line, when a command fails, an expected line is missing, or a
document has no block to run.

    run_documented.py BUILD-FOLDER DOCUMENT.md...
"""
import os
import re
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```(\w*)\s*$")


def Blocks(lines):
    """(line number, kind, marker, text) of each fenced block; marker is the
    <!-- ... --> line right before its opening fence, or None."""
    blocks = []
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        start = i
        marker = None
        if i > 0 and lines[i - 1].strip().startswith("<!--"):
            marker = lines[i - 1].strip()[4:-3].strip()
        i += 1
        body = []
        while i < len(lines) and not FENCE.match(lines[i]):
            body.append(lines[i])
            i += 1
        blocks.append((start + 1, m.group(1), marker, "\n".join(body)))
        i += 1
    return blocks


def Check(document, build):
    with open(document, encoding="utf-8") as f:
        lines = f.read().split("\n")
    blocks = Blocks(lines)
    failures = []
    ran = 0
    for n, (line, kind, marker, text) in enumerate(blocks):
        if marker != "run":
            continue
        if kind != "sh":
            failures.append(f"{document}:{line}: a block marked to run is not sh")
            continue
        ran += 1
        command = text.replace("build/x86_64/", build.rstrip("/") + "/")
        with tempfile.TemporaryDirectory(prefix="pw-docs-") as home:
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
                   "LC_ALL": "C", "TMPDIR": home}
            try:
                run = subprocess.run(["sh", "-e", "-c", command], cwd=home, env=env,
                                     stdin=subprocess.DEVNULL, capture_output=True,
                                     text=True, timeout=120)
                output = run.stdout + run.stderr
                code = run.returncode
            except subprocess.TimeoutExpired:
                output, code = "", "timed out"
        if code != 0:
            failures.append(f"{document}:{line}: exit status {code}\n{command}\n{output}")
            continue
        following = blocks[n + 1] if n + 1 < len(blocks) else None
        if following and following[2] == "prints":
            at = 0
            for expected in (l.strip() for l in following[3].split("\n")):
                if not expected:
                    continue
                found = output.find(expected, at)
                if found < 0:
                    failures.append(f"{document}:{following[0]}: \"{expected}\" is not in "
                                    f"the output (in order)\n{command}\n{output}")
                    break
                at = found + len(expected)
    if ran == 0:
        failures.append(f"{document}: no block marked <!-- run -->")
    return ran, failures


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    failed = False
    for document in sys.argv[2:]:
        ran, failures = Check(document, build)
        for f in failures:
            print(f, file=sys.stderr)
        print(f"{document}: {ran} commands run, {len(failures)} failed")
        failed = failed or bool(failures)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
