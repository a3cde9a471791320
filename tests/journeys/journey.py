#!/usr/bin/python3
"""The harness of the user journeys: the real program under a private X server, driven
only through the X server and read only from what a user sees or the program writes.

A journey starts its own desktop (Xvfb on a free display, the openbox window manager, a
private session bus with the accessibility bus), starts the korvex binary of the build on a
copy of a project, and then acts as a user: pointer moves, clicks, drags, keys and typed
text sent with xdotool (XTest) at positions taken from the windows themselves (the window
geometry from the X server, the widgets' extents from the accessibility bus). It reads
window titles, field texts and the status bar over the accessibility bus, pixels from the
screen, the files the program writes and bits over the program's own D-Bus server.

Every wait is for a condition with a time limit. A failure keeps a picture of the screen
(failure.png), the program's output (korvex.log) and the journey's own steps (journey.log)
in the journey's folder; a tool or peer that is missing is a failure too.

Run with the system python (/usr/bin/python3), which has the GObject bindings.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import traceback

T0 = time.monotonic()


class Failed(Exception):
    """What the user would have seen go wrong."""


def log(msg):
    line = "[%5.1f s] %s" % (time.monotonic() - T0, msg)
    print(line, flush=True)
    if _LOG is not None:
        _LOG.write(line + "\n")
        _LOG.flush()


_LOG = None


def need(cond, msg):
    if not cond:
        raise Failed(msg)


def wait_for(what, fn, timeout=15.0, step=0.1):
    """Polls fn until it returns something true and returns that; fails after timeout s."""
    end = time.monotonic() + timeout
    last = None
    while True:
        try:
            v = fn()
        except Failed:
            raise
        except Exception as e:  # a window that closes while it is read, a race of the bus
            v, last = None, e
        if v:
            return v
        if time.monotonic() >= end:
            extra = " (last error: %s)" % last if last is not None else ""
            raise Failed("waited %.0f s for %s%s" % (timeout, what, extra))
        time.sleep(step)


def wait_stable(what, fn, stable=0.6, timeout=15.0, step=0.1):
    """Polls fn until its value has not changed for `stable` seconds; returns that value."""
    end = time.monotonic() + timeout
    last = fn()
    since = time.monotonic()
    while True:
        time.sleep(step)
        now = fn()
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= stable:
            return now
        if time.monotonic() >= end:
            raise Failed("waited %.0f s for %s to settle" % (timeout, what))


# --------------------------------------------------------------------------------- tools

TOOLS = {
    "Xvfb": "xvfb", "openbox": "openbox", "xdotool": "xdotool", "xwininfo": "x11-utils",
    "xprop": "x11-utils", "xdpyinfo": "x11-utils", "import": "imagemagick", "dbus-daemon": "dbus",
}
LAUNCHERS = ["/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"]


def check_tools():
    missing = sorted({pkg for exe, pkg in TOOLS.items() if shutil.which(exe) is None})
    if not any(os.access(p, os.X_OK) for p in LAUNCHERS):
        missing.append("at-spi2-core")
    try:
        import gi  # noqa: F401
        gi.require_version("Atspi", "2.0")
    except Exception:
        missing.append("python3-gi gir1.2-atspi-2.0")
    need(not missing, "missing tools: %s (bash scripts/install-deps.sh installs them)" % " ".join(missing))


def run(argv, timeout=10.0, check=True, input_bytes=None):
    try:
        p = subprocess.run(argv, capture_output=True, timeout=timeout, input=input_bytes)
    except subprocess.TimeoutExpired:
        raise Failed("%s did not finish within %.0f s" % (argv[0], timeout))
    if check and p.returncode != 0:
        raise Failed("%s failed (%d): %s" % (" ".join(argv[:3]), p.returncode,
                                             p.stderr.decode(errors="replace").strip()))
    return p


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


# --------------------------------------------------------------------------------- desktop

class Desktop:
    """Xvfb on a free display, openbox, a session bus and the accessibility bus; every
    process it starts is ended again by its id."""

    def __init__(self, folder, screen=(1600, 1000)):
        self.folder = folder
        self.screen = screen
        self.procs = []       # (name, Popen) in start order
        self.display = None
        self.bus = None

    def start(self):
        self._xvfb()
        self._openbox()
        self._buses()

    def _spawn(self, name, argv, env=None, **kw):
        out = open(os.path.join(self.folder, name + ".log"), "wb")
        p = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                             env=env if env is not None else os.environ.copy(), **kw)
        self.procs.append((name, p))
        return p

    def _xvfb(self):
        # A number is ours only when its lock file names our Xvfb: journeys running in
        # parallel (and anyone else's X server) may race for the same number.
        n = 400 + (os.getpid() % 50) * 4
        for _ in range(200):
            if os.path.exists("/tmp/.X%d-lock" % n) or os.path.exists("/tmp/.X11-unix/X%d" % n):
                n += 1
                continue
            p = self._spawn("xvfb", ["Xvfb", ":%d" % n, "-screen", "0", "%dx%dx24" % self.screen,
                                     "-nolisten", "tcp", "-noreset"])
            end = time.monotonic() + 10
            mine = False
            while time.monotonic() < end and p.poll() is None:
                try:
                    with open("/tmp/.X%d-lock" % n) as f:
                        owner = f.read().strip()
                except OSError:
                    owner = ""
                if owner == str(p.pid) and os.path.exists("/tmp/.X11-unix/X%d" % n):
                    mine = True
                    break
                if owner and owner != str(p.pid):
                    break
                time.sleep(0.05)
            if mine and run(["xdpyinfo", "-display", ":%d" % n], check=False, timeout=5).returncode == 0:
                self.display = ":%d" % n
                os.environ["DISPLAY"] = self.display
                log("X server %s (%dx%d)" % (self.display, self.screen[0], self.screen[1]))
                return
            self._end(p)
            self.procs.remove(("xvfb", p))
            n += 1
        raise Failed("no free X display found")

    def _openbox(self):
        self._spawn("openbox", ["openbox", "--sm-disable"])

        def wm_up():
            p = run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
            return b"window id" in p.stdout
        wait_for("the window manager", wm_up, timeout=15)

    def _buses(self):
        rt = os.path.join(self.folder, "runtime")
        os.makedirs(rt, exist_ok=True)
        os.chmod(rt, 0o700)
        os.environ["XDG_RUNTIME_DIR"] = rt
        r, w = os.pipe()
        self._spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                             "--address=unix:path=%s/bus" % rt, "--print-address=%d" % w],
                    pass_fds=(w,))
        os.close(w)
        addr = b""
        end = time.monotonic() + 10
        while not addr.endswith(b"\n") and time.monotonic() < end:
            chunk = os.read(r, 512)
            if not chunk:
                break
            addr += chunk
        os.close(r)
        need(addr.strip(), "the session bus did not start")
        self.bus = addr.decode().strip()
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.bus
        launcher = next(p for p in LAUNCHERS if os.access(p, os.X_OK))
        self._spawn("atspi", [launcher, "--launch-immediately"])
        from gi.repository import Gio, GLib
        conn = Gio.DBusConnection.new_for_address_sync(
            self.bus, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.conn = conn

        def a11y_up():
            try:
                conn.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                               None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 2000, None)
                return True
            except GLib.Error:
                return False
        wait_for("the accessibility bus", a11y_up, timeout=15)
        # What a screen reader does: tell the toolkits that assistive technology is on.
        conn.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                       GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                       None, Gio.DBusCallFlags.NONE, 2000, None)

    def screenshot(self, path):
        if self.display is None:
            return False
        p = run(["import", "-window", "root", path], check=False, timeout=20)
        return p.returncode == 0

    @staticmethod
    def _end(p, grace=3.0):
        if p.poll() is not None:
            return
        p.terminate()
        try:
            p.wait(grace)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait(5)

    def stop(self):
        # Children of the buses (the accessibility registry, started by activation) first,
        # found through the buses themselves; then what was started, newest first.
        for pid in self._bus_clients():
            if alive(pid) and pid != os.getpid():
                try:
                    os.kill(pid, signal.SIGTERM)
                except OSError:
                    pass
        for _name, p in reversed(self.procs):
            self._end(p)
        self.procs = []

    def _bus_clients(self):
        pids = []
        if getattr(self, "conn", None) is None:
            return pids
        from gi.repository import Gio, GLib
        mine = {p.pid for _n, p in self.procs}
        try:
            names = self.conn.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                        "org.freedesktop.DBus", "ListNames", None, None,
                                        Gio.DBusCallFlags.NONE, 2000, None).unpack()[0]
            for n in names:
                if not n.startswith(":"):
                    continue
                pid = self.conn.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                          "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                          GLib.Variant("(s)", (n,)), None,
                                          Gio.DBusCallFlags.NONE, 2000, None).unpack()[0]
                # Only processes of this journey's tree: started after the journey began.
                if pid not in mine and _started_after_us(pid):
                    pids.append(pid)
        except GLib.Error:
            pass
        return pids


def _start_ticks(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return int(f.read().rsplit(")", 1)[1].split()[19])
    except (OSError, IndexError, ValueError):
        return None


_OWN_START = _start_ticks(os.getpid())


def _started_after_us(pid):
    t = _start_ticks(pid)
    return t is not None and _OWN_START is not None and t >= _OWN_START


# --------------------------------------------------------------------------------- input

def xdo(*args, timeout=10.0):
    return run(["xdotool"] + [str(a) for a in args], timeout=timeout)


def pointer():
    out = xdo("getmouselocation", "--shell").stdout.decode()
    v = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(v.get("X", -1)), int(v.get("Y", -1))


def move(x, y):
    # Not "mousemove --sync": it waits for ever when the pointer stands there already.
    x, y = int(x), int(y)
    xdo("mousemove", x, y)
    wait_for("the pointer at %d,%d" % (x, y), lambda: pointer() == (x, y), 5, step=0.02)


def click(x, y, button=1, count=1):
    move(x, y)
    if count == 1:
        xdo("click", button)
    else:
        xdo("click", "--repeat", count, "--delay", 90, button)


def double_click(x, y):
    click(x, y, count=2)


def mouse_down(x, y, button=1):
    move(x, y)
    xdo("mousedown", button)


def mouse_up(button=1):
    xdo("mouseup", button)


def drag(x0, y0, x1, y1, steps=12):
    move(x0, y0)
    xdo("mousedown", 1)
    for i in range(1, steps + 1):
        move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
        time.sleep(0.02)  # a hand's pace between two pointer events, not a wait for the program
    xdo("mouseup", 1)


def wheel(x, y, down=True, count=1):
    move(x, y)
    xdo("click", "--repeat", count, "--delay", 30, 5 if down else 4)


def key(*names):
    xdo("key", "--clearmodifiers", "--delay", 40, *names)


def type_text(text):
    xdo("type", "--clearmodifiers", "--delay", 25, text, timeout=10 + len(text) * 0.2)


# --------------------------------------------------------------------------------- X windows

def x_windows(pid):
    """[(window id, title)] of the program's visible top-level X windows."""
    p = run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], check=False)
    res = []
    for w in p.stdout.decode().split():
        if w.isdigit():
            n = run(["xdotool", "getwindowname", w], check=False).stdout.decode(errors="replace").strip()
            res.append((int(w), n))
    return res


