#!/usr/bin/python3
"""The window's own figures, measured from outside on the real program.

    bench/fenster_messen.py ALT NEU [--zeilen 200000,1000000] [--runden 2]
        [--thumbs 2000] [--arbeit DIR] [--bilder DIR] [--kurz]

ALT and NEU are two build folders (each with app/zentavio and bench/zv-bench;
the same folder twice checks the driver). Each run starts one build on a
virtual X display (Xvfb) with a session bus of its own and Qt's accessibility
bridge on, in a private home holding a fresh copy of a prepared catalogue
(`zv-bench init` + `zv-bench fuellen N`, made once with ALT's zv-bench and
kept in --arbeit for later runs). The builds take turns on the same copies.

What a run measures; every wait is read over the accessibility bus, which the
window's own thread answers, so a call that takes long is a window that is
frozen:
  start      window shown, first count in the status line, end of the
             start-up scan, the longest call while it all happens
  taste      the search term typed key by key (one key every --abstand s):
             from the key until the search field shows it, and the longest
             call until the next key
  suche      from the last key until the status line shows the term's count
  klick      months, "Alle" and tab switches in the left list and the tab
             bar: from the click until the item shows as selected (wait),
             until the status line shows the new count (swap)
  speicher   VmRSS after the start and after the sequence of views, VmHWM
  thumbs     over --thumbs 12-MP JPEGs (hard links of a few made with
             ImageMagick): from the first count until the tiles in view and
             until every file has its thumbnail on disk; the "user" scrolls a
             screen down whenever no thumbnail came for a second

Output: one JSON line per measurement on stdout ("messung", "build",
"zeilen", "runde", "ms", ...), then a summary table (lines beginning "|").
--kurz: tiny sizes and one round (the smoke check runs it).
Needs Debian's /usr/bin/python3 with python3-gi and gir1.2-atspi-2.0, Xvfb,
dbus-daemon, xdotool, ImageMagick and exiftool (debian-pakete.txt).
"""
import argparse
import json
import os
import re
import shutil
import signal
import sqlite3
import statistics
import subprocess
import sys
import time

HIER = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HIER, "..", "tests", "hilfen"))

DATEN = os.path.join(".local", "share", "Zentavio", "Photo Organizer")
SCHIRM = (1400, 900)
FRIST = 120.0  # bound of every wait of one step; a 1 M "Alle" takes seconds
KACHELN_JE_DURCHLAUF = 60
STILL = 3.0  # seconds without a new thumbnail that end the look at the grid alone


def jetzt():
    return time.monotonic()


def ms(sekunden):
    return round(sekunden * 1000, 1)


# ---------------------------------------------------------------- preparing

def bench_lauf(bench, heim, *args):
    """zv-bench in the private home; its (last) JSON line."""
    umg = dict(os.environ, HOME=heim, XDG_DATA_HOME=os.path.join(heim, ".local", "share"))
    umg.pop("QT_QPA_PLATFORM", None)
    aus = subprocess.run([bench, *args], env=umg, capture_output=True, text=True, check=True).stdout
    return json.loads(aus.strip().splitlines()[-1])


def einstellungen_setzen(heim):
    # No tour over the window and no update check: nothing else happens in a run.
    with sqlite3.connect(os.path.join(heim, DATEN, "index.db")) as db:
        db.execute("INSERT OR REPLACE INTO settings(key, value) VALUES('tour_gesehen', 'true'), "
                   "('update_pruefen', 'false')")


def vorlage_katalog(arbeit, bench, n, begriff):
    """A home with a catalogue of n rows; the home's path inside it is the run's."""
    ziel = os.path.join(arbeit, "vorlage-%d" % n)
    datei = os.path.join(ziel, "erwartet.json")
    if not os.path.exists(datei):
        heim = lauf_heim(arbeit)
        shutil.rmtree(ziel, ignore_errors=True)
        t = jetzt()
        bench_lauf(bench, heim, "init")
        bench_lauf(bench, heim, "fuellen", str(n))
        einstellungen_setzen(heim)
        # What the grid shows at each step, from the engine itself.
        erwartet = {
            "bilder": bench_lauf(bench, heim, "neuaufbau", "--mal", "1")["anzahl"],
            "videos": bench_lauf(bench, heim, "neuaufbau", "--art", "video", "--mal", "1")["anzahl"],
            "suche": {},
        }
        os.makedirs(ziel)
        os.rename(heim, os.path.join(ziel, "home"))
        with open(datei, "w") as f:
            json.dump(erwartet, f)
        print(json.dumps({"messung": "vorlage", "zeilen": n, "sekunden": round(jetzt() - t, 1), **erwartet}),
              flush=True)
    with open(datei) as f:
        erwartet = json.load(f)
    if begriff not in erwartet["suche"]:
        heim = os.path.join(ziel, "home")
        erwartet["suche"][begriff] = bench_lauf(bench, heim, "neuaufbau", "--suche", begriff, "--mal", "1")["anzahl"]
        with open(datei, "w") as f:
            json.dump(erwartet, f)
    return ziel, {"bilder": erwartet["bilder"], "videos": erwartet["videos"], "begriff": begriff,
                  "suche": erwartet["suche"][begriff]}


