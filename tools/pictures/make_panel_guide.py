#!/usr/bin/env python3
"""Makes docs/panel-guide.png: the editor panel, enlarged, with every control
numbered and a legend naming what each does (docs/user-guide.md explains the
same numbers). Needs the x86_64 build, Xvfb and ImageMagick.

    python3 tools/pictures/make_panel_guide.py [build/x86_64] [docs/panel-guide.png]
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SCALE = 2
LEFT, TOP = 110, 70         # where the enlarged panel sits on the canvas
PANEL_W, PANEL_H = 450, 192
WIDTH = LEFT * 2 + PANEL_W * SCALE
MARK = "#ffd400"

# Clockwise from the top left, so that the numbers run round the panel:
# name, what it does, the point it marks (panel pixels, on the control's
# edge that faces its badge), the side of its badge, and the badge's place
# along that side (canvas pixels; left and right badges sit level with
# their point).
CONTROLS = [
    ("Tool tips", "the small square switches tool tips on and off (off at first)", (5, 3), "top", 120),
    ("Play mode", "FW, BW, FW - BW, BW - FW or Random: the order of the steps", (45, 20), "top", 200),
    ("Title", "click it to see the version and the maker; click again", (225, 10), "top", 560),
    ("C", "copies the current program", (330, 47), "top", 690),
    ("P", "pastes the copied program over the current one", (349, 47), "top", 770),
    ("R", "a program switched to by Program Change starts at its first step", (368, 47), "top", 850),
    ("Reset", "moves the pointer to the first step (the last for BW and BW - FW)", (427, 30), "right", 0),
    ("Preset", "incoming Program Changes select programs instead of passing on", (424, 55), "right", 0),
    ("Output channels", "each step is sent on every lit channel, 1 to 16", (423, 166), "right", 0),
    ("Output number", "the controller that each step sets (CC only): 0 at first", (337, 145), "bottom", 860),
    ("Output format", "CC: a Control Change per step; PC: a Program Change", (301, 145), "bottom", 760),
    ("Thru", "passes every other kind of event on to the synth", (249, 147), "bottom", 650),
    ("In-Thru", "passes events of the trigger kind (notes, for Note) on", (195, 147), "bottom", 540),
    ("Trigger number", "the note (or controller) that triggers a step: 0 at first", (141, 145), "bottom", 430),
    ("Trigger format", "Note: note-ons trigger; CC: a controller triggers", (106, 145), "bottom", 320),
    ("As Input", "lit: each step goes out on the channel its trigger came in on", (88, 174), "bottom", 200),
    ("Trigger", "plays the next step now, on the lit output channels", (24, 166), "left", 0),
    ("Step values", "drag up or down: 000 to 127 is sent, - - - leaves the step out", (25, 104), "left", 0),
    ("Step buttons", "blue: the next step; click a step with a value to play it next", (25, 79), "left", 0),
    ("Program name", "the current program of the host (one of 128)", (22, 55), "left", 0),
]


def Badge(side, place, tx, ty):
    if side == "top":
        return place, TOP - 34
    if side == "bottom":
        return place, TOP + PANEL_H * SCALE + 34
    if side == "left":
        return LEFT - 50, ty
    return LEFT + PANEL_W * SCALE + 50, ty


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "x86_64")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs", "panel-guide.png")
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "panel.ppm")
        subprocess.run(["sh", os.path.join(ROOT, "tests", "with-xvfb.sh"),
                        os.path.join(build, "tools", "pictures", "pw-panel-picture"), ppm], check=True)
        rows = len(CONTROLS)
        legend_top = TOP + PANEL_H * SCALE + 104
        height = legend_top + rows * 22 + 12
        draw = []
        for number, (_, _, (px, py), side, place) in enumerate(CONTROLS, 1):
            tx, ty = LEFT + px * SCALE, TOP + py * SCALE
            bx, by = Badge(side, place, tx, ty)
            draw += ["-stroke", "black", "-strokewidth", "4", "-draw", f"line {bx},{by} {tx},{ty}",
                     "-stroke", MARK, "-strokewidth", "2", "-draw", f"line {bx},{by} {tx},{ty}",
                     "-fill", MARK, "-stroke", "black", "-strokewidth", "1",
                     "-draw", f"circle {tx},{ty} {tx + 3},{ty}",
                     "-draw", f"circle {bx},{by} {bx + 13},{by}",
                     "-stroke", "none", "-fill", "black", "-font", BOLD, "-pointsize", "13",
                     "-gravity", "NorthWest",
                     "-draw", f"text {bx - (4 if number < 10 else 8)},{by - 8} '{number}'"]
        for i, (name, what, _, _, _) in enumerate(CONTROLS):
            number = i + 1
            x = LEFT
            y = legend_top + i * 22
            draw += ["-fill", MARK, "-stroke", "none", "-font", BOLD, "-pointsize", "13",
                     "-draw", f"text {x},{y} '{number}  {name}'",
                     "-fill", "white", "-font", FONT, "-pointsize", "12",
                     "-draw", f"text {x + 180},{y + 1} '{what}'"]
        subprocess.run(
            ["convert", "-size", f"{WIDTH}x{height}", "xc:#202428", "-gravity", "NorthWest",
             "(", ppm, "-filter", "point", "-resize", f"{SCALE * 100}%", ")",
             "-geometry", f"+{LEFT}+{TOP}", "-composite",
             "-fill", "white", "-font", BOLD, "-pointsize", "15",
             "-draw", f"text {LEFT},{legend_top - 32} 'The Pulsewalk panel, with the Filter sweep example loaded'"]
            + draw + ["-strip", out], check=True)
    print(out)


if __name__ == "__main__":
    main()
