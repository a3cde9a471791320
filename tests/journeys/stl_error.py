#!/usr/bin/python3
"""Journey: a wrong STL line, its message, the fix, the download.

On the conveyor sample (not started): Baustein > Öffnen, "OB1" typed, OK: the block's editor;
two lines typed at the end of its STL text, the first one wrong ("SETZ" is no operation);
"Übertragen": the message list names the line and what is wrong with it. The wrong line,
reached with the keys and typed over ("SET"), and "Übertragen" again: the message is gone and the
status line says the block was downloaded. The plant started: the new line sets A 1.7 (read
over the program's own D-Bus server).
"""

from journey import Journey, button, centre, click, log, need, wait_for
from plc import (all_status, append_lines, download, line_index, messages, open_block, replace_line,
                 stl_field, zeile)

WRONG, RIGHT = "SETZ", "SET"


def body(j):
    k = j.korvex(j.sample("Conveyor"), ["-n"])
    ed = open_block(k, "OB1")
    stl = stl_field(ed)
    append_lines(k, stl, [WRONG, "= A 1.7"])
    n = line_index(stl, lambda l: l.split() == [WRONG])
    need(n, "the typed line %r is not in the STL text" % WRONG)
    log("typed %r as line %d of OB1" % (WRONG, n))

    download(k)

    def line_message():
        return next((m for m in messages(k) if zeile(m) == n), None)
    msg = wait_for("a message naming line %d (messages: %s)" % (n, messages(k)), line_message, 15)
    log("the message: %r" % msg)
    need(WRONG in msg, "the message of line %d does not say what is wrong with it (%r): %r" % (n, WRONG, msg))

    replace_line(k, stl, n, RIGHT)
    before = set(all_status(k, ed))
    download(k)
    wait_for("the message of line %d to go after the fix (messages: %s)" % (n, messages(k)),
             lambda: line_message() is None, 15)

    def said():
        # A new text of the status line that names the block and says it was downloaded
        # ("übertragen", the command's own word), not that it was not.
        return [t for t in all_status(k, ed) if t not in before and "OB1" in t.replace(" ", "").upper()
                and "übertragen" in t.lower() and "nicht" not in t.lower()]
    told = wait_for("the status line to say that OB1 was downloaded (status: %s)" % all_status(k, ed), said, 10)
    log("the status line says %r" % told)

    click(*centre(button(k.ui.main_window(), "Start / Stop")))
    wait_for("A 1.7 set by the downloaded line", lambda: k.auto.outputs(1)[0] & 0x80, 15)
    log("the plant runs the new OB1: A 1.7 is set")


if __name__ == "__main__":
    Journey("a wrong STL line").main(body)
