#!/usr/bin/python3
"""Journey: the conveyor sample as a user first meets it.

Opens samples/Conveyor (not started), double clicks inside the belt: its form opens; sets
the speed of its drive to 0.25 m/s by typing (the sample's belt runs at 0.5, so the typed
value shows), OK; clicks into the plant window and presses F4: the clock runs and the boxes
move; presses and holds the push button "Taster": the line stops (the lamp goes out, the
belt's output bit falls, the boxes stand); F5 stops the clock. The belt's drive form, opened
again, shows the typed speed.
"""


from journey import (Journey, button, click, double_click, field_by_label, grab, key, log, mouse_down,
                     mouse_up, need, press, reveal, set_field, text_of, wait_for, wait_stable)
from plant import belt_box, canvas, clock, clusters, inside, is_green, plant_picture, status_line


def open_belt_form(k, belt):
    x0, y0, x1, y1 = belt
    # Inside the belt, well away from its outline, the generator at its start and the light
    # barrier near its end.
    x, y = x0 + (x1 - x0) * 45 // 100, (y0 + y1) // 2
    log("double click inside the belt at %d,%d" % (x, y))
    double_click(x, y)
    form = k.ui.window("Förderband", timeout=10, kind="top")
    name = field_by_label(form, "Name")
    need(text_of(name) == "Band", "the belt's form shows the name %r, not 'Band'" % text_of(name))
    return form


def open_drive_form(k, form):
    b = button(form, "Antrieb")
    reveal(b)
    press(b, k)
    return k.ui.window("Bit-Motor", timeout=10, kind="top")


def speed_field(drive):
    f = field_by_label(drive, "Geschwindigkeit", editable=True)
    return f


def body(j):
    project = j.sample("Conveyor")
    k = j.korvex(project, ["-n"])
    area = canvas(k)
    log("plant window's picture at %d,%d size %dx%d" % area)
    pic = plant_picture(k)
    belt, colour = belt_box(pic)
    log("the belt is drawn at %s in %s" % (belt, colour))
    # The push button: the light grey key above the belt, with its lamp beside it.
    keys = [(x, y) for y in range(pic.y, pic.y + pic.h) for x in range(pic.x, pic.x + pic.w)
            if pic.at(x, y) == (192, 192, 192)]
    taster = [b for b in clusters(keys) if 10 <= b[2] - b[0] <= 80 and 8 <= b[3] - b[1] <= 40 and b[3] < belt[1]]
    need(taster, "no push button to be seen above the belt")
    taster = taster[0]
    log("the push button 'Taster' is drawn at %s" % (taster,))

    # The belt's form, its drive's form, the speed typed in.
    form = open_belt_form(k, belt)
    drive = open_drive_form(k, form)
    f = speed_field(drive)
    log("the drive's speed reads %r" % text_of(f))
    set_field(f, "0.25")
    key("Tab")
    press(button(drive, "OK"))
    k.ui.gone("Bit-Motor")
    press(button(form, "OK"))
    k.ui.gone("Förderband")

    # F4 with the plant window focused.
    cx, cy, cw, ch = area
    spot = next(((x, y) for y in range(cy + 8, cy + ch // 2, 6) for x in range(cx + cw - 30, cx + cw // 2, -6)
                 if all(pic.at(xx, yy) == (255, 255, 255) for xx in range(x - 3, x + 4) for yy in range(y - 3, y + 4))),
                None)
    need(spot, "no empty place in the plant window to click into")
    click(*spot)
    t0 = clock(k)
    need(t0 is not None, "the status bar shows no clock: %r" % status_line(k))
    log("clicked into the plant window at %d,%d; F4 (clock %.3f s)" % (spot[0], spot[1], t0))
    key("F4")
    wait_for("the clock to run after F4 (status bar: %s)" % status_line(k),
             lambda: (clock(k) or 0) > t0 + 0.5, 10)
    box = inside(belt, 3)
    first = grab(*box)
    wait_for("a box on the belt", lambda: grab(*box).data != first.data, 15)
    a = grab(*box)
    wait_for("the boxes to move", lambda: grab(*box).data != a.data, 10)
    need(k.auto.outputs(0)[0] & 1, "the belt's output A 0.0 is off while the boxes move")
    wait_for("the lamp to light", lambda: plant_picture(k).count(is_green) > 20, 10)
    log("the clock runs, the boxes move, the lamp is lit (status bar: %s)" % status_line(k))

    # Press and hold the push button: the line stops.
    tx, ty = (taster[0] + taster[2]) // 2, (taster[1] + taster[3]) // 2
    mouse_down(tx, ty)
    try:
        wait_for("the belt's output A 0.0 to fall while 'Taster' is held",
                 lambda: k.auto.outputs(0)[0] & 1 == 0, 10)
        wait_for("the lamp to go out", lambda: plant_picture(k).count(is_green) == 0, 10)
    finally:
        mouse_up()
    wait_stable("the boxes on the stopped belt", lambda: grab(*box).data, stable=1.5, timeout=15)
    need(clock(k) > t0, "the clock stands while the line should only be switched off")
    need(k.auto.outputs(0)[0] & 3 == 0, "the line runs again after 'Taster' was let go")
    log("the line stopped (A 0.0 and A 0.1 off, the boxes stand)")

    # F5: the clock stops.
    click(*spot)
    key("F5")
    stopped = wait_stable("the clock after F5", lambda: clock(k), stable=1.5, timeout=10)
    log("F5: the clock stands at %.3f s" % stopped)

    # The speed typed in is the drive's speed.
    form = open_belt_form(k, belt)
    drive = open_drive_form(k, form)
    got = text_of(speed_field(drive))
    need(got.replace(",", ".").rstrip("0").rstrip(".") == "0.25",
         "the belt's drive form shows %r after 0.25 was typed and taken with OK" % got)
    log("the drive's form shows the typed speed %r" % got)
    press(button(drive, "Abbrechen"))
    k.ui.gone("Bit-Motor")
    press(button(form, "Abbrechen"))
    k.ui.gone("Förderband")


if __name__ == "__main__":
    Journey("the conveyor sample").main(body)
