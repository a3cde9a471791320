#!/usr/bin/python3
"""Journey: the 3D view opens framed on the plant and costs nothing once it is closed.

On the conveyor sample, running at 1x as it starts: Grafik > 3D-Ansicht opens the view, which
shows the whole plant inside its area (not cut by its edges, and not a speck); the view is
closed with its title bar's close button; then the program's threads are back to what they
were before it opened (render threads such as Mesa's "llvmpipe-N" gone), and the CPU time the
program uses (utime+stime from /proc, not wall time) over 10 s at 1x stays under CPU_BOUND of a
core.

The bound lies far above what the sample costs at 1x in the sanitized build with the
accessibility bus on (a few per cent) and far below what render threads that keep drawing
after the view closed cost (17 to 25 per cent of a core). The goal of 2 per cent is measured
on the release build by bench/idle_cpu.sh.
"""

import os
import time

from journey import (Journey, choose, click, double_click, extents_of, grab, log, need, wait_for,
                     wait_stable, descendants, role_of, x_geometry)
from plant import clock, status_line

CPU_BOUND = 0.08
SECONDS = 10.0


def lasting_threads(k):
    """The program's threads by name, without two kinds that do no work of the view: the
    workers of Qt's thread pool, which come and go with its jobs (an idle one ends after 30 s),
    and the queue in which Mesa writes compiled shaders to its disk cache ("disk$0"), made
    once with the first OpenGL context and asleep from then on."""
    import collections
    import glob
    names = []
    for t in glob.glob("/proc/%d/task/*/comm" % k.pid):
        try:
            with open(t) as f:
                names.append(f.read().strip())
        except OSError:
            continue        # a thread that ended meanwhile
    return collections.Counter(n for n in names if n != "Thread (pooled)" and not n.endswith(":disk$0")
                               and not n.startswith("disk$"))


def gl_area(k, win):
    """The 3D view's drawing area as far as the MDI area shows it."""
    fill = wait_for("the 3D view's drawing area",
                    lambda: next((c for c in descendants(win, lambda c: role_of(c) == "filler", depth=2,
                                                         only_showing=False)
                                  if (extents_of(c) or (0, 0, 0, 0))[2] > 0), None), 10)
    x, y, w, h = extents_of(fill)
    mw = k.ui.main_window()
    pane = next(iter(descendants(mw, lambda c: role_of(c) == "layered pane", depth=3)), None)
    need(pane is not None, "the main window has no MDI area")
    px, py, pw, ph = extents_of(pane)
    x0, y0 = max(x, px), max(y, py)
    x1, y1 = min(x + w, px + pw), min(y + h, py + ph)
    need(x1 - x0 > 50 and y1 - y0 > 50, "the 3D view's area is not inside the main window")
    return x0, y0, x1 - x0, y1 - y0


def body(j):
    project = j.sample("Conveyor")
    k = j.korvex(project)
    wait_for("the sample to run (status bar: %s)" % status_line(k), lambda: (clock(k) or 0) > 0.5, 20)

    # A user with a large screen gives the program all of it: a double click on the title bar.
    wx, wy, ww, _wh = x_geometry(k.main_xwindow())
    double_click(wx + ww // 2, wy - 8)
    mw = k.ui.main_window()
    wait_for("the main window to fill the screen",
             lambda: (extents_of(mw) or (0, 0, 0, 0))[2] > ww + 100, 10)

    before = wait_stable("the program's threads", lambda: lasting_threads(k), stable=2.0, timeout=20)
    log("running at 1x with the threads %s (status bar: %s)" % (dict(before), status_line(k)))

    choose(k, "Grafik", "3D-Ansicht")
    win = k.ui.window("3D-Ansicht", kind="inner", timeout=15)
    area = gl_area(k, win)
    log("the 3D view draws at %d,%d size %dx%d" % area)

    def plant_drawn():
        pic = grab(*area)
        back = pic.at(area[0] + 2, area[1] + 2)
        box = pic.bbox(lambda c: abs(c[0] - back[0]) + abs(c[1] - back[1]) + abs(c[2] - back[2]) > 60)
        return box if box and (box[2] - box[0]) * (box[3] - box[1]) > 400 else None
    box = wait_for("the plant in the 3D view", plant_drawn, 15)
    x, y, w, h = area
    log("the plant shows at %s in the view's area %s" % (box, area))
    margin = 3
    need(box[0] >= x + margin and box[1] >= y + margin and box[2] <= x + w - 1 - margin
         and box[3] <= y + h - 1 - margin,
         "the 3D view cuts the plant at its edges: the plant at %s, the view %s" % (box, area))
    need(box[2] - box[0] >= w * 0.3 or box[3] - box[1] >= h * 0.3,
         "the 3D view shows the plant as a speck: %dx%d of %dx%d" % (box[2] - box[0], box[3] - box[1], w, h))
    during = lasting_threads(k)
    log("the 3D view is open with the threads %s" % dict(during))

    # Its title bar's close button, at the right end of the title bar.
    fx, fy, fw, _fh = extents_of(win)
    click(fx + fw - 16, fy + 11)
    k.ui.gone("3D-Ansicht")
    wait_for("the program's threads to be back to what they were after the 3D view closed (before %s, "
             "while it was open %s, now %s)" % (dict(before), dict(during), dict(lasting_threads(k))),
             lambda: lasting_threads(k) == before, 10)
    log("the 3D view closed; the threads are back to %s" % dict(before))

    hz = os.sysconf("SC_CLK_TCK")
    c0, t0, v0 = k.cpu_ticks(), time.monotonic(), clock(k)
    time.sleep(SECONDS)  # the measured time itself; nothing is asked of the program meanwhile
    c1, t1 = k.cpu_ticks(), time.monotonic()
    v1 = clock(k)
    share = (c1 - c0) / hz / (t1 - t0)
    log("CPU time over %.1f s: %.2f s (%.1f %% of a core); virtual clock %.1f s -> %.1f s"
        % (t1 - t0, (c1 - c0) / hz, 100 * share, v0, v1))
    need(v1 - v0 > SECONDS * 0.5, "the plant did not run at 1x while it was measured (%.1f s -> %.1f s)" % (v0, v1))
    need(share < CPU_BOUND, "the program used %.1f %% of a core over %.0f s at 1x after the 3D view was "
         "closed (bound %.0f %%)" % (100 * share, SECONDS, 100 * CPU_BOUND))


if __name__ == "__main__":
    Journey("the 3D view's idle cost").main(body)
