#!/usr/bin/python3
"""Journey: a Modbus TCP channel against a pymodbus server that the journey starts.

The journey's server is the controller of the conveyor sample. The user's STL source
"Leitstand.awl" (written by the journey) is imported with Projekt > Importieren > Bausteine >
S7 - AWL - Quelle, its path typed into the file dialog: two data blocks and an OB 1 that copies
the plant's inputs EW 0 into DB 2 and DB 3 to the plant's outputs AW 0. SPS > Externe SPS
V2.0: channel 1 gets "ModbusTCP", its "Edit" opens the coupling's window, in which the server's
address and port and the two blocks are typed (DB 2 to the registers from 0 on, DB 3 from the
registers from 100 on); "Save & Exit"; the channel dialog again, its "Aktiv" box ticked, OK;
the plant started with the tool bar's Start / Stop.

Then the plant follows the server: register 100 set to the belt, lamp and generator bits by the
server's client starts the belt (A 0.0, read over the program's own D-Bus server); and the
server's registers follow the plant: while a box covers the light barrier (E 0.1) its bit is
set in register 0; register 100 cleared stops the belt again.
"""

import os
import select
import subprocess

from journey import (Failed, Journey, button, centre, choose, click, descendants, field_by_label, key,
                     log, name_of, need, press, role_of, showing, text_of, type_text, wait_for, states_of)
from plant import clock, status_line

PEER = os.path.join("tests", "couplings", "peer", "pymodbus_server.py")
IN_REG, OUT_REG = 0, 100          # where DB 2 goes to and DB 3 comes from
# A WORD of a block is one register with the word's value: EW 0 and AW 0 as S7 words, byte 0 high.
LINE_ON = 0x0700                  # A 0.0 belt, A 0.1 lamp, A 0.2 generator
BARRIER = 0x0200                  # E 0.1
SOURCE = """DATA_BLOCK DB 2
  STRUCT
    Eingaenge : WORD ;
  END_STRUCT ;
BEGIN
END_DATA_BLOCK

DATA_BLOCK DB 3
  STRUCT
    Ausgaenge : WORD ;
  END_STRUCT ;
BEGIN
END_DATA_BLOCK

ORGANIZATION_BLOCK OB 1
BEGIN
NETWORK
      L     EW 0;
      T     DB2.DBW 0;
      L     DB3.DBW 0;
      T     AW 0;
END_ORGANIZATION_BLOCK
"""


def start_server(j):
    path = os.path.join(j.opts.source, PEER)
    need(os.path.exists(path), "no Modbus server script at %s" % path)
    err = open(os.path.join(j.folder, "pymodbus.log"), "wb")
    p = subprocess.Popen(["/usr/bin/python3", "-B", path], stdout=subprocess.PIPE, stderr=err,
                         stdin=subprocess.DEVNULL)
    j.desktop.procs.append(("pymodbus", p))
    ready, _, _ = select.select([p.stdout], [], [], 20)
    need(ready, "the pymodbus server printed no port within 20 s (see pymodbus.log)")
    line = p.stdout.readline().decode().strip()
    need(line.isdigit(), "the pymodbus server did not start (it printed %r; see pymodbus.log)" % line)
    try:
        from pymodbus.client import ModbusTcpClient
    except ImportError:
        raise Failed("pymodbus is not installed (python3-pymodbus)")
    client = ModbusTcpClient("127.0.0.1", port=int(line))
    need(client.connect(), "cannot connect to the pymodbus server on port %s" % line)
    return int(line), client


def registers(client, first, count):
    r = client.read_holding_registers(first, count, slave=1)
    need(not r.isError(), "the pymodbus server refused a read: %s" % r)
    return list(r.registers)


def write_register(client, reg, value):
    r = client.write_register(reg, value, slave=1)
    need(not r.isError(), "the pymodbus server refused a write: %s" % r)