def x_geometry(wid):
    out = run(["xwininfo", "-id", str(wid)]).stdout.decode()
    g = {}
    for k, pat in (("x", r"Absolute upper-left X:\s*(-?\d+)"), ("y", r"Absolute upper-left Y:\s*(-?\d+)"),
                   ("w", r"Width:\s*(\d+)"), ("h", r"Height:\s*(\d+)")):
        m = re.search(pat, out)
        need(m, "xwininfo gave no %s for window %s" % (k, wid))
        g[k] = int(m.group(1))
    return g["x"], g["y"], g["w"], g["h"]


# --------------------------------------------------------------------------------- pixels

class Picture:
    """A piece of the screen as RGB bytes."""

    def __init__(self, x, y, w, h, data):
        self.x, self.y, self.w, self.h, self.data = x, y, w, h, data

    def at(self, x, y):
        i = ((y - self.y) * self.w + (x - self.x)) * 3
        return tuple(self.data[i:i + 3])

    def runs(self, min_len, ignore=((255, 255, 255),)):
        """Horizontal runs of one colour at least min_len long: {colour: [(y, x0, x1)]} in
        screen coordinates."""
        res = {}
        d, w = self.data, self.w
        for yy in range(self.h):
            row = d[yy * w * 3:(yy + 1) * w * 3]
            x = 0
            while x < w:
                c = row[x * 3:x * 3 + 3]
                x0 = x
                while x < w and row[x * 3:x * 3 + 3] == c:
                    x += 1
                if x - x0 >= min_len:
                    col = tuple(c)
                    if col not in ignore:
                        res.setdefault(col, []).append((self.y + yy, self.x + x0, self.x + x - 1))
        return res

    def count(self, pred):
        n = 0
        d = self.data
        for i in range(0, len(d), 3):
            if pred((d[i], d[i + 1], d[i + 2])):
                n += 1
        return n

    def bbox(self, pred):
        """Bounding box (x0, y0, x1, y1) in screen coordinates of the pixels pred accepts."""
        x0 = y0 = 1 << 30
        x1 = y1 = -1
        d, w = self.data, self.w
        for yy in range(self.h):
            base = yy * w * 3
            for xx in range(w):
                i = base + xx * 3
                if pred((d[i], d[i + 1], d[i + 2])):
                    x0, y0, x1, y1 = min(x0, xx), min(y0, yy), max(x1, xx), max(y1, yy)
        if x1 < 0:
            return None
        return (self.x + x0, self.y + y0, self.x + x1, self.y + y1)


