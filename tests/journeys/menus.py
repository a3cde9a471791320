#!/usr/bin/python3
"""Journey: every enabled item of the main window's menus, chosen once with the pointer.

On the conveyor sample (not started), each enabled item of the menus given (--menu, a menu
or a submenu path such as "Projekt > Importieren"; --skip leaves a part out; --part K/N takes
the K-th of N runs of consecutive items) is clicked as a user clicks it: the menu, its submenus, the item. The windows it opened are closed again
before the next item (Escape, the window manager's Alt+F4, an MDI child's close button, "Nein"
to a question). Where an item ends the program, or leaves it in another state than the one the
next items expect (another project, the plant running, every window closed), the next item
gets a fresh program. After every item the program still runs with nothing in its output that
names a crash, and an item that names a window has opened that window.
"""

import argparse

from journey import (Failed, Journey, Snapshot, button, centre, choose, click, extents_of, key, log,
                     menu_entries, name_of, need, norm, open_menu, run, showing, states_of,
                     submenu_of, wait_for, wait_stable, x_windows, xdo)

# Items that name a window, and what that window's title holds. Each one must open it.
OPENS = {
    "Projekt > Öffnen": "Projekt laden",
    "Projekt > Speichern unter...": "Speichern unter",
    "Projekt > Dateien hinzufügen": "Dateien hinzufügen",
    "Projekt > Kommentar": "Projekt Kommentar",
    "Projekt > Importieren > Bausteine > S7 - AWL - Quelle": "S7 - AWL - Quelle",
    "Projekt > Importieren > Bausteine > Edit Import Filter": "Import Filter",
    "Projekt > Importieren > Symboltabelle > Ersetzen": "Symboltabelle importieren",
    "Projekt > Importieren > Symboltabelle > Anhängen": "Symboltabelle importieren",
    "Projekt > Importieren > RsLogix-DataTypes": "Öffnen",
    "Projekt > Exportieren > S7-Bausteine": "S7-Bausteine als AWL-Quelle exportieren",
    "Projekt > Exportieren > Symboltabelle": "Symboltabelle exportieren",
    "Projekt > Exportieren > Edit Export Filter": "Export Filter",
    "Projekt > Exportieren > RsLogix > Data Types": "Export to",
    "Projekt > Drucken...": "Drucken",
    "Projekt > Eigenschaften": "Eigenschaften des Projekts",
    "Bearbeiten > Suchen & Ersetzen": "Suchen",
    "Bearbeiten > Ausrichten": "Ausrichten",
    "Anlage > Neues Element": "Elemente",
    "Anlage > Elementbaum": "Elementbaum",
    "Anlage > Bibliothek > Laden": "Bibliothek Laden",
    "Anlage > Gruppen": "Gruppen-Manager",
    "Anlage > Medien": "Medien-Manager",
    "Anlage > Elements for Fluids": "Properties of Elements for Fluids",
    "Anlage > Adressentabelle": "In der Anlage verwendete SPS-Adressen",
    "Grafik > Eigenschaften": "Grafik-Fenster Eigenschaften",
    "Grafik > 3D-Ansicht": "3D-Ansicht",
    # The number of the window in front opens that window's properties.
    "Grafik > Grafik1 -  XY Draufsicht": "Grafik-Fenster Eigenschaften",
    "SPS > Symboltabelle": "Zugeordnete Symbole",
    "SPS > Querverweise": "Querverweise",
    "SPS > Umverdrahten": "Umverdrahten",
    "SPS > Drucken": "Bausteine drucken",
    "SPS > Bausteine im AS": "Bausteine in dem AS",
    "SPS > Viele gleiche DBs erzeugen": "Viele gleiche DBs erzeugen",
    "SPS > Alias-Tabelle": "Alias Table",
    "SPS > CPU Dump": "CPU Dump",
    "SPS > CPU-Eigenschaften": "CPU-Eigenschaften",
    "SPS > Externe SPS V2.0": "Schnittstellen",
    "SPS > CoDeSys Type Import": "CoDeSys Type Import",
    "SPS > Erstell-Makros": "Makro Schnittstelle",
    "SPS > CoDeSys VAR_GLOBAL": "CoDeSys Globale Variablen",
    "SPS > OMRON VAR_GLOBAL": "OMRON Globale Variablen",
    "Baustein > Neu": "Neuer Baustein",
    "Baustein > Öffnen": "Baustein öffnen",
    "Extras > Quick Anker": "Quick Anker",
    "Extras > Quick Kom/Script": "QuickComScript",
    "Extras > Quick Selected": "Schnellübersicht Markierte Elemente",
    "Extras > Stopuhr": "Stopuhr",
    "Extras > Optionen": "Optionen",
    "Extras > TCP/IP-Server": "TCP/IP-Server",
    "Extras > Makro": "Makro",
    "Extras > Select TestDirs": "Rekursives Suchen",
    "Fenster > Grafik1 -  XY Draufsicht": "Grafik1 -  XY Draufsicht",
    "Hilfe > Info...": "Info",
}
for _n in range(2, 17):
    OPENS["Grafik > Grafik %d" % _n] = "Grafik%d - " % _n

