#!/usr/bin/python3
# Waits until a dialog of the program with process id PID holds a text that
# contains TEXT, read the way a screen reader reads it (Qt's accessibility
# bridge over AT-SPI). Exit 0 once seen, 1 when SECONDS pass without it.
# Usage: atspi_text.py PID TEXT SECONDS
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def namen(knoten, tiefe=0):
    if knoten is None or tiefe > 10:
        return
    try:
        yield knoten.get_name() or ""
        kinder = knoten.get_child_count()
    except Exception:  # a window that closed meanwhile
        return
    for i in range(min(kinder, 100)):
        yield from namen(knoten.get_child_at_index(i), tiefe + 1)


def gesehen(pid, text):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is None or app.get_process_id() != pid:
                continue
            for j in range(app.get_child_count()):
                fenster = app.get_child_at_index(j)
                if fenster is not None and fenster.get_role_name() == "dialog":
                    if any(text in n for n in namen(fenster)):
                        return True
        except Exception:
            continue
    return False


def main():
    pid, text, sekunden = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])
    ende = time.monotonic() + sekunden
    while time.monotonic() < ende:
        if gesehen(pid, text):
            return 0
        time.sleep(0.1)
    return 1


sys.exit(main())