def grab(x, y, w, h):
    x, y, w, h = int(x), int(y), int(w), int(h)
    need(w > 0 and h > 0, "nothing to grab (%dx%d)" % (w, h))
    p = run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
             "-depth", "8", "rgb:-"], timeout=20)
    need(len(p.stdout) == w * h * 3, "the screen grab gave %d bytes for %dx%d" % (len(p.stdout), w, h))
    return Picture(x, y, w, h, p.stdout)


# --------------------------------------------------------------------------------- accessibility

_atspi = None


def atspi():
    global _atspi
    if _atspi is None:
        import warnings
        warnings.filterwarnings("ignore", category=DeprecationWarning)
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        Atspi.init()
        Atspi.set_timeout(8000, -1)
        _atspi = Atspi
    return _atspi


def _call(fn, *a, default=None):
    try:
        return fn(*a)
    except Exception:
        return default


def name_of(acc):
    return _call(acc.get_name, default="") or ""


def role_of(acc):
    return _call(acc.get_role_name, default="") or ""


def states_of(acc):
    ss = _call(acc.get_state_set)
    if ss is None:
        return set()
    try:
        return {s.value_nick for s in ss.get_states()}
    except Exception:
        return set()


def children_of(acc, limit=5000):
    n = _call(acc.get_child_count, default=0) or 0
    res = []
    for i in range(min(n, limit)):
        c = _call(acc.get_child_at_index, i)
        if c is not None:
            res.append(c)
    return res