def fotos_machen(ordner, vorrat, anzahl, groesse, verschiedene):
    """`anzahl` JPEGs in `ordner`, hard links of `verschiedene` photo-like
    pictures in `vorrat` (plasma fractal, about 3 MB at 12 MP), all taken
    14.07.2023 09:16."""
    os.makedirs(ordner, exist_ok=True)
    os.makedirs(vorrat, exist_ok=True)
    quellen = []
    laeufe = []
    for i in range(verschiedene):
        q = os.path.join(vorrat, "quelle_%d.jpg" % i)
        quellen.append(q)
        if not os.path.exists(q):
            laeufe.append(subprocess.Popen(["convert", "-size", groesse, "-seed", str(i + 1), "plasma:fractal",
                                            "-quality", "90", q + ".tmp.jpg"]))
    for p in laeufe:
        if p.wait() != 0:
            raise RuntimeError("convert failed")
    neu = [q for q in quellen if not os.path.exists(q)]
    if neu:
        subprocess.run(["exiftool", "-q", "-overwrite_original", "-DateTimeOriginal=2023:07:14 09:16:00",
                        *[q + ".tmp.jpg" for q in neu]], check=True)
        for q in neu:
            os.rename(q + ".tmp.jpg", q)
    for i in range(anzahl):
        name = os.path.join(ordner, "IMG_%05d.jpg" % (i + 1))
        if not os.path.exists(name):
            os.link(quellen[i % verschiedene], name)


def vorlage_thumbs(arbeit, bench, anzahl, groesse, verschiedene):
    ziel = os.path.join(arbeit, "vorlage-thumbs-%d-%s" % (anzahl, groesse))
    if os.path.exists(os.path.join(ziel, "erwartet.json")):
        with open(os.path.join(ziel, "erwartet.json")) as f:
            return ziel, json.load(f)
    t = jetzt()
    fotos = os.path.join(arbeit, "fotos-%d-%s" % (anzahl, groesse))
    fotos_machen(fotos, os.path.join(arbeit, "vorrat-%s" % groesse), anzahl, groesse, verschiedene)
    heim = lauf_heim(arbeit)
    shutil.rmtree(ziel, ignore_errors=True)
    bench_lauf(bench, heim, "init")
    bench_lauf(bench, heim, "quelle", fotos)
    scan = bench_lauf(bench, heim, "scan")
    # Checksums now: the window's pass after its start-up scan finds nothing to do.
    bench_lauf(bench, heim, "pruef")
    einstellungen_setzen(heim)
    erwartet = {"bilder": bench_lauf(bench, heim, "neuaufbau", "--mal", "1")["anzahl"], "scan": scan.get("neu")}
    if erwartet["bilder"] != anzahl:
        raise RuntimeError("the grid would show %s of the %d photos" % (erwartet["bilder"], anzahl))
    os.makedirs(ziel)
    os.rename(heim, os.path.join(ziel, "home"))
    with open(os.path.join(ziel, "erwartet.json"), "w") as f:
        json.dump(erwartet, f)
    print(json.dumps({"messung": "vorlage", "thumbs": anzahl, "sekunden": round(jetzt() - t, 1)}), flush=True)
    return ziel, erwartet


def lauf_heim(arbeit):
    """The one home every run uses: a prepared catalogue names its paths."""
    heim = os.path.join(arbeit, "lauf", "home")
    shutil.rmtree(os.path.dirname(heim), ignore_errors=True)
    os.makedirs(heim)
    return heim


# ------------------------------------------------------- one program run