# The help items open a help page in the desktop's browser.
HELP = {"Hilfe > Inhalt", "Hilfe > Index", "Hilfe > Kurzanleitung", "Hilfe > Beispielsitzung"}

# Items after which the next item needs a fresh program: the plant runs, another project.
RESETS = {"Anlage > Start / Stop", "Projekt > Neu", "SPS > SPS urlöschen"}

# Items that end the program.
ENDS = {"Projekt > Beenden"}

ANSWERS = ("Nein", "No", "Schließen", "Close", "Abbrechen", "Cancel", "OK")


def wait_ok(fn, timeout):
    try:
        wait_for("", fn, timeout)
        return True
    except Failed:
        return False


def survey(k, wanted, skipped):
    """[(path, enabled)] of the leaf items under the wanted menu paths, read while each menu
    is open (some menus are filled when they open)."""
    items = []

    def under(path, prefixes):
        return any(path[:len(p)] == p for p in prefixes)

    def walk(popup, path, depth):
        for it in menu_entries(popup):
            nm = name_of(it).strip()
            if not nm:
                continue
            here = path + (nm,)
            if under(here, skipped):
                continue
            if not (under(here, wanted) or any(w[:len(here)] == here for w in wanted)):
                continue
            sub = submenu_of(it)
            en = "enabled" in states_of(it)
            if sub is not None and depth < 4:
                if en:
                    click(*centre(it))
                    if wait_ok(lambda: showing(sub), 3):
                        walk(sub, here, depth + 1)
                    key("Escape")
                    wait_ok(lambda: not showing(sub), 2)
                continue
            items.append((here, en))

    for top in dict.fromkeys(w[0] for w in wanted):
        popup = open_menu(k, top)
        walk(popup, (top,), 0)
        key("Escape")
        if not wait_ok(lambda: not showing(popup), 2):
            key("Escape")
    return items


def window_set(k):
    """The program's top-level windows and MDI children: (kind, title)."""
    return {(kind, n) for _w, n, kind in k.ui.windows()}


def x_others(k):
    """The named top-level X windows of other programs (a companion program it started)."""
    p = run(["xdotool", "search", "--onlyvisible", "--name", "."], check=False)
    res = set()
    for w in p.stdout.decode().split():
        pid = run(["xdotool", "getwindowpid", w], check=False).stdout.decode().strip()
        if pid == str(k.pid):
            continue
        n = run(["xdotool", "getwindowname", w], check=False).stdout.decode(errors="replace").strip()
        if n:
            res.add((int(w), n))
    return res


def what_opened(k, before):
    """The windows that came since `before`, each with the texts of its labels (a message box
    that says why the named window did not come)."""
    out = []
    for kind, n in sorted(window_set(k) - before):
        texts = []
        if kind == "top":
            try:
                texts = [name_of(a) for a in Snapshot(k.ui.window(n, kind="top", timeout=2)).find("label") if name_of(a)]
            except Failed:
                pass
        out.append("%s %r%s" % (kind, n, " (%s)" % " ".join(texts) if texts else ""))
    return ", ".join(out) or "no window"


def close_extra(k, baseline, xbase):
    """Closes what is open beyond the start: dialogs and windows of the program, MDI children,
    other programs' windows. Returns what could not be closed."""
    for _round in range(10):
        extra = sorted(window_set(k) - baseline)
        others = sorted(x_others(k) - xbase)
        if not extra and not others:
            return []
        tops = [n for kind, n in extra if kind == "top"]
        if tops:
            n = tops[-1]
            wid = next((w for w, t in x_windows(k.pid) if t == n), None)
            if wid is not None:
                xdo("windowactivate", "--sync", wid, timeout=5)
            for keys in ("Escape", "alt+F4"):
                key(keys)
                if wait_ok(lambda: ("top", n) not in window_set(k), 1.5):
                    break
            else:
                try:
                    w = k.ui.window(n, kind="top", timeout=1)
                    for a in ANSWERS:
                        try:
                            b = button(w, a, timeout=0.2)
                        except Failed:
                            continue
                        click(*centre(b))
                        break
                    wait_ok(lambda: ("top", n) not in window_set(k), 2)
                except Failed:
                    pass
            continue
        inner = [n for kind, n in extra if kind == "inner"]
        if inner:
            n = inner[-1]
            try:
                w = k.ui.window(n, kind="inner", timeout=1)
            except Failed:
                continue
            fx, fy, fw, _fh = extents_of(w)
            click(fx + fw - 16, fy + 11)   # the close button at the right end of its title bar
            wait_ok(lambda: ("inner", n) not in window_set(k), 3)
            continue
        for w, n in others:
            xdo("windowactivate", "--sync", w, timeout=5)
            key("alt+F4")
            if not wait_ok(lambda: (w, n) not in x_others(k), 3):
                # A companion that asks about its unsaved text: no.
                key("alt+n")
                wait_ok(lambda: (w, n) not in x_others(k), 2)
    return sorted(window_set(k) - baseline) + sorted(x_others(k) - xbase)