def extents_of(acc):
    A = atspi()
    r = _call(A.Component.get_extents, acc, A.CoordType.SCREEN)
    if r is None:
        return None
    return (r.x, r.y, r.width, r.height)


def text_of(acc):
    A = atspi()
    n = _call(A.Text.get_character_count, acc, default=None)
    if n is None:
        return None
    return _call(A.Text.get_text, acc, 0, n, default="")


def showing(acc):
    return "showing" in states_of(acc)


def centre(acc):
    e = extents_of(acc)
    need(e and e[2] > 0 and e[3] > 0, "%s %r has no place on the screen" % (role_of(acc), name_of(acc)))
    return e[0] + e[2] // 2, e[1] + e[3] // 2


def descendants(acc, pred=None, depth=40, only_showing=True, skip_roles=("menu bar", "popup menu", "menu")):
    res = []

    def rec(a, d):
        if d > depth:
            return
        for c in children_of(a):
            r = role_of(c)
            if r in skip_roles:
                continue
            if only_showing and not showing(c):
                continue
            if pred is None or pred(c):
                res.append(c)
            rec(c, d + 1)
    rec(acc, 0)
    return res


def norm(s):
    s = (s or "").replace("&", "")
    s = re.sub(r"\s+", " ", s).strip()
    return re.sub(r"(\.\.\.|\u2026)$", "", s).strip().casefold()


WINDOW_ROLES = {"frame", "dialog", "window", "alert", "file chooser", "internal frame"}


class App:
    """The program as the accessibility bus shows it."""

    def __init__(self, pid):
        self.pid = pid
        self._acc = None

    def acc(self):
        if self._acc is not None and _call(self._acc.get_process_id, default=-1) == self.pid:
            return self._acc
        A = atspi()
        d = A.get_desktop(0)
        for a in children_of(d, 500):
            if _call(a.get_process_id, default=-1) == self.pid:
                try:
                    a.set_cache_mask(A.Cache.NONE)
                except Exception:
                    pass
                self._acc = a
                return a
        return None

    def tops(self):
        a = self.acc()
        return [w for w in children_of(a, 500) if showing(w)] if a is not None else []

    def main_window(self):
        for w in self.tops():
            if role_of(w) == "frame" and any(role_of(c) == "menu bar" for c in children_of(w, 50)):
                return w
        return None

    def windows(self):
        """[(accessible, title, kind)] for the showing top-level windows and the MDI children
        of the main window. An MDI child counts while it has a size in the MDI area: the 3D
        view's frame is reported without the showing state while it is on the screen, and a
        closed child leaves the tree."""
        res = []
        for w in self.tops():
            res.append((w, name_of(w), "top"))
            for pane in self._mdi_areas(w):
                for c in children_of(pane, 200):
                    if role_of(c) not in WINDOW_ROLES:
                        continue
                    e = extents_of(c)
                    if showing(c) or (e and e[2] > 0 and e[3] > 0):
                        res.append((c, name_of(c), "inner"))
        return res

    @staticmethod
    def _mdi_areas(top):
        if not any(role_of(c) == "menu bar" for c in children_of(top, 50)):
            return []
        found = []

        def rec(a, d):
            for c in children_of(a, 100):
                r = role_of(c)
                if r == "layered pane":
                    found.append(c)
                elif r in ("filler", "panel") and d < 3:
                    rec(c, d + 1)
        rec(top, 0)
        return found

    def window(self, title, timeout=15.0, kind=None):
        """The showing window whose title contains title (normalised)."""
        t = norm(title)

        def find():
            for w, n, k in self.windows():
                if t in norm(n) and (kind is None or k == kind):
                    return w
            return None
        return wait_for("a window titled %r" % title, find, timeout)

    def has_window(self, title):
        t = norm(title)
        return any(t in norm(n) for _w, n, _k in self.windows())

    def gone(self, title, timeout=15.0):
        wait_for("the window %r to close" % title, lambda: not self.has_window(title), timeout)

    def status_texts(self):
        mw = self.main_window()
        if mw is None:
            return []
        for c in children_of(mw, 50):
            if role_of(c) == "status bar":
                return [name_of(k) or (text_of(k) or "") for k in children_of(c, 50)]
        return []

    def menus(self):
        mw = self.main_window()
        need(mw is not None, "the main window is not there")
        for c in children_of(mw, 50):
            if role_of(c) == "menu bar":
                return [m for m in children_of(c, 50) if role_of(c) != "separator"]
        raise Failed("the main window has no menu bar")