class Lauf:
    """The program on a display and a bus of its own (one per process:
    libatspi keeps the first bus it met)."""

    def __init__(self, programm, heim, protokoll):
        self.programm = programm
        self.heim = heim
        self.protokoll = protokoll
        self.prozesse = []
        self.app = None
        self.pid = None
        self.bus = None

    def _starten(self, argv, umg, **kw):
        log = open(os.path.join(self.protokoll, os.path.basename(argv[0]) + ".log"), "ab")
        p = subprocess.Popen(argv, env=umg, stdout=log, stderr=log, start_new_session=True, **kw)
        self.prozesse.append(p)
        return p

    def starten(self):
        lauf = os.path.join(os.path.dirname(self.heim), "run")
        os.makedirs(lauf, mode=0o700, exist_ok=True)
        umg = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.heim,
            "XDG_DATA_HOME": os.path.join(self.heim, ".local", "share"),
            "XDG_CONFIG_HOME": os.path.join(self.heim, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.heim, ".cache"),
            "XDG_RUNTIME_DIR": lauf,
            "LANG": "C.UTF-8",
            "LANGUAGE": "de",
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
        }
        r, w = os.pipe()
        self._starten(["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % SCHIRM, "-nolisten", "tcp",
                       "-noreset"], umg, pass_fds=(w,))
        os.close(w)
        anzeige = b""
        while not anzeige.endswith(b"\n"):
            stueck = os.read(r, 16)
            if not stueck:
                raise RuntimeError("Xvfb did not start")
            anzeige += stueck
        os.close(r)
        umg["DISPLAY"] = ":" + anzeige.decode().strip()
        self.bus = "unix:path=%s/bus" % lauf
        self._starten(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + self.bus], umg)
        ende = jetzt() + 10
        while not os.path.exists(os.path.join(lauf, "bus")):
            if jetzt() > ende:
                raise RuntimeError("no session bus")
            time.sleep(0.01)
        umg["DBUS_SESSION_BUS_ADDRESS"] = self.bus
        self.umg = umg
        # The driver talks to the same display and bus.
        for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[k] = umg[k]
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        self.t_start = jetzt()
        self.pid = self._starten([self.programm], umg, cwd=self.heim).pid

    def beenden(self):
        for p in reversed(self.prozesse):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    os.killpg(p.pid, signal.SIGKILL)
                    p.wait(5)
        # What the bus started for the accessibility bus left its process
        # group: found by the bus address in its environment.
        if self.bus:
            merkmal = ("DBUS_SESSION_BUS_ADDRESS=" + self.bus).encode()
            for d in os.listdir("/proc"):
                if not d.isdigit() or int(d) == os.getpid():
                    continue
                try:
                    with open("/proc/%s/environ" % d, "rb") as f:
                        if merkmal in f.read().split(b"\0"):
                            os.kill(int(d), signal.SIGTERM)
                except OSError:
                    pass

    def lebt(self):
        return self.prozesse[-1].poll() is None

    def speicher(self):
        werte = {}
        with open("/proc/%d/status" % self.pid) as f:
            for zeile in f:
                k, _, v = zeile.partition(":")
                if k in ("VmRSS", "VmHWM"):
                    werte[k] = round(int(v.split()[0]) / 1024, 1)
        return werte

    def xdo(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.umg, check=True, capture_output=True, timeout=30)

    def bild(self, pfad):
        subprocess.run(["import", "-window", "root", pfad], env=self.umg, check=True, timeout=60)


class Fuehler:
    """Calls over the accessibility bus, each one timed: the longest since the
    last look is how long the window's thread kept the bus waiting."""

    def __init__(self, atspi):
        self.atspi = atspi
        self.laengster = 0.0
        self.rufe = 0
        # libatspi gives up on a call after about a second: a longer freeze
        # would show as that timeout, not as its length.
        atspi.set_timeout(int(FRIST * 1000), -1)

    def ruf(self, f, *args):
        t = jetzt()
        try:
            wert = f(*args)
        except Exception:
            wert = None
        d = jetzt() - t
        self.rufe += 1
        self.laengster = max(self.laengster, d)
        return wert

    def abholen(self):
        x, self.laengster = self.laengster, 0.0
        return x

    def name(self, acc):
        return self.ruf(lambda: acc.get_name() or "")

    def text(self, acc):
        return self.ruf(lambda: acc.get_text_iface().get_text(0, -1))

    def gewaehlt(self, acc):
        # A list row says "selected"; the current tab says "focused".
        def f():
            s = acc.get_state_set()
            return s.contains(self.atspi.StateType.SELECTED) or s.contains(self.atspi.StateType.FOCUSED)
        return self.ruf(f)

    def rahmen(self, acc):
        def f():
            e = acc.get_component_iface().get_extents(self.atspi.CoordType.SCREEN)
            return (e.x, e.y, e.width, e.height)
        return self.ruf(f)


