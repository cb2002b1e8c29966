#!/usr/bin/env python3
# Checks the include lines of the core sources against the allowed include
# directions between the layers (CONTRIBUTING.md, "Layers").
#   python3 tools/check-layers.py [ROOT]
# Prints each wrong include as FILE:LINE and exits 1 if there is one.
import os
import re
import subprocess
import sys

CORE = ("vst/", "plugin/", "editor/", "vrel/", "lv2/")
# pwhost is checked too: it is a product of its own, apart from the test host.
CHECKED = CORE + ("pwhost/",)
OURS = CHECKED + ("testing/", "tools/", "tests/", "bench/", "fuzz/")
SOURCE = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
SHARED = ("editor/SGlobals.", "editor/SStaticData.")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def layer(path):
    """The layer a file of ours belongs to, or None outside the core."""
    if path.startswith("vst/"):
        return "vst"
    if path.startswith("lv2/"):
        return "lv2"
    if path.startswith("vrel/"):
        return "toolkit"
    if path.startswith(SHARED):
        return "shared"
    if path.startswith("editor/"):
        return "editor"
    if path.startswith("plugin/SPlugin."):
        return "adapter"
    if path.startswith("plugin/VSTPlugin."):
        return "engine"
    if path.startswith("plugin/"):
        return "plugin"
    if path.startswith("pwhost/"):
        return "pwhost"
    return None


# For each layer: the layers it may include, and why not the others.
ALLOWED = {
    "vst": ({"vst"}, "vst/ includes nothing of ours outside vst/"),
    "lv2": ({"vst", "toolkit", "shared", "editor", "adapter", "engine", "plugin", "lv2"},
            "lv2/ includes only the core folders and lv2/"),
    "toolkit": ({"toolkit", "shared"},
                "vrel/ includes only vrel/ and the shared GUI headers "
                "editor/SGlobals.h and editor/SStaticData.h"),
    "shared": ({"toolkit", "shared"},
               "editor/SGlobals.* and editor/SStaticData.* include only vrel/"),
    "editor": ({"vst", "toolkit", "shared", "editor", "adapter", "engine", "plugin"},
               "editor/ includes only the core folders"),
    "adapter": ({"vst", "toolkit", "shared", "editor", "adapter", "engine", "plugin"},
                "plugin/SPlugin.* includes only the core folders"),
    "engine": ({"vst", "toolkit", "adapter", "engine", "plugin"},
               "the engine plugin/VSTPlugin.* includes nothing from editor/"),
    "plugin": ({"vst", "toolkit", "shared", "adapter", "engine", "plugin"},
               "plugin/ reaches editor/ only through the host adapter plugin/SPlugin.* "
               "(the shared GUI headers excepted)"),
    "pwhost": ({"vst", "plugin", "pwhost"},
               "pwhost/ includes only vst/, the plug-in's own headers in plugin/ and pwhost/; "
               "never testing/ or tools/ (it links none of the test host)"),
}


def tracked(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "--", *CHECKED],
                             capture_output=True, text=True, check=True).stdout
        return out.split()
    except (OSError, subprocess.CalledProcessError):
        files = []
        for top in CHECKED:
            for d, _, names in os.walk(os.path.join(root, top)):
                files += [os.path.relpath(os.path.join(d, n), root) for n in names]
        return sorted(files)


def resolve(root, including, kind, name):
    """The tree path an include line names, or None if it is not ours."""
    candidates = []
    if kind == '"':
        candidates.append(os.path.join(os.path.dirname(including), name))
    candidates.append(name)
    for c in candidates:
        c = os.path.normpath(c)
        if c.startswith(OURS) and os.path.isfile(os.path.join(root, c)):
            return c
    # A path of ours that does not exist still says where it points.
    name = os.path.normpath(name)
    return name if name.startswith(OURS) else None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    wrong = []
    checked = 0
    for path in tracked(root):
        if not path.endswith(SOURCE) or not os.path.isfile(os.path.join(root, path)):
            continue
        checked += 1
        own = layer(path)
        allowed, rule = ALLOWED[own]
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, path, m.group(1), m.group(2))
                if target is None:
                    continue
                other = layer(target)
                if other in allowed:
                    continue
                if other is None:
                    why = rule if own == "pwhost" else \
                        "the core never includes testing/, tools/, tests/, bench/ or fuzz/"
                elif other == "pwhost":
                    why = "the core never includes pwhost/"
                else:
                    why = rule
                wrong.append(f"{path}:{number}: includes {target}: {why}")
    for w in wrong:
        print(w)
    if wrong:
        print(f"check-layers: {len(wrong)} wrong include(s); the allowed directions are "
              "in CONTRIBUTING.md under \"Layers\"", file=sys.stderr)
        return 1
    if checked == 0:
        print("check-layers: no sources found under " + root, file=sys.stderr)
        return 1
    print(f"check-layers: {checked} files, every include in an allowed direction")
    return 0


if __name__ == "__main__":
    sys.exit(main())
