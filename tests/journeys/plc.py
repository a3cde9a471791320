"""What the journeys do with the PLC windows: open a block as a user does, type into its STL
text, download it, read the message list."""

import re

from journey import (button, centre, choose, click, descendants, extents_of, field_by_label, free_point, key,
                     log, name_of, norm, role_of, states_of, text_of, type_text, wait_for)


def open_block(k, name):
    """Baustein > Öffnen, the block's name typed into the dialog's box, OK: the block's editor."""
    choose(k, "Baustein", "Öffnen")
    dlg = k.ui.window("Baustein öffnen", kind="top")
    box = wait_for("the dialog's name box",
                   lambda: next(iter(descendants(dlg, lambda c: role_of(c) in ("combo box", "text")
                                                 and "editable" in states_of(c) or role_of(c) == "combo box")), None), 5)
    click(*centre(box))
    key("ctrl+a")
    type_text(name)
    click(*centre(button(dlg, "OK")))
    k.ui.gone("Baustein öffnen", timeout=10)
    return k.ui.window(name, kind="inner", timeout=10)


def stl_field(editor):
    """The STL text of a block editor: its tallest multi-line text field."""
    def find():
        fields = descendants(editor, lambda c: role_of(c) == "text" and "multi-line" in states_of(c))
        fields = [f for f in fields if extents_of(f)]
        return max(fields, key=lambda f: extents_of(f)[3]) if fields else None
    return wait_for("the STL text of the editor", find, 10)


def lines_of(field):
    return (text_of(field) or "").split("\n")


def line_index(field, pred):
    """1-based number of the first line that pred accepts, or None."""
    for i, line in enumerate(lines_of(field)):
        if pred(line):
            return i + 1
    return None


def append_lines(k, field, lines):
    """Clicks into the text, goes to its end and types the lines, each on a line of its own."""
    click(*free_point(k, field))
    wait_for("the focus in the STL text", lambda: "focused" in states_of(field), 5)
    key("ctrl+End")
    text = text_of(field) or ""
    if text and not text.endswith("\n"):
        key("Return")
    for i, line in enumerate(lines):
        if i:
            key("Return")
        type_text(line)
    want = lines[-1].split()
    wait_for("the typed lines in the STL text",
             lambda: any(l.split() == want for l in lines_of(field)), 5)


def replace_line(k, field, n, new):
    """Goes to line n of the text with the keys (Ctrl+Home, Down), selects it (Home,
    Shift+End) and types the new line over it."""
    click(*free_point(k, field))
    wait_for("the focus in the STL text", lambda: "focused" in states_of(field), 5)
    key("ctrl+Home")
    if n > 1:
        key(*(["Down"] * (n - 1)))
    key("Home", "shift+End")
    type_text(new)
    want = new.split()
    wait_for("line %d to read %r (it reads %r)" % (n, new, lines_of(field)[n - 1:n]),
             lambda: lines_of(field)[n - 1].split() == want, 5)


def download(k):
    """The tool bar's "Übertragen" (download the active block)."""
    click(*centre(button(k.ui.main_window(), "Übertragen")))


def messages(k):
    """The lines of the window "Meldungen / Fehler" (empty when it is not open)."""
    for w, n, kind in k.ui.windows():
        if "meldungen" in norm(n):
            res = []
            for lst in descendants(w, lambda c: role_of(c) in ("list", "list box", "table", "tree")):
                for item in descendants(lst, lambda c: role_of(c) in ("list item", "table cell", "label")):
                    t = name_of(item) or text_of(item) or ""
                    if t.strip():
                        res.append(t)
            return res
    return []


def editor_status(editor):
    for sb in descendants(editor, lambda c: role_of(c) == "status bar"):
        return [name_of(c) or (text_of(c) or "") for c in descendants(sb, lambda c: role_of(c) == "label")]
    return []


def all_status(k, editor=None):
    texts = [t for t in k.ui.status_texts() if t and t.strip()]
    if editor is not None:
        texts += [t for t in editor_status(editor) if t and t.strip()]
    return texts


def zeile(msg):
    m = re.search(r"Zeile\s+(\d+)", msg)
    return int(m.group(1)) if m else None


__all__ = ["open_block", "stl_field", "lines_of", "line_index", "append_lines",
           "replace_line", "download", "messages", "editor_status", "all_status", "zeile", "field_by_label", "log"]