def choose_in_combo(combo, text):
    """Opens a combo box with the pointer and clicks the item."""
    click(*centre(combo))
    lst = wait_for("the combo box's list", lambda: next((c for c in descendants(combo, lambda c: role_of(c) == "list",
                                                                                 only_showing=False)
                                                          if showing(c)), None), 5)
    item = wait_for("%r in the list" % text,
                    lambda: next((c for c in descendants(lst, lambda c: role_of(c) == "list item")
                                  if name_of(c) == text), None), 5)
    from journey import extents_of
    lx, _ly, lw, _lh = extents_of(lst)
    _ix, iy, _iw, ih = extents_of(item)
    click(lx + lw // 2, iy + ih // 2)
    wait_for("the combo box to show %r" % text, lambda: name_of(combo) == text or text_of(combo) == text, 5)


def type_into(form, label, value, index=0):
    f = field_by_label(form, label, index=index, editable=True)
    click(*centre(f))
    wait_for("the focus in %r" % label, lambda: "focused" in states_of(f), 5)
    key("ctrl+a")
    type_text(value)
    key("Tab")
    wait_for("%r to read %r" % (label, value), lambda: (text_of(f) or "").replace(" ", "") == value, 5)


def tab(form, name):
    press(button(form, name))


def body(j):
    port, client = start_server(j)
    log("pymodbus server on port %d" % port)
    src = os.path.join(j.folder, "src", "Leitstand.awl")
    os.makedirs(os.path.dirname(src))
    with open(src, "w") as f:
        f.write(SOURCE)
    k = j.korvex(j.sample("Conveyor"), ["-n"])

    choose(k, "Projekt", "Importieren", "Bausteine", "S7 - AWL - Quelle")
    dlg = k.ui.window("S7 - AWL - Quelle", kind="top")
    name = field_by_label(dlg, "Dateiname:", editable=True)
    click(*centre(name))
    type_text(src)
    log("file name typed: %r" % text_of(name))
    key("Return")
    k.ui.gone("S7 - AWL - Quelle")
    wait_for("DB 2 and DB 3 of the imported source in the PLC",
             lambda: len(k.auto.db_read(2, 0, 2)) == 2 and len(k.auto.db_read(3, 0, 2)) == 2, 10)
    log("imported %s" % os.path.basename(src))

    choose(k, "SPS", "Externe SPS V2.0")
    dlg = k.ui.window("Schnittstellen", kind="top")
    combos = wait_for("the channels' type boxes",
                      lambda: [c for c in descendants(dlg, lambda c: role_of(c) == "combo box")], 5)
    choose_in_combo(combos[0], "ModbusTCP")
    edits = [b for b in descendants(dlg, lambda c: role_of(c) == "push button" and name_of(c) == "Edit")]
    press(edits[0])
    form = k.ui.window("Externe Schnittstelle Modbus TCP", kind="top")
    type_into(form, "Partner address", "127.0.0.1")
    type_into(form, "Port", str(port))
    type_into(form, "Unit ID", "1")
    tab(form, "Eingänge (Korvex->SPS)")
    type_into(form, "DB no for Inputs", "2")
    type_into(form, "Start Register in PLC (dez)", str(IN_REG))
    tab(form, "Ausgänge (SPS->Korvex)")
    type_into(form, "DB no for Outputs", "3")
    type_into(form, "Start Register in PLC (dez)", str(OUT_REG))
    press(button(form, "Save & Exit"))
    k.ui.gone("Externe Schnittstelle Modbus TCP")
    log("channel 1: Modbus TCP to 127.0.0.1:%d, DB 2 to register %d, DB 3 from register %d" % (port, IN_REG, OUT_REG))

    # Switched on with the channel's "Aktiv" box.
    if not k.ui.has_window("Schnittstellen"):
        choose(k, "SPS", "Externe SPS V2.0")
    dlg = k.ui.window("Schnittstellen", kind="top")
    aktiv = [b for b in descendants(dlg, lambda c: role_of(c) == "check box" and name_of(c) == "Aktiv")]
    need(aktiv, "the channel dialog has no 'Aktiv' box")
    press(aktiv[0])
    wait_for("channel 1's 'Aktiv' box to stay ticked", lambda: "checked" in states_of(aktiv[0]), 10)
    press(button(dlg, "OK"))
    k.ui.gone("Schnittstellen")

    click(*centre(button(k.ui.main_window(), "Start / Stop")))
    wait_for("the plant to run (status bar: %s)" % status_line(k), lambda: (clock(k) or 0) > 0.5, 15)
    need(not k.auto.outputs(0)[0] & 1, "the belt runs before the server said so")

    # The plant follows the server, the server's registers follow the plant.
    write_register(client, OUT_REG, LINE_ON)
    wait_for("the belt, lamp and generator on (A 0.0 .. A 0.2) once the server's register %d holds them" % OUT_REG,
             lambda: k.auto.outputs(0)[0] & 7 == 7, 15)
    log("the plant's outputs follow register %d" % OUT_REG)
    wait_for("the barrier's bit in register %d while a box covers the barrier (E 0.1)" % IN_REG,
             lambda: k.auto.inputs(0)[0] & 2 and registers(client, IN_REG, 1)[0] & BARRIER, 25)
    wait_for("the barrier's bit to fall with E 0.1 once the box has passed",
             lambda: not k.auto.inputs(0)[0] & 2 and not registers(client, IN_REG, 1)[0] & BARRIER, 20)
    log("register %d follows the plant's light barrier" % IN_REG)
    write_register(client, OUT_REG, 0)
    wait_for("the belt to stop (A 0.0) once the server's register %d is cleared" % OUT_REG,
             lambda: not k.auto.outputs(0)[0] & 1, 15)
    log("the belt stopped with the server's register")
    client.close()


if __name__ == "__main__":
    Journey("a Modbus TCP channel").main(body)
