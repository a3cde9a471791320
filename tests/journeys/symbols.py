#!/usr/bin/python3
"""Journey: a symbol added in the symbol table shows at once in the open block editor.

On the conveyor sample (not started): OB1 opened through Baustein > Öffnen, three lines typed at
the end of its STL text: one naming "Taste9", which the table does not know yet (a faulty line),
and two writing M 10.0, which has no symbol; SPS > Symboltabelle, a new row (Insert),
"Merker10", "M 10.0" and a comment typed into it: the open editor of OB1 shows the line with
"Merker10" without being closed and opened again. Then a row "Taste9" whose address comes only
after a pause: meanwhile the line keeps its name, and with the address it is a good line.
"""

import time

from journey import (Journey, atspi, centre, choose, click, descendants, key, log, name_of, need,
                     role_of, type_text, wait_for, _call)
from plc import append_lines, lines_of, open_block, stl_field

SYMBOL, ADDRESS = "Merker10", "M 10.0"
LATE, LATE_ADDRESS = "Taste9", "E 9.1"


def body(j):
    k = j.korvex(j.sample("Conveyor"), ["-n"])
    ed = open_block(k, "OB1")
    stl = stl_field(ed)
    append_lines(k, stl, ['U "%s"' % LATE, "U E 0.0", "= %s" % ADDRESS])
    need(not any(SYMBOL in l for l in lines_of(stl)), "the editor shows %r before it was declared" % SYMBOL)

    choose(k, "SPS", "Symboltabelle")
    win = k.ui.window("Zugeordnete Symbole", kind="inner")
    table = wait_for("the symbol table's grid", lambda: next(iter(descendants(win, lambda c: role_of(c) == "table")), None), 10)
    A = atspi()
    rows = _call(A.Table.get_n_rows, table, default=0)
    last = wait_for("the table's rows", lambda: [c for c in descendants(table, lambda c: role_of(c) == "table cell")
                                                   if name_of(c) == "LinieDaten"], 10)[0]
    click(*centre(last))
    key("Insert")
    wait_for("a new row in the symbol table", lambda: _call(A.Table.get_n_rows, table, default=0) == rows + 1, 10)
    type_text(SYMBOL)
    key("Tab")
    type_text(ADDRESS)
    key("Tab")
    key("Tab")
    type_text("Ein Merker")
    key("Return")
    wait_for("%r in the symbol table" % SYMBOL,
             lambda: any(name_of(c) == SYMBOL for c in descendants(table, lambda c: role_of(c) == "table cell")), 10)
    log("%s = %s entered in the symbol table" % (SYMBOL, ADDRESS))

    line = wait_for("the open OB1 editor to show %r (its last lines: %s)" % (SYMBOL, lines_of(stl)[-3:]),
                    lambda: next((l for l in lines_of(stl) if '"%s"' % SYMBOL in l), None), 10)
    log("the editor shows %r" % line.strip())
    need(any('"%s"' % LATE in l for l in lines_of(stl)), "the line naming %r lost its name: %s" % (LATE, lines_of(stl)[-4:]))

    # The name first; the editors look at the table several times before the address comes.
    key("Insert")
    type_text(LATE)
    key("Tab")
    time.sleep(1.0)
    need(any('"%s"' % LATE in l for l in lines_of(stl)),
         "with the name only in the table, the line naming %r lost it: %s" % (LATE, lines_of(stl)[-4:]))
    type_text(LATE_ADDRESS)
    key("Return")
    wait_for("%r in the symbol table" % LATE,
             lambda: any(name_of(c) == LATE for c in descendants(table, lambda c: role_of(c) == "table cell")), 10)
    line = wait_for("the line naming %r, kept (last lines: %s)" % (LATE, lines_of(stl)[-4:]),
                    lambda: next((l for l in lines_of(stl) if '"%s"' % LATE in l), None), 10)
    log("the editor shows %r" % line.strip())


if __name__ == "__main__":
    Journey("a new symbol in the open editor").main(body)