def zahl_aus(text, muster):
    m = re.search(muster, text or "")
    return int(re.sub(r"\D", "", m.group(1))) if m else None


class Fenster:
    """The main window's widgets the driver reads, found once (the left
    list's rows are made anew with every rebuild and found each time)."""

    def __init__(self, lauf, atspi, vorlesen, fuehler):
        self.lauf, self.atspi, self.v, self.f = lauf, atspi, vorlesen, fuehler

    def erscheinen(self):
        ende = jetzt() + FRIST
        while jetzt() < ende:
            if not self.lauf.lebt():
                raise RuntimeError("the program ended before its window showed")
            app = self.f.ruf(self.v.programm, self.lauf.pid)
            if app is not None:
                # Every read goes to the program: a cached answer would hide a freeze.
                app.set_cache_mask(self.atspi.Cache.NONE)
                for w in self.f.ruf(self.v.kinder, app) or []:
                    if self.f.ruf(self.v.rolle, w) == "frame" and self.f.ruf(self.v.zeigt, w):
                        self.rahmen = w
                        return jetzt()
            time.sleep(0.05)
        raise RuntimeError("no window within %.0f s" % FRIST)

    def _alle(self, acc, tiefe=0):
        for k in self.f.ruf(self.v.kinder, acc) or []:
            yield k
            if tiefe < 12 and self.f.ruf(self.v.rolle, k) not in ("list", "tree", "table", "combo box"):
                yield from self._alle(k, tiefe + 1)

    def finden(self):
        self.suche = self.status = self.zeile = self.links = self.raster = None
        self.reiter = {}
        ende = jetzt() + FRIST
        while jetzt() < ende:
            listen = []
            for k in self._alle(self.rahmen):
                r = self.f.ruf(self.v.rolle, k)
                if not self.f.ruf(self.v.zeigt, k):
                    continue
                n = self.f.ruf(self.v.name, k)
                if r == "text" and self.suche is None:
                    self.suche = k
                elif r == "label" and re.search(r"angezeigt", n):
                    self.zeile = k
                elif r == "label" and re.search(r"gescannt", n):
                    self.status = k
                elif r == "page tab":
                    self.reiter[n.split()[0] if n else n] = k
                elif r == "list":
                    listen.append(k)
            for liste in listen:
                erstes = self.f.ruf(lambda: liste.get_child_at_index(0) if liste.get_child_count() else None)
                if erstes is not None and (self.f.name(erstes) or "").startswith("Alle, "):
                    self.links = liste
                else:
                    self.raster = liste
            if all(x is not None for x in (self.suche, self.zeile, self.status, self.links, self.raster)) \
                    and "Bilder" in self.reiter and "Videos" in self.reiter:
                return
            time.sleep(0.2)
        raise RuntimeError("widgets not found: search %s, count %s, status %s, left list %s, grid %s, tabs %s"
                           % (self.suche, self.zeile, self.status, self.links, self.raster, list(self.reiter)))

    def anzahl(self):
        return zahl_aus(self.f.name(self.zeile), r"^([\d.,\s]+?)\s*angezeigt")

    def links_eintrag(self, nr):
        return self.f.ruf(lambda: self.links.get_child_at_index(nr))


def warten(bedingung, frist=FRIST, pause=0.0):
    """Asks until the answer is there; the moment it first was."""
    ende = jetzt() + frist
    while True:
        wert = bedingung()
        if wert:
            return jetzt(), wert
        if jetzt() > ende:
            raise RuntimeError("not reached within %.0f s" % frist)
        if pause:
            time.sleep(pause)


def nachlauf(fuehler, sekunden, frage):
    """Keeps asking for a while: a freeze that comes after the answer (a late
    result put into the grid) shows as a long call."""
    ende = jetzt() + sekunden
    while jetzt() < ende:
        frage()
        time.sleep(0.01)
    return fuehler.abholen()