def submenu_of(item):
    for c in children_of(item, 10):
        if role_of(c) in ("popup menu", "menu"):
            return c
    return None


def menu_entries(popup):
    return [c for c in children_of(popup, 500) if role_of(c) != "separator"]


def open_menu(k, top):
    """Clicks a menu of the main window's menu bar; returns its open popup."""
    t = norm(top)
    m = next((m for m in k.ui.menus() if norm(name_of(m)) == t), None)
    need(m is not None, "the main window has no menu %r" % top)
    popup = submenu_of(m)
    click(*centre(m))
    wait_for("the menu %r to open" % top, lambda: showing(popup), 5)
    return popup


def item_label(name):
    """A menu item's text without the shortcut that the accessibility bus puts after a tab
    ("Elementbaum\tStrg+D"): items are asked for with or without it."""
    return norm((name or "").split("\t")[0])


def menu_item(popup, name, timeout=5.0):
    n = item_label(name)
    return wait_for("the menu item %r" % name,
                    lambda: next((c for c in menu_entries(popup) if item_label(name_of(c)) == n and showing(c)), None),
                    timeout)


def choose(k, *path, ends=False):
    """Chooses a menu item with the pointer: the menu of the menu bar, then each submenu, then
    the item, as a user clicks them. ends: the item ends the program, which is then asked
    nothing more."""
    popup = open_menu(k, path[0])
    for i, p in enumerate(path[1:]):
        item = menu_item(popup, p)
        need("enabled" in states_of(item), "the menu item %r is disabled" % " > ".join(path[:i + 2]))
        if i == len(path) - 2:
            click(*centre(item))
            if not ends:
                wait_for("the menu to close", lambda: not showing(popup), 5)
            return
        sub = submenu_of(item)
        click(*centre(item))
        wait_for("the submenu %r to open" % p, lambda: sub is not None and showing(sub), 5)
        popup = sub


class Snapshot:
    """The widgets of a window read once (each read of the accessibility bus is a round trip
    to the program): roles, names and the tree's shape; states and texts are read fresh."""

    def __init__(self, root, depth=40):
        self.root = root
        self.nodes = []          # (accessible, role, name, parent index)
        self._walk(root, -1, depth)

    def _walk(self, acc, parent, depth):
        if depth < 0:
            return
        for c in children_of(acc):
            r = role_of(c)
            if r in ("menu bar", "popup menu", "menu"):
                continue
            self.nodes.append((c, r, name_of(c), parent))
            self._walk(c, len(self.nodes) - 1, depth - 1)

    def find(self, role=None, name=None):
        n = norm(name) if name is not None else None
        roles = {role} if isinstance(role, str) else role
        return [a for a, r, nm, _p in self.nodes
                if (roles is None or r in roles) and (n is None or norm(nm) == n)]

    def button(self, name):
        found = self.find(("push button", "toggle button", "check box", "radio button", "page tab"), name)
        need(found, "no button %r in %r" % (name, name_of(self.root)))
        return found[0]

    def children(self, index):
        return [i for i, (_a, _r, _n, p) in enumerate(self.nodes) if p == index]

    def field(self, label, index=0, editable=None):
        """The index-th text field after the label among the label's siblings."""
        n = norm(label)
        for i, (a, r, nm, p) in enumerate(self.nodes):
            if r != "label" or norm(nm) != n:
                continue
            sib = self.children(p)
            texts = []
            for j in sib[sib.index(i) + 1:]:
                acc, role = self.nodes[j][0], self.nodes[j][1]
                if role in ("text", "entry", "spin button", "password text"):
                    if editable is not None:
                        st = states_of(acc)
                        if ("editable" in st and "read-only" not in st) != editable:
                            continue
                    texts.append(acc)
            if len(texts) > index:
                return texts[index]
        raise Failed("no field beside %r in %r" % (label, name_of(self.root)))

    def siblings(self, acc):
        i = next(i for i, node in enumerate(self.nodes) if node[0] == acc)
        return [self.nodes[j] for j in self.children(self.nodes[i][3])]


