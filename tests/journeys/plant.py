"""What the journeys read from a plant window: its painted area and the elements a user
sees in it, found from the pixels."""

import re

from journey import (Failed, children_of, descendants, extents_of, grab, name_of, need, role_of,
                     wait_for)

WHITE = (255, 255, 255)


def canvas(k, title="Grafik1"):
    """(x, y, w, h) of the painted area of the plant window: the window's inner area without
    its scroll bars."""
    win = k.ui.window(title, kind="inner")

    def area():
        for f in descendants(win, lambda c: role_of(c) == "filler", depth=3):
            bars = [c for c in children_of(f, 20) if role_of(c) == "scroll bar"]
            e = extents_of(f)
            if not bars or not e:
                continue
            x, y, w, h = e
            for b in bars:
                bx, by, bw, bh = extents_of(b)
                if bw > bh:      # the horizontal bar lies below the picture
                    h = min(h, by - y)
                else:            # the vertical one beside it
                    w = min(w, bx - x)
            return (x, y, w, h)
        return None
    return wait_for("the painted area of %r" % title, area, 10)


def belt_box(pic):
    """The belt as a user sees it: the longest horizontal strokes of one colour that do not
    span the whole window (those are the plant's border). Returns (x0, y0, x1, y1)."""
    runs = pic.runs(max(20, pic.w // 5))
    best = None
    for col, rs in runs.items():
        rs = [r for r in rs if r[2] - r[1] + 1 < pic.w - 4]
        if not rs:
            continue
        longest = max(r[2] - r[1] + 1 for r in rs)
        rs = [r for r in rs if r[2] - r[1] + 1 >= longest * 0.9]
        box = (min(r[1] for r in rs), min(r[0] for r in rs), max(r[2] for r in rs), max(r[0] for r in rs))
        score = longest
        if box[3] - box[1] >= 6 and (best is None or score > best[0]):
            best = (score, box, col)
    need(best is not None, "no belt to be seen in the plant window")
    return best[1], best[2]


def clusters(points, gap=3):
    """Groups of points (x, y) that lie within gap of each other, as bounding boxes."""
    boxes = []
    for x, y in points:
        for b in boxes:
            if b[0] - gap <= x <= b[2] + gap and b[1] - gap <= y <= b[3] + gap:
                b[0], b[1], b[2], b[3] = min(b[0], x), min(b[1], y), max(b[2], x), max(b[3], y)
                break
        else:
            boxes.append([x, y, x, y])
    return [tuple(b) for b in boxes]


def is_green(c):
    return c[1] > c[0] + 50 and c[1] > c[2] + 50


def clock(k):
    """The virtual clock of the status bar ("00:03:03,500") in seconds, or None."""
    for t in k.ui.status_texts():
        m = re.fullmatch(r"\s*(\d+):(\d\d):(\d\d),(\d+)\s*", t or "")
        if m:
            return int(m.group(1)) * 3600 + int(m.group(2)) * 60 + int(m.group(3)) + float("0." + m.group(4))
    return None


def status_line(k):
    return " | ".join(t for t in k.ui.status_texts() if t)


def inside(box, shrink):
    x0, y0, x1, y1 = box
    return (x0 + shrink, y0 + shrink, x1 - x0 + 1 - 2 * shrink, y1 - y0 + 1 - 2 * shrink)


def region(box):
    x0, y0, x1, y1 = box
    return grab(x0, y0, x1 - x0 + 1, y1 - y0 + 1)


def plant_picture(k, title="Grafik1"):
    x, y, w, h = canvas(k, title)
    return grab(x, y, w, h)


def not_white(c):
    return c != WHITE


__all__ = ["canvas", "belt_box", "clusters", "is_green", "clock", "status_line", "inside", "region",
           "plant_picture", "not_white", "Failed", "name_of"]