def lauf_katalog(a, aus):
    erwartet = json.loads(a.erwartet)
    lauf = Lauf(a.programm, a.heim, a.protokoll)
    lauf.starten()
    # Only now: libatspi keeps the bus it first connects to.
    import vorlesen  # noqa: E402
    from gi.repository import Atspi  # noqa: E402
    try:
        f = Fuehler(Atspi)
        w = Fenster(lauf, Atspi, vorlesen, f)
        t_fenster = w.erscheinen()
        f.abholen()
        w.finden()
        t_erste, _ = warten(lambda: w.anzahl() == erwartet["bilder"])
        t_scan, _ = warten(lambda: "zuletzt gescannt" in (w.f.name(w.status) or ""), pause=0.02)
        haenger_start = f.laengster
        haenger_nach = nachlauf(f, 1.0, lambda: w.f.text(w.suche))
        aus({"messung": "start", "fenster_ms": ms(t_fenster - lauf.t_start), "erste_anzeige_ms": ms(t_erste - lauf.t_start),
             "scan_ende_ms": ms(t_scan - lauf.t_start), "haenger_ms": ms(max(haenger_start, haenger_nach)),
             "anzahl": erwartet["bilder"]})
        time.sleep(1.0)
        aus({"messung": "speicher", "stand": "nach_start", **lauf.speicher()})

        # Typing: the window has the keyboard, the search field the focus.
        fenster_id = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(lauf.pid), "--name", "."],
                                    env=lauf.umg, capture_output=True, text=True).stdout.split()
        if fenster_id:
            lauf.xdo("windowfocus", "--sync", fenster_id[0])
        x, y, b, h = w.f.rahmen(w.suche)
        lauf.xdo("mousemove", x + b // 2, y + h // 2)
        lauf.xdo("click", "1")
        warten(lambda: w.f.ruf(lambda: w.suche.get_state_set().contains(Atspi.StateType.FOCUSED)), 10, 0.02)
        f.abholen()
        summe = 0.0
        schlimmste = 0.0
        naechste = jetzt()
        begriff = erwartet["begriff"]
        vorige = None

        def taste_melden(haenger):
            nonlocal schlimmste
            zeichen, nr, warte = vorige
            schlimmste = max(schlimmste, haenger, warte)
            aus({"messung": "taste", "taste": zeichen, "nr": nr, "ms": ms(warte), "haenger_ms": ms(haenger)})

        for nr, zeichen in enumerate(begriff, 1):
            # Until the next key: its line gets the longest call since it.
            while jetzt() < naechste:
                w.f.text(w.suche)
                time.sleep(0.005)
            if vorige:
                taste_melden(f.abholen())
            lauf.xdo("type", "--delay", "0", "--", zeichen)
            t_taste = jetzt()
            soll = begriff[:nr]
            t_da, _ = warten(lambda: w.f.text(w.suche) == soll)
            summe += t_da - t_taste
            vorige = (zeichen, nr, t_da - t_taste)
            naechste = max(t_da, t_taste + a.abstand)
        t_steht, _ = warten(lambda: w.anzahl() == erwartet["suche"])
        taste_melden(max(f.abholen(), nachlauf(f, 1.0, lambda: w.f.text(w.suche))))
        aus({"messung": "suche", "begriff": begriff, "ms": ms(t_steht - t_taste), "anzahl": erwartet["suche"],
             "tasten_summe_ms": ms(summe), "haenger_ms": ms(schlimmste)})
        if a.bild:
            lauf.bild(a.bild)

        # Emptying the field brings "Alle" back, like a click.
        lauf.xdo("key", "ctrl+a", "BackSpace")
        t_klick = jetzt()
        t_da, _ = warten(lambda: w.f.text(w.suche) == "")
        t_steht, _ = warten(lambda: w.anzahl() == erwartet["bilder"])
        aus({"messung": "klick", "was": "leeren", "ms": ms(t_da - t_klick), "tausch_ms": ms(t_steht - t_klick),
             "haenger_ms": ms(max(f.abholen(), nachlauf(f, 0.5, lambda: w.f.text(w.suche)))),
             "anzahl": erwartet["bilder"]})

        # Clicks: months and "Alle" in the left list, tab switches.
        folge = [("monat", 1), ("alle", 0), ("monat", 2), ("alle", 0), ("reiter", "Videos"), ("reiter", "Bilder"),
                 ("reiter", "Videos"), ("reiter", "Bilder"), ("monat", 3), ("alle", 0)]
        for was, wo in folge:
            if was == "reiter":
                ziel = w.reiter[wo]
                soll = erwartet["videos" if wo == "Videos" else "bilder"]
            else:
                ziel = w.links_eintrag(wo)
                soll = zahl_aus(w.f.name(ziel), r",\s*([\d.]+)$")
            x, y, b, h = w.f.rahmen(ziel)
            lauf.xdo("mousemove", x + b // 2, y + h // 2)
            time.sleep(0.05)
            f.abholen()
            lauf.xdo("click", "1")
            t_klick = jetzt()
            t_da, _ = warten(lambda: w.f.gewaehlt(ziel))
            t_steht, _ = warten(lambda: w.anzahl() == soll)
            haenger = max(f.abholen(), nachlauf(f, 0.5, lambda: w.f.text(w.suche)))
            aus({"messung": "klick", "was": was if was != "reiter" else "reiter_" + wo.lower(),
                 "ms": ms(t_da - t_klick), "tausch_ms": ms(t_steht - t_klick), "haenger_ms": ms(haenger),
                 "anzahl": soll, **lauf.speicher()})
        time.sleep(2.0)
        aus({"messung": "speicher", "stand": "nach_ansichten", **lauf.speicher()})
    finally:
        lauf.beenden()


def thumbs_zaehlen(heim):
    n = 0
    wurzel = os.path.join(heim, DATEN, "thumbs")
    try:
        ordner = os.listdir(wurzel)
    except OSError:
        return 0
    for o in ordner:
        try:
            n += sum(1 for d in os.listdir(os.path.join(wurzel, o)) if d.endswith(".jpg") and not d.endswith(".tmp.jpg"))
        except OSError:
            pass
    return n


def lauf_thumbs(a, aus):
    erwartet = json.loads(a.erwartet)
    ziel = erwartet["bilder"]
    lauf = Lauf(a.programm, a.heim, a.protokoll)
    lauf.starten()
    import vorlesen  # noqa: E402
    from gi.repository import Atspi  # noqa: E402
    try:
        f = Fuehler(Atspi)
        w = Fenster(lauf, Atspi, vorlesen, f)
        w.erscheinen()
        w.finden()
        t0, _ = warten(lambda: w.anzahl() == ziel, pause=0.01)
        # The tiles in view: those of the first rows that lie inside the grid.
        gx, gy, gb, gh = w.f.rahmen(w.raster)
        sichtbar = 0
        for i in range(min(KACHELN_JE_DURCHLAUF, ziel)):
            k = w.raster.get_child_at_index(i)
            r = w.f.rahmen(k) if k is not None else None
            if r and r[2] > 0 and gx <= r[0] < gx + gb and gy <= r[1] < gy + gh:
                sichtbar += 1
        t_schirm, _ = warten(lambda: thumbs_zaehlen(a.heim) >= sichtbar, pause=0.02)
        # First the grid alone, as it stands after the start: until every file
        # has its thumbnail or none came for STILL seconds.
        verlauf = []
        letzte, t_letzte = thumbs_zaehlen(a.heim), jetzt()
        frist = jetzt() + a.thumbs_frist
        while letzte < ziel and jetzt() < frist and jetzt() - t_letzte < STILL:
            time.sleep(0.05)
            n = thumbs_zaehlen(a.heim)
            if n != letzte:
                letzte, t_letzte = n, jetzt()
            if not verlauf or jetzt() - t0 - verlauf[-1][0] >= 5:
                verlauf.append((round(jetzt() - t0, 1), n))
        ohne = letzte
        t_ohne = t_letzte
        # Then a user who scrolls one screen on whenever nothing new came for a moment.
        gescrollt = 0
        schritt = None  # pixels one wheel click moves the grid, learnt at the first scroll
        while letzte < ziel and jetzt() < frist and schritt != 0:
            time.sleep(0.05)
            n = thumbs_zaehlen(a.heim)
            if n != letzte:
                letzte, t_letzte = n, jetzt()
            elif jetzt() - t_letzte > 0.3:
                lauf.xdo("mousemove", gx + gb // 2, gy + gh // 2)
                if schritt is None:
                    erste = w.raster.get_child_at_index(0)
                    vorher = w.f.rahmen(erste)
                    lauf.xdo("click", "5")
                    try:
                        _, nachher = warten(lambda: (lambda r: r if r and r[1] != vorher[1] else None)(
                            w.f.rahmen(erste)), 2.0, 0.02)
                        schritt = vorher[1] - nachher[1]
                    except RuntimeError:
                        schritt = 0
                if schritt:
                    lauf.xdo("click", "--repeat", max(1, gh // schritt), "--delay", "10", "5")
                gescrollt += 1
                t_letzte = jetzt()
            if not verlauf or jetzt() - t0 - verlauf[-1][0] >= 5:
                verlauf.append((round(jetzt() - t0, 1), n))
        t_ende = t_letzte if letzte >= ziel else jetzt()
        aus({"messung": "thumbs", "dateien": ziel, "sichtbar": sichtbar, "erster_schirm_ms": ms(t_schirm - t0),
             "ohne_scrollen": ohne, "ohne_scrollen_ms": ms(t_ohne - t0),
             "ohne_scrollen_pro_s": round(ohne / max(t_ohne - t0, 1e-6), 1),
             "gemacht": letzte, "ms": ms(t_ende - t0), "thumbs_pro_s": round(letzte / max(t_ende - t0, 1e-6), 1),
             "gescrollt": gescrollt, "vollstaendig": letzte >= ziel, "verlauf": verlauf, **lauf.speicher()})
    finally:
        lauf.beenden()


# ------------------------------------------------------------------ driver

def ein_lauf(art, build, name, vorlage, erwartet, args, extra, zeilen_ausgabe):
    """One run in a process of its own, on a fresh copy of the prepared home."""
    heim = lauf_heim(args.arbeit)
    shutil.rmtree(heim)
    shutil.copytree(os.path.join(vorlage, "home"), heim, symlinks=True)
    protokoll = os.path.join(args.arbeit, "protokolle", "%s-%s-%d" % (art, name, int(time.time() * 1000)))
    os.makedirs(protokoll)
    befehl = [sys.executable, os.path.abspath(__file__), "--lauf", art, "--programm",
              os.path.join(build, "app", "zentavio"), "--heim", heim, "--protokoll", protokoll,
              "--erwartet", json.dumps(erwartet), "--abstand", str(args.abstand),
              "--thumbs-frist", str(args.thumbs_frist), *extra]
    p = subprocess.run(befehl, capture_output=True, text=True, timeout=1800)
    fehler = p.returncode != 0
    for zeile in p.stdout.splitlines():
        try:
            d = json.loads(zeile)
        except ValueError:
            continue
        zeilen_ausgabe(d)
    if fehler:
        zeilen_ausgabe({"messung": "fehler", "art": art, "code": p.returncode,
                        "meldung": p.stderr.strip().splitlines()[-1:] or ""})
        sys.stderr.write(p.stderr)
    return not fehler


def median(werte):
    werte = [x for x in werte if x is not None]
    return round(statistics.median(werte), 1) if werte else None


def zusammenfassen(zeilen, namen):
    """The summary: medians over the rounds, per size and build."""
    def wert(d, k):
        return d.get(k)

    aus = []
    groessen = sorted({d["zeilen"] for d in zeilen if "zeilen" in d and d["messung"] != "vorlage"})
    aus.append("| rows | build | key wait max ms | key wait median ms | longest call while typing ms | "
               "result stands ms | month click wait / swap ms | Alle wait / swap ms | tab wait / swap ms | "
               "start-up freeze ms | RSS after start / after views MiB |")
    aus.append("|---|---|---|---|---|---|---|---|---|---|---|")
    for n in groessen:
        for b in namen:
            z = [d for d in zeilen if d.get("zeilen") == n and d.get("build") == b]
            tasten = [d["ms"] for d in z if d["messung"] == "taste"]
            suche = [d for d in z if d["messung"] == "suche"]
            klicks = [d for d in z if d["messung"] == "klick"]

            def paar(was):
                k = [d for d in klicks if d["was"].startswith(was)]
                if not k:
                    return "–"
                return "%s / %s" % (max(d["ms"] for d in k), max(d["tausch_ms"] for d in k))
            start = [d["haenger_ms"] for d in z if d["messung"] == "start"]
            rss_a = [d["VmRSS"] for d in z if d["messung"] == "speicher" and d["stand"] == "nach_start"]
            rss_b = [d["VmRSS"] for d in z if d["messung"] == "speicher" and d["stand"] == "nach_ansichten"]
            if not tasten:
                continue
            aus.append("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s / %s |" % (
                "{:,}".format(n), b, max(tasten), median(tasten), max(wert(d, "haenger_ms") for d in suche),
                median([d["ms"] for d in suche]), paar("monat"), paar("alle"), paar("reiter"),
                median(start), median(rss_a), median(rss_b)))
    th = [d for d in zeilen if d["messung"] == "thumbs"]
    if th:
        aus.append("")
        aus.append("| thumbnails | build | first screen ms | without scrolling: made / ms / per s | "
                   "scrolling on: made / ms / per s | scrolls |")
        aus.append("|---|---|---|---|---|---|")
        for b in namen:
            for d in [d for d in th if d["build"] == b]:
                aus.append("| %d | %s | %s | %d / %s / %s | %d / %s / %s | %d |" % (
                    d["dateien"], b, d["erster_schirm_ms"], d["ohne_scrollen"], d["ohne_scrollen_ms"],
                    d["ohne_scrollen_pro_s"], d["gemacht"], d["ms"], d["thumbs_pro_s"], d["gescrollt"]))
    return aus


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("alt", nargs="?")
    p.add_argument("neu", nargs="?")
    p.add_argument("--zeilen", default="200000,1000000")
    p.add_argument("--runden", type=int, default=2)
    p.add_argument("--thumbs", type=int, default=2000)
    p.add_argument("--thumbs-groesse", default="4000x3000")
    p.add_argument("--thumbs-frist", type=float, default=90.0)
    p.add_argument("--thumbs-runden", type=int, default=1)
    p.add_argument("--begriff", default="IMG_0001", help="the term typed into the search field")
    p.add_argument("--abstand", type=float, default=0.15, help="seconds between two keys at the least")
    p.add_argument("--arbeit", default="/tmp/zv-fenster-messen")
    p.add_argument("--bilder", help="folder for a screenshot of each run at the largest size")
    p.add_argument("--kurz", action="store_true")
    # One run (the driver starts itself for each).
    p.add_argument("--lauf", choices=("katalog", "thumbs"), help=argparse.SUPPRESS)
    p.add_argument("--programm", help=argparse.SUPPRESS)
    p.add_argument("--heim", help=argparse.SUPPRESS)
    p.add_argument("--protokoll", help=argparse.SUPPRESS)
    p.add_argument("--erwartet", help=argparse.SUPPRESS)
    p.add_argument("--bild", help=argparse.SUPPRESS)
    a = p.parse_args()

    if a.lauf:
        def aus(d):
            print(json.dumps(d, ensure_ascii=False), flush=True)
        (lauf_katalog if a.lauf == "katalog" else lauf_thumbs)(a, aus)
        return 0

    if not a.alt or not a.neu:
        p.error("two build folders are needed")
    if a.kurz:
        a.zeilen, a.runden, a.thumbs, a.thumbs_groesse, a.thumbs_frist = "1500", 1, 12, "800x600", 60.0
        a.begriff = "IMG_00001"
    for w in ("Xvfb", "dbus-daemon", "xdotool", "import", "convert", "exiftool"):
        if shutil.which(w) is None:
            sys.exit("%s is missing (debian-pakete.txt)" % w)
    builds = [("alt", os.path.abspath(a.alt)), ("neu", os.path.abspath(a.neu))]
    for _, b in builds:
        for d in ("app/zentavio", "bench/zv-bench"):
            if not os.access(os.path.join(b, d), os.X_OK):
                sys.exit("%s has no %s" % (b, d))
    a.arbeit = os.path.abspath(a.arbeit)
    os.makedirs(a.arbeit, exist_ok=True)
    bench = os.path.join(builds[0][1], "bench", "zv-bench")
    groessen = [int(x) for x in a.zeilen.split(",") if x]
    alle = []
    gut = True

    def zeile(d, **mehr):
        d = {**d, **mehr}
        alle.append(d)
        print(json.dumps(d, ensure_ascii=False), flush=True)

    vorlagen = {n: vorlage_katalog(a.arbeit, bench, n, a.begriff) for n in groessen}
    thumbs = vorlage_thumbs(a.arbeit, bench, a.thumbs, a.thumbs_groesse, 4) if a.thumbs > 0 else None
    for n in groessen:
        vorlage, erwartet = vorlagen[n]
        for runde in range(1, a.runden + 1):
            # Turns change order each round, so neither build always runs first.
            for name, build in builds if runde % 2 else builds[::-1]:
                extra = []
                if a.bilder and n == max(groessen):
                    os.makedirs(a.bilder, exist_ok=True)
                    extra = ["--bild", os.path.join(a.bilder, "fenster-%d-%s-%d.png" % (n, name, runde))]
                last = round(os.getloadavg()[0], 1)
                gut &= ein_lauf("katalog", build, name, vorlage, erwartet, a, extra,
                                lambda d: zeile(d, build=name, zeilen=n, runde=runde, last=last))
    if thumbs:
        for runde in range(1, a.thumbs_runden + 1):
            for name, build in builds if runde % 2 else builds[::-1]:
                last = round(os.getloadavg()[0], 1)
                gut &= ein_lauf("thumbs", build, name, thumbs[0], thumbs[1], a, [],
                                lambda d: zeile(d, build=name, runde=runde, last=last))
    shutil.rmtree(os.path.join(a.arbeit, "lauf"), ignore_errors=True)
    print()
    for z in zusammenfassen(alle, [b[0] for b in builds]):
        print(z)
    return 0 if gut else 1


if __name__ == "__main__":
    sys.exit(main())