def browsed(j):
    try:
        with open(j.browsed) as f:
            return f.read().splitlines()
    except OSError:
        return []


def body(j):
    ap = argparse.ArgumentParser()
    ap.add_argument("--menu", action="append", default=[], help="a menu or submenu path to go through")
    ap.add_argument("--skip", action="append", default=[], help="a menu path to leave out")
    ap.add_argument("--part", default="1/1", help="K/N: the K-th of N runs of consecutive items")
    args, _ = ap.parse_known_args(j.rest)

    def path_of(s):
        return tuple(p.strip() for p in s.split(">") if p.strip())
    project = j.sample("Conveyor")
    k = j.korvex(project, ["-n"])
    wanted = [path_of(m) for m in args.menu] or [(name_of(m).replace("&", ""),) for m in k.ui.menus()]
    skipped = [path_of(m) for m in args.skip]
    items = survey(k, wanted, skipped)
    need(items, "no menu items under %s" % " and ".join(" > ".join(w) for w in wanted))
    part, parts = (int(v) for v in args.part.split("/"))
    items = items[len(items) * (part - 1) // parts:len(items) * part // parts]
    log("%d items, %d of them enabled" % (len(items), sum(1 for _p, e in items if e)))

    baseline, xbase = window_set(k), x_others(k)
    for path, enabled in items:
        label = " > ".join(path)
        if not enabled:
            log("%s: disabled" % label)
            continue
        if k is None:
            k = j.korvex(project, ["-n"])
            baseline, xbase = window_set(k), x_others(k)
        before, xbefore, seen = window_set(k), x_others(k), len(browsed(j))
        choose(k, *path, ends=label in ENDS)
        want = OPENS.get(label)
        if want:
            # A window that is open already (the window list of Fenster) stays; any other
            # must be a new one, of the program or of a companion program it starts.
            there = any(norm(want) in norm(n) for _kind, n in before)

            def opened():
                if not k.running():
                    return True
                now = window_set(k)
                cands = now if there else (now - before) | {("x", n) for _w, n in x_others(k) - xbefore}
                return any(norm(want) in norm(n) for _kind, n in cands)
            try:
                wait_for("the window %r that %r names" % (want, label), opened, 15)
            except Failed as e:
                raise Failed("%s; it opened %s" % (e, what_opened(k, before))) from None
        if label in HELP:
            wait_for("the help page of %r in the browser" % label, lambda: len(browsed(j)) > seen, 15)
        if label in ENDS:
            wait_for("the program to end after %r" % label, lambda: not k.running(), 20)
        after = wait_stable("the windows after %r" % label,
                            lambda: window_set(k) if k.running() else None, stable=0.5, timeout=15)
        if after is None:
            code = k.wait_end()
            log("%s: the program ended (code %s)" % (label, code))
            need(label in ENDS and code == 0 and not k.crashed(),
                 "%r ended the program (code %s) %s" % (label, code, k.crashed() or ""))
            k = None
            continue
        k.check_alive()
        need(label not in ENDS, "%r did not end the program" % label)
        new = sorted(after - before) + sorted(("x", n) for _w, n in x_others(k) - xbefore)
        log("%s: %s" % (label, ", ".join("%s %r" % kn for kn in new) if new else "no new window"))
        left = close_extra(k, baseline, xbase)
        need(not left, "the windows that %r opened do not close: %s" % (label, left))
        k.check_alive()
        if label in RESETS or window_set(k) != baseline:
            if window_set(k) != baseline:
                log("  the program's windows are now %s: a fresh program for the next item"
                    % sorted(window_set(k)))
            k.stop()
            k = None


if __name__ == "__main__":
    Journey("every menu item").main(body)