def find_one(root, what, pred, timeout=10.0):
    return wait_for(what, lambda: next(iter(descendants(root, pred)), None), timeout)


def button(root, name, timeout=10.0):
    n = norm(name)
    return find_one(root, "the button %r" % name,
                    lambda c: role_of(c) in ("push button", "toggle button", "check box", "radio button",
                                             "page tab") and norm(name_of(c)) == n, timeout)


def field_by_label(root, label, index=0, timeout=10.0, editable=None):
    """The index-th text field after the label in the same row (the form framework puts a
    label and its fields into one frame); editable=True takes only fields a user can type
    into (a live value beside the same label is read-only)."""
    n = norm(label)

    def find():
        for lab in descendants(root, lambda c: role_of(c) == "label" and norm(name_of(c)) == n):
            parent = _call(lab.get_parent)
            if parent is None:
                continue
            kids = children_of(parent, 100)
            after = False
            texts = []
            for k in kids:
                if after and role_of(k) in ("text", "entry", "spin button", "password text"):
                    st = states_of(k)
                    if editable is None or ("editable" in st and "read-only" not in st) == editable:
                        texts.append(k)
                if k == lab or (extents_of(k) == extents_of(lab) and name_of(k) == name_of(lab)):
                    after = True
            if len(texts) > index:
                return texts[index]
        return None
    return wait_for("the field beside %r" % label, find, timeout)


def _has_vertical_bar(acc):
    for c in children_of(acc, 20):
        for g in [c] + children_of(c, 20):
            if role_of(g) == "scroll bar" and showing(g):
                e = extents_of(g)
                if e and e[3] > e[2]:
                    return True
    return False


def reveal(acc):
    """Scrolls the scroll area around acc with the wheel until acc shows in it (a form's
    page longer than its window)."""
    child, parent = acc, _call(acc.get_parent)
    while parent is not None and role_of(parent) != "application":
        ce, pe = extents_of(child), extents_of(parent)
        if ce and pe and pe[3] < ce[3] and _has_vertical_bar(_call(parent.get_parent) or parent):
            scroll_into_view(acc, parent)
            return
        child, parent = parent, _call(parent.get_parent)


def scroll_into_view(acc, viewport, max_steps=40):
    """Turns the wheel over viewport until acc lies inside it."""
    for _ in range(max_steps):
        e, v = extents_of(acc), extents_of(viewport)
        need(e and v, "no place on the screen for the widget or its view")
        if e[1] >= v[1] and e[1] + e[3] <= v[1] + v[3]:
            return
        wheel(v[0] + v[2] // 2, v[1] + v[3] // 2, down=e[1] + e[3] > v[1] + v[3], count=3)
        time.sleep(0.1)
    raise Failed("could not scroll %r into view" % name_of(acc))


def top_window_of(acc):
    """The top-level window that holds acc (the child of the application)."""
    cur, parent = acc, _call(acc.get_parent)
    while parent is not None and role_of(parent) != "application":
        cur, parent = parent, _call(parent.get_parent)
    return cur if parent is not None else None


def free_point(k, acc, margin=30):
    """A point of acc that no other top-level window of the program covers (a message window
    that opened over an editor): where a user would click into it."""
    e = extents_of(acc)
    need(e and e[2] > 0 and e[3] > 0, "%s %r has no place on the screen" % (role_of(acc), name_of(acc)))
    own = top_window_of(acc)
    own_title = name_of(own) if own is not None else None
    mine = {w: t for w, t in x_windows(k.pid)}
    own_wid = next((w for w, t in mine.items() if t.strip() == (own_title or "").strip()), None)
    # The window manager's stacking order, bottom to top: what lies above the widget's window.
    out = run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], check=False).stdout.decode()
    stack = [int(v, 16) for v in re.findall(r"0x[0-9a-fA-F]+", out)]
    above = stack[stack.index(own_wid) + 1:] if own_wid in stack else [w for w in mine if w != own_wid]
    covers = []
    x0, y0, w, h = e
    for win in above:
        if win not in mine:
            continue
        x, y, ww, hh = x_geometry(win)
        covers.append((x - margin, y - margin, x + ww + margin, y + hh + margin, mine[win]))
    for fy in (0.5, 0.25, 0.75, 0.1, 0.9):
        for fx in (0.5, 0.25, 0.75, 0.1, 0.9):
            px, py = int(x0 + w * fx), int(y0 + h * fy)
            if not any(a <= px <= c and b <= py <= d for a, b, c, d, _t in covers):
                return px, py
    raise Failed("%s %r at %s (in %r) is covered by %s" % (role_of(acc), name_of(acc), e, own_title,
                                                          ", ".join("%r" % c[4] for c in covers)))


