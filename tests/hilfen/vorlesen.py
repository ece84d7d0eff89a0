#!/usr/bin/python3
"""What the widgets of a running program say, read over the accessibility bus
as a screen reader reads them (Debian's python3-gi and gir1.2-atspi-2.0).

vorlesen.py fenster PID
    The program's showing top-level windows, one JSON object a line: role, name.
vorlesen.py lesen PID ROLLE TITEL
    Waits until the program shows a top-level window of that role and title,
    then prints every showing widget in it, one JSON object a line: role, name.
vorlesen.py klicken PID ROLLE TITEL WIDGET_ROLLE WIDGET_NAME
    Waits for that window and that widget in it, then clicks the widget's
    middle with the real mouse (xdotool).

Waits are bounded (30 s); the exit code is 1 when nothing matched by then.
"""
import json
import subprocess
import sys
import time
import warnings

warnings.filterwarnings("ignore", category=DeprecationWarning)
import gi  # noqa: E402

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

FRIST = 30.0
# Lists and trees hold their rows as children: not needed here, and slow.
BEHAELTER = ("list", "tree", "table", "tree table")


def kinder(acc):
    try:
        n = acc.get_child_count()
    except Exception:
        return []
    aus = []
    for i in range(n):
        try:
            k = acc.get_child_at_index(i)
        except Exception:
            k = None
        if k is not None:
            aus.append(k)
    return aus


def zeigt(acc):
    try:
        return acc.get_state_set().contains(Atspi.StateType.SHOWING)
    except Exception:
        return False


def rolle(acc):
    try:
        return acc.get_role_name()
    except Exception:
        return "?"


def name(acc):
    try:
        return acc.get_name() or ""
    except Exception:
        return ""


def programm(pid):
    desktop = Atspi.get_desktop(0)
    for a in kinder(desktop):
        try:
            if a.get_process_id() == pid:
                return a
        except Exception:
            pass
    return None


def fenster(pid):
    a = programm(pid)
    return [f for f in kinder(a) if zeigt(f)] if a is not None else []


def warten(finden, was):
    ende = time.time() + FRIST
    while time.time() < ende:
        gefunden = finden()
        if gefunden is not None:
            return gefunden
        time.sleep(0.1)
    print("not found within %.0f s: %s" % (FRIST, was), file=sys.stderr)
    sys.exit(1)


def ein_fenster(pid, r, titel):
    def finden():
        for f in fenster(pid):
            if rolle(f) == r and name(f) == titel:
                return f
        return None
    return warten(finden, "%s %r of process %d" % (r, titel, pid))


def alle(acc):
    for k in kinder(acc):
        if not zeigt(k):
            continue
        yield k
        if rolle(k) not in BEHAELTER:
            yield from alle(k)


def zeiger():
    aus = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True, timeout=20).stdout
    werte = dict(z.split("=", 1) for z in aus.split() if "=" in z)
    return int(werte.get("X", -1)), int(werte.get("Y", -1))


def main():
    befehl, pid = sys.argv[1], int(sys.argv[2])
    if befehl == "fenster":
        for f in warten(lambda: fenster(pid) or None, "a window of process %d" % pid):
            print(json.dumps({"role": rolle(f), "name": name(f)}, ensure_ascii=False))
    elif befehl == "lesen":
        f = ein_fenster(pid, sys.argv[3], sys.argv[4])
        for k in alle(f):
            print(json.dumps({"role": rolle(k), "name": name(k)}, ensure_ascii=False))
    elif befehl == "klicken":
        f = ein_fenster(pid, sys.argv[3], sys.argv[4])
        r, n = sys.argv[5], sys.argv[6]

        def finden():
            for k in alle(f):
                if rolle(k) == r and name(k) == n:
                    e = k.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
                    if e.width > 0 and e.height > 0:
                        return e
            return None
        e = warten(finden, "%s %r" % (r, n))
        x, y = e.x + e.width // 2, e.y + e.height // 2
        # Without --sync, which waits long when the pointer is there already.
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True, timeout=20)
        warten(lambda: True if zeiger() == (x, y) else None, "the pointer at %d,%d" % (x, y))
        subprocess.run(["xdotool", "click", "1"], check=True, timeout=20)
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main()
