#!/usr/bin/python3
"""Journey: a new project, built from the palette, programmed, run, saved and opened again.

Projekt > Neu; from the palette (Anlage > Neues Element) a belt, a generator, a light barrier,
a pusher, a push button and a lamp are dragged into the plant window; each one's form, opened
with a double click inside its picture, gets its name, place, size and signal address typed in
(the belt's direction clicked in its direction square, its address typed in its drive's form).
OB 1 is opened (Baustein > Öffnen) and its STL typed: the button switches the line on, the
barrier drives the pusher; "Übertragen", the plant started. The button pressed with the
pointer: the belt runs (A 0.0, read over the program's own D-Bus server), the boxes move, a box
reaches the barrier (E 0.1) and the pusher shoves it off the belt (a box appears beside the belt
at the pusher's far face). Projekt > Speichern unter into a
new folder, Projekt > Beenden.

The second part (--part reopen, a test of its own so that each stays under a minute) starts
the program on that folder: its element tree shows the six elements by their names and OB 1
holds the typed lines.
"""

import argparse
import os

from journey import (Failed, Journey, Picture, Snapshot, centre, children_of, choose, click,
                     double_click, drag, extents_of, free_point, grab, key, log, mouse_down, mouse_up,
                     name_of, need, norm, press, reveal, run, states_of, text_of, type_text,
                     wait_for, wait_stable, wheel, x_geometry, x_windows)
from plant import canvas, clock, clusters, status_line
from plc import append_lines, download, lines_of, open_block, stl_field

# Where the line stands (mm): the belt along y (its direction set to "up" in its form), the
# generator over its head, the barrier's beam (300 mm along x as it is dropped) across it, the pusher
# (a fast one, pushing along x+) across the belt at the barrier: a box it holds is set beyond its
# far face, off the belt; the button and the lamp beside the line.
BELT_AT, BELT_SIZE = (2000, 1000, 0), (600, 3000, 100)
PUSHER_AT, PUSHER_SIZE = (1900, 2700, 100), (800, 600, 600)       # the pusher's size, typed in its form
BESIDE_AT, BESIDE_SIZE = (2750, 2700, 0), (600, 600, 100)         # where a pushed box lands
BUTTON_AT, BUTTON_SIZE = (500, 1000, 0), (600, 400, 200)          # the button's size as dropped
ELEMENTS = [
    # palette entry, form title, name, position, size (None: as dropped), signal row (None: the
    # form's only one), address
    ("Generator", "Generator", "Erzeuger", (2000, 1100, 110), None, "Dynamik erzeugen", "A 0.2"),
    ("Lichtschranke", "Lichtschranke", "Schranke", (2150, 3000, 250), None, "Bedeckt", "E 0.1"),
    ("Schieber", "Schieber", "Schieber", PUSHER_AT, PUSHER_SIZE, "Aktiv", "A 0.3"),
    ("Schließer", "Taster", "Taster", BUTTON_AT, None, None, "E 0.0"),
    ("LED", "LED", "Lampe", (500, 1800, 0), None, None, "A 0.1"),
]
NAMES = ["Band"] + [e[2] for e in ELEMENTS]
OB1 = ["U E 0.0", "S M 0.0", "U M 0.0", "= A 0.0", "= A 0.1", "= A 0.2", "U E 0.1", "= A 0.3"]
FOLDER = "Linie"


class Plant:
    """The plant window's picture and the mapping between its pixels and the plant's mm,
    learnt from where elements were dropped and the places their forms then show."""

    def __init__(self, k):
        self.k = k
        self.area = canvas(k)
        self.pairs = []

    def grab(self):
        return grab(*self.area)

    def empty_spot(self):
        pic = self.grab()
        x, y, w, h = self.area
        for yy in range(y + 10, y + h - 10, 8):
            for xx in range(x + w - 20, x + 10, -8):
                if all(pic.at(a, b) == (255, 255, 255) for a in range(xx - 4, xx + 5) for b in range(yy - 4, yy + 5)):
                    return xx, yy
        raise Failed("the plant window has no empty place left")

    def learn(self, px, mm):
        self.pairs.append((px, mm))

    def to_screen(self, mm):
        def axis(i):
            p0, m0 = min(self.pairs, key=lambda pm: pm[1][i])
            p1, m1 = max(self.pairs, key=lambda pm: pm[1][i])
            need(m1[i] != m0[i], "the plant window's scale is not known yet")
            return p0[i] + (mm[i] - m0[i]) * (p1[i] - p0[i]) / (m1[i] - m0[i])
        return int(round(axis(0))), int(round(axis(1)))

    def rect(self, at, size):
        x0, y0 = self.to_screen((at[0], at[1] + size[1]))
        x1, y1 = self.to_screen((at[0] + size[0], at[1]))
        return (min(x0, x1), min(y0, y1), abs(x1 - x0) + 1, abs(y1 - y0) + 1)