def set_field(acc, text, k=None):
    """Click into a field, select what it holds and type the new text (as a user does);
    with the program k, at a place of the field that no other window covers."""
    x, y = free_point(k, acc) if k is not None else centre(acc)
    click(x, y)
    wait_for("the focus in the field", lambda: "focused" in states_of(acc), 5)
    key("ctrl+a")
    type_text(text)
    wait_for("the field to show %r" % text, lambda: (text_of(acc) or "").strip() == text, 5)


def press(acc, k=None):
    x, y = free_point(k, acc, margin=2) if k is not None else centre(acc)
    click(x, y)


# --------------------------------------------------------------------------------- D-Bus

class Automation:
    """The program's own automation objects on the journey's session bus."""

    def __init__(self, bus, pid):
        from gi.repository import Gio
        self.conn = Gio.DBusConnection.new_for_address_sync(
            bus, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.name = "Korvex.Instance_%d" % pid

    def db_read(self, db, offset, count):
        from gi.repository import Gio, GLib
        r = self.conn.call_sync(self.name, "/KorvexMpiServer", "Korvex.IKorvexMpiServer", "DB_Read",
                                GLib.Variant("(iii)", (db, offset, count)), None,
                                Gio.DBusCallFlags.NONE, 5000, None).unpack()
        return bytes(r[1])

    def outputs(self, offset, count=1):
        return self.db_read(-2, offset, count)

    def inputs(self, offset, count=1):
        return self.db_read(-1, offset, count)

    def flags(self, offset, count=1):
        return self.db_read(-3, offset, count)


# --------------------------------------------------------------------------------- the program

class Korvex:
    """The program of the build on a project folder of the journey."""

    def __init__(self, journey, binary, project, args=()):
        self.j = journey
        self.binary = binary
        self.project = project
        self.args = list(args)
        self.proc = None
        self.ui = None

    def start(self, timeout=40.0):
        j = self.j
        env = os.environ.copy()
        env.pop("QT_QPA_PLATFORM", None)
        env.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "KORVEX_CONFIG_HOME": j.config,
            # The help pages open in "the desktop's browser": here a small script that writes
            # down what it was asked to show.
            "BROWSER": j.browser,
        })
        j.started += 1
        name = "korvex.log" if j.started == 1 else "korvex-%d.log" % j.started
        self.logfile = os.path.join(j.folder, name)
        out = open(self.logfile, "wb")
        argv = [self.binary] + self.args + ([self.project] if self.project else [])
        log("start %s" % " ".join(os.path.relpath(a, j.folder) if a.startswith(j.folder) else a for a in argv))
        self.proc = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                     env=env, cwd=j.folder)
        self.ui = App(self.proc.pid)

        def up():
            if self.proc.poll() is not None:
                raise Failed("korvex ended with code %s before its main window showed" % self.proc.returncode)
            return self.ui.main_window()
        wait_for("the main window", up, timeout)
        self.auto = Automation(j.desktop.bus, self.proc.pid)
        return self

    @property
    def pid(self):
        return self.proc.pid

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def main_xwindow(self):
        mw = self.ui.main_window()
        title = name_of(mw) if mw is not None else None
        for w, n in x_windows(self.pid):
            if n == title:
                return w
        raise Failed("no X window of the main window %r" % title)

    def crashed(self):
        """What the program wrote that names a crash or a sanitizer's finding."""
        try:
            with open(self.logfile, "rb") as f:
                text = f.read().decode(errors="replace")
        except OSError:
            return None
        m = re.search(r"(ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer|"
                      r"ThreadSanitizer|Segmentation fault|terminate called|Aborted)[^\n]*", text)
        return m.group(0) if m else None

    def check_alive(self):
        if self.proc.poll() is not None:
            raise Failed("korvex ended (code %s): %s" % (self.proc.returncode, self.crashed() or "see korvex.log"))
        c = self.crashed()
        need(c is None, "korvex reported: %s" % c)

    def stop(self):
        if self.proc is None:
            return
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(8)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(5)
        self.proc = None

    def wait_end(self, timeout=20.0):
        wait_for("korvex to end", lambda: self.proc.poll() is not None, timeout)
        code = self.proc.returncode
        self.proc = None
        return code

    # What /proc shows of the process: its threads and its CPU time.
    def threads(self):
        return len(os.listdir("/proc/%d/task" % self.pid))

    def cpu_ticks(self):
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])


# --------------------------------------------------------------------------------- the journey

class Journey:
    """One journey's folder, desktop and program; main() runs it and reports."""

    def __init__(self, name, budget=150.0):
        self.name = name
        # The limit stops a journey that hangs with its screenshot, before CTest's own
        # time-out ends it without one. A journey takes well under a minute on a quiet machine
        # (its PASSED line prints the time); the limit leaves room for a machine that runs the
        # whole suite beside it. A longer one is for runs by hand under a debugger.
        self.budget = float(os.environ.get("KORVEX_JOURNEY_BUDGET", budget))
        ap = argparse.ArgumentParser(description="a user journey of Korvex")
        ap.add_argument("--korvex", required=True, help="the program of the build")
        ap.add_argument("--source", required=True, help="the checkout (for samples/)")
        ap.add_argument("--out", required=True, help="the journey's folder (logs, screenshot)")
        ap.add_argument("--keep", action="store_true", help="keep the folder's work files")
        self.opts, self.rest = ap.parse_known_args()
        self.folder = os.path.abspath(self.opts.out)
        self.desktop = None
        self.programs = []
        self.started = 0

    def sample(self, name, into="project"):
        """A copy of samples/<name> in the journey's folder (the program writes into it)."""
        dst = os.path.join(self.folder, into)
        shutil.rmtree(dst, ignore_errors=True)
        shutil.copytree(os.path.join(self.opts.source, "samples", name), dst)
        return dst

    def korvex(self, project=None, args=(), start=True):
        k = Korvex(self, os.path.abspath(self.opts.korvex), project, args)
        self.programs.append(k)
        if start:
            k.start()
        return k

    def _prepare(self):
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        global _LOG
        _LOG = open(os.path.join(self.folder, "journey.log"), "w")
        self.config = os.path.join(self.folder, "config")
        self.home = os.path.join(self.folder, "home")
        os.makedirs(self.config)
        os.makedirs(self.home)
        # Everything started here (the window manager, the buses, the program, Mesa's shader
        # cache) keeps its files in the journey's folder, none in the user's home.
        os.environ.update({"HOME": self.home, "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
                           "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
                           "XDG_DATA_HOME": os.path.join(self.home, ".local", "share")})
        self.browser = os.path.join(self.folder, "browser.sh")
        self.browsed = os.path.join(self.folder, "browsed.txt")
        with open(self.browser, "w") as f:
            f.write("#!/bin/sh\nprintf '%%s\\n' \"$*\" >> '%s'\n" % self.browsed)
        os.chmod(self.browser, 0o755)

    def main(self, body):
        need_exit = 0
        self._prepare()

        def over_time(_sig, _frm):
            raise Failed("the journey took longer than %.0f s" % self.budget)
        signal.signal(signal.SIGALRM, over_time)
        signal.signal(signal.SIGTERM, lambda *_: (_ for _ in ()).throw(Failed("terminated")))
        shot = os.path.join(self.folder, "failure.png")
        try:
            check_tools()
            need(os.access(self.opts.korvex, os.X_OK), "no program at %s" % self.opts.korvex)
            self.desktop = Desktop(self.folder)
            self.desktop.start()
            signal.setitimer(signal.ITIMER_REAL, self.budget)
            body(self)
            signal.setitimer(signal.ITIMER_REAL, 0)
            for k in self.programs:
                if k.proc is not None:
                    k.check_alive()
            log("PASSED: %s in %.1f s" % (self.name, time.monotonic() - T0))
        except BaseException as e:  # every failure keeps the screen and ends what was started
            signal.setitimer(signal.ITIMER_REAL, 0)
            need_exit = 1
            if isinstance(e, Failed):
                log("FAILED: %s" % e)
            else:
                log("FAILED with an error of the journey itself:\n%s" % traceback.format_exc())
            for k in self.programs:
                if k.proc is not None and k.crashed():
                    log("korvex reported: %s" % k.crashed())
            if self.desktop is not None and self.desktop.screenshot(shot):
                log("screenshot of the screen: %s" % shot)
            log("the journey's folder: %s (journey.log, korvex.log)" % self.folder)
        finally:
            for k in self.programs:
                try:
                    k.stop()
                except Exception as e:
                    log("stopping korvex: %s" % e)
            if self.desktop is not None:
                self.desktop.stop()
        sys.exit(need_exit)