class Palette:
    """The element palette: opened once, dragged by its title bar to the right edge of the
    screen, out of the way of the forms, which open in the middle."""

    def __init__(self, k):
        choose(k, "Anlage", "Neues Element")
        win = k.ui.window("Elemente", kind="top")
        wid = next(w for w, t in x_windows(k.pid) if t == "Elemente")
        x, y, w, _h = x_geometry(wid)
        sw = int(run(["xdotool", "getdisplaygeometry"]).stdout.split()[0])
        drag(x + w // 2, y - 8, sw - w // 2 - 4, 48)
        wait_for("the palette at the right edge", lambda: x_geometry(wid)[0] > sw - w - 40, 5)
        self.list = wait_for("the palette's list",
                             lambda: next(iter(Snapshot(win, depth=4).find("list")), None), 5)
        self.items = {name_of(c): c for c in children_of(self.list)}

    def item(self, name):
        """The entry, scrolled into view with the wheel; returns its extents."""
        it = self.items.get(name)
        need(it is not None, "the palette has no %r" % name)
        for _ in range(80):
            e, v = extents_of(it), extents_of(self.list)
            out_x = e[0] < v[0] or e[0] + min(e[2], 120) > v[0] + v[2]
            out_y = e[1] < v[1] or e[1] + e[3] > v[1] + v[3]
            if not out_x and not out_y:
                return e
            wheel(v[0] + v[2] // 2, v[1] + v[3] // 2, down=e[0] > v[0] if out_x else e[1] > v[1], count=1)
        raise Failed("could not scroll %r into the palette's view" % name)


def _changed(a, b):
    pts = []
    for yy in range(a.h):
        base = yy * a.w * 3
        ra, rb = a.data[base:base + a.w * 3], b.data[base:base + a.w * 3]
        if ra == rb:
            continue
        for xx in range(a.w):
            if ra[xx * 3:xx * 3 + 3] != rb[xx * 3:xx * 3 + 3]:
                pts.append((a.x + xx, a.y + yy))
    return pts


def drop(k, plant, palette, name, at):
    """Drags the palette's entry into the plant window; returns the box of the new picture."""
    click(*plant.empty_spot())          # nothing selected: only the new element changes
    data = wait_stable("the plant window's picture", lambda: plant.grab().data, stable=0.3, timeout=10)
    before = Picture(*plant.area, data)
    e = palette.item(name)
    drag(e[0] + 30, e[1] + e[3] // 2, at[0], at[1])
    wait_for("%r in the plant window" % name, lambda: _changed(before, plant.grab()), 10)
    changed = wait_stable("the new picture of %r" % name, lambda: _changed(before, plant.grab()),
                          stable=0.3, timeout=10)
    # The picture stands up and to the right of the drop point (its lower left corner), its
    # name is written under it: the biggest changed piece above the name that reaches the point.
    boxes = clusters([p for p in changed if p[1] <= at[1] + 3], gap=4)

    def dist(b):
        return max(b[0] - at[0], at[0] - b[2], 0) + max(b[1] - at[1], at[1] - b[3], 0)
    reach = [b for b in boxes if dist(b) <= 4]
    need(reach, "no picture of %r at the drop point %s (changed: %s)" % (name, at, boxes))
    near = max(reach, key=lambda b: (b[2] - b[0] + 1) * (b[3] - b[1] + 1))
    log("dropped %r at %d,%d: drawn at %s" % (name, at[0], at[1], near))
    return near


def inside(box):
    """Where a user double clicks to open an element's form: the middle of its picture."""
    return (box[0] + box[2]) // 2, (box[1] + box[3]) // 2


def open_form(k, box, title):
    double_click(*inside(box))
    return Snapshot(k.ui.window(title, kind="top", timeout=10))


def same(shown, typed):
    """A field shows what was typed: the same text without blanks, or the same number in
    the field's own format (0.5 as 0.5000)."""
    a, b = (shown or "").replace(" ", ""), typed.replace(" ", "")
    if a == b:
        return True
    try:
        return float(a.replace(",", ".")) == float(b.replace(",", "."))
    except ValueError:
        return False


def type_row(k, fields, values):
    """Clicks into the first field, types each value, Tab to the next field (Tab selects what
    the next field holds), and checks that the fields show what was typed."""
    click(*free_point(k, fields[0], margin=2))
    wait_for("the focus in the field", lambda: "focused" in states_of(fields[0]), 5)
    key("ctrl+a")
    for i, v in enumerate(values):
        if i:
            key("Tab")
        type_text(v)
    key("Tab")
    for f, v in zip(fields, values):
        wait_for("the field to read %r (it reads %r)" % (v, text_of(f)), lambda: same(text_of(f), v), 5)


def place(k, form, pos, size):
    type_row(k, [form.field("Position", i, editable=True) for i in range(3)], [str(v) for v in pos])
    if size:
        type_row(k, [form.field("Größe", i, editable=True) for i in range(3)], [str(v) for v in size])


def belt_up(k, form):
    """The belt's direction: the upper cell of its direction square."""
    sq = next((a for a in form.find("filler") if (extents_of(a) or (0, 0, 0, 0))[2:] == (23, 23)), None)
    need(sq is not None, "the belt's form has no direction square")
    reveal(sq)
    x, y, w, _h = extents_of(sq)
    click(x + w // 2, y + 3)


def bind(k, form, row, address):
    """The signal row's address: "Use" ticked, the address typed, Tab to the next field."""
    if row is None:
        adr = form.find("push button", "Adr")      # the form's one signal row
        need(adr, "the form has no signal row")
        siblings = form.siblings(adr[0])
    else:
        siblings = form.siblings(form.field(row))
    texts = [a for a, r, _n, _p in siblings if r == "text"]
    need(len(texts) >= 2, "the signal row %r has no address field" % row)
    addr = texts[1]
    use = next((a for a, r, n, _p in siblings if r == "check box" and n == "Use"), None)
    reveal(addr)
    if use is not None and "checked" not in states_of(use):
        press(use, k)
        wait_for("the signal row to be in use", lambda: "checked" in states_of(use), 5)
    type_row(k, [addr], [address])


def ok(k, form, title):
    press(form.button("OK"), k)
    k.ui.gone(title, timeout=10)


def position_of(form):
    return tuple(int(float((text_of(form.field("Position", i, editable=True)) or "0").replace(",", ".")))
                 for i in range(3))


def build(k):
    choose(k, "Projekt", "Neu")
    wait_for("the new project's window title", lambda: "neues projekt" in norm(name_of(k.ui.main_window())), 10)
    plant = Plant(k)
    palette = Palette(k)
    x, y, w, h = plant.area
    spots = [(x + w * (2 + 3 * (i % 3)) // 10, y + h * (2 + 3 * (i // 3)) // 10) for i in range(6)]

    # The belt, its direction, its drive's speed and address.
    form = open_form(k, drop(k, plant, palette, "Förderband", spots[0]), "Förderband")
    plant.learn(spots[0], position_of(form))
    type_row(k, [form.field("Name", editable=True)], ["Band"])
    place(k, form, BELT_AT, BELT_SIZE)
    belt_up(k, form)
    antrieb = form.button("Antrieb")
    reveal(antrieb)
    press(antrieb, k)
    drive = Snapshot(k.ui.window("Bit-Motor", kind="top", timeout=10))
    type_row(k, [drive.field("Geschwindigkeit", editable=True)], ["0.5"])
    bind(k, drive, "Vorwärts", "A 0.0")
    ok(k, drive, "Bit-Motor")
    ok(k, form, "Förderband")
    log("Förderband 'Band' at %s, its drive on A 0.0" % (BELT_AT,))

    for i, (entry, title, name, pos, size, row, address) in enumerate(ELEMENTS, start=1):
        form = open_form(k, drop(k, plant, palette, entry, spots[i]), title)
        plant.learn(spots[i], position_of(form))
        type_row(k, [form.field("Name", editable=True)], [name])
        place(k, form, pos, size)
        bind(k, form, row, address)
        if entry == "Schieber":
            fast = form.button("Schneller Schieber")
            press(fast, k)
            wait_for("the pusher's 'Schneller Schieber' box to be ticked", lambda: "checked" in states_of(fast), 5)
            xplus = form.button("X+")
            wait_for("the pusher's direction X+ to be enabled", lambda: "enabled" in states_of(xplus), 5)
            press(xplus, k)
            wait_for("the pusher's direction X+ to be chosen", lambda: "checked" in states_of(xplus), 5)
        ok(k, form, title)
        log("%s %r at %s bound to %s" % (entry, name, pos, address))

    ed = open_block(k, "OB1")
    append_lines(k, stl_field(ed), OB1)
    download(k)
    return plant


def run_line(k, plant, check_pusher=True):
    """Start, the button pressed: the belt runs, the boxes move, a box reaches the barrier, the
    pusher shoves it off the belt; stop."""
    choose(k, "Fenster", "Grafik1 - XY Draufsicht")       # the plant window in front again
    click(*centre(Snapshot(k.ui.main_window(), depth=6).button("Start / Stop")))
    wait_for("the plant to run (status bar: %s)" % status_line(k), lambda: (clock(k) or 0) > 0.3, 15)
    need(not k.auto.outputs(0)[0] & 1, "the belt runs before the button was pressed")
    belt = plant.rect(BELT_AT, BELT_SIZE)
    beside = plant.rect(BESIDE_AT, BESIDE_SIZE)
    still = grab(*beside)
    tx, ty = plant.to_screen((BUTTON_AT[0] + BUTTON_SIZE[0] // 2, BUTTON_AT[1] + BUTTON_SIZE[1] // 2))
    mouse_down(tx, ty)
    try:
        wait_for("the belt to run (A 0.0) while the button is held", lambda: k.auto.outputs(0)[0] & 1, 10)
    finally:
        mouse_up()
    log("the belt runs")
    first = grab(*belt)
    wait_for("the boxes to move on the belt", lambda: grab(*belt).data != first.data, 15)
    log("the boxes move")
    wait_for("a box at the light barrier (E 0.1)", lambda: k.auto.inputs(0)[0] & 2, 25)
    log("a box at the barrier")
    if check_pusher:
        wait_for("the pusher to shove a box off the belt beside it (A 0.3 is %s)" % bool(k.auto.outputs(0)[0] & 8),
                 lambda: grab(*beside).data != still.data, 10)
    log("the button started the line, a box reached the barrier%s" % (", the pusher shoved it off the belt" if check_pusher else ""))
    start = Snapshot(k.ui.main_window(), depth=6).button("Start / Stop")
    click(*centre(start))
    wait_for("the plant to stop", lambda: "checked" not in states_of(start), 10)


def save_and_quit(j, k):
    folder = os.path.join(j.folder, FOLDER)
    os.makedirs(folder)           # the user made an empty folder for the project
    choose(k, "Projekt", "Speichern unter...")
    dlg = Snapshot(k.ui.window("Speichern unter", kind="top"))
    field = next((a for a in dlg.find("text") if "editable" in states_of(a)), None)
    need(field is not None, "the dialog has no folder field")
    click(*centre(field))
    key("ctrl+a")
    type_text(folder)
    key("Return")
    k.ui.gone("Speichern unter", timeout=10)
    wait_for("the window title to name %r" % FOLDER, lambda: FOLDER.lower() in name_of(k.ui.main_window()).lower(), 10)
    for name in ("Anlage.SAN", "OB1.S7", "Projekt.ini"):
        wait_for("%s in the new folder" % name, lambda: os.path.exists(os.path.join(folder, name)), 10)
    log("saved into %s: %s" % (folder, " ".join(sorted(os.listdir(folder)))))
    choose(k, "Projekt", "Beenden", ends=True)

    def ended_or_asked():
        if not k.running():
            return "ended"
        return next((n for _w, n, kind in k.ui.windows() if kind == "top" and n != name_of(k.ui.main_window())), None)
    what = wait_for("the program to end", ended_or_asked, 20)
    if what != "ended":
        texts = [name_of(a) for a in Snapshot(k.ui.window(what, kind="top")).find("label") if name_of(a)]
        raise Failed("Beenden right after the project was saved asks %r: %s" % (what, " ".join(texts)))
    code = k.wait_end(20)
    need(code == 0, "the program ended with code %s" % code)
    log("the program ended")


def reopen(j, folder):
    need(os.path.isdir(folder), "no saved project at %s (the journey's first part saves it)" % folder)
    k = j.korvex(folder, ["-n"])
    wait_for("the window title to name %r" % FOLDER, lambda: FOLDER.lower() in name_of(k.ui.main_window()).lower(), 10)
    choose(k, "Anlage", "Elementbaum")
    tree = k.ui.window("Elementbaum", kind="inner")
    press(Snapshot(tree).button("Alle auf"), k)          # every branch open

    def names():
        return {name_of(a).strip() for a in Snapshot(tree).find(("table cell", "tree item", "list item"))}
    wait_for("the element tree to list %s (it lists %s)" % (NAMES, sorted(names())),
             lambda: all(n in names() for n in NAMES), 10)
    ed = open_block(k, "OB1")
    lines = ["".join(l.split()) for l in lines_of(stl_field(ed))]
    for want in OB1:
        need("".join(want.split()) in lines, "OB 1 lost the line %r: %s" % (want, lines))
    log("opened again: the six elements by their names and OB 1 as typed")
    return k


def body(j):
    ap = argparse.ArgumentParser()
    ap.add_argument("--part", choices=["build", "reopen"], default="build")
    ap.add_argument("--saved", help="reopen: the folder the first part saved")
    args, _ = ap.parse_known_args(j.rest)
    if args.part == "build":
        k = j.korvex(j.sample("Conveyor"), ["-n"])
        plant = build(k)
        run_line(k, plant)
        save_and_quit(j, k)
    else:
        reopen(j, args.saved)


if __name__ == "__main__":
    Journey("a new project").main(body)
