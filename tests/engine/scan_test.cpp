#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include "engine/datum.h"
#include "engine/einstellungen.h"
#include "engine/katalog.h"
#include "engine/katalog_intern.h"
#include "engine/quellen.h"
#include "engine/scan_intern.h"
#include "engine/zeit_intern.h"
#include "engine/ziel_lesen_intern.h"
#include "platform/verzeichnis.h"
#include "tests/hilfen/medien_dateien.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

struct Meldung {
    QString text;
    qint64 n, gesamt;
    bool operator==(const Meldung&) const = default;
};
void PrintTo(const Meldung& m, std::ostream* os) { *os << m.text.toStdString() << " " << m.n << "/" << m.gesamt; }

class Scan : public test::KatalogUmgebung {
protected:
    QString q1, q2, ziel;
    std::atomic<int> gelesen{0};
    std::vector<Meldung> meldungen;

    void SetUp() override {
        test::KatalogUmgebung::SetUp();
        q1 = tmp.path() + "/Quelle A";
        q2 = tmp.path() + "/Quelle B";
        ziel = tmp.path() + "/Ziel";
        QDir().mkpath(ziel);
        index::einstellung_setzen(con, QStringLiteral("ziel_wurzel"), ziel);
    }
    // Videos are media of any size, so empty files do for the walk.
    static void datei(const QString& p, const QByteArray& inhalt = {}) { test::datei_schreiben(p, inhalt); }
    static void zeit_setzen(const QString& p, qint64 sek) {
        const timespec t[2] = {{sek, 0}, {sek, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(p).constData(), t, 0), 0);
    }
    qint64 quelle(const QString& p, bool rekursiv = true) {
        index::quelle_hinzufuegen(con, p, rekursiv);
        index::Abfrage a = con.abfrage("SELECT id FROM sources WHERE path=?", {p});
        return a.naechste() ? a.ganz("id") : -1;
    }
    // A reader that reads nothing and counts its calls.
    index::DatumLeser zaehler(std::function<void(const QString&)> bei = {}) {
        return [this, bei](const QString& pfad, const QString&, double) {
            ++gelesen;
            if (bei) bei(pfad);
            return index::DatumErgebnis{index::_wanduhr(QDate(2021, 5, 6), QTime(7, 8, 9)), QStringLiteral("name"), 4, 3, {}};
        };
    }
    index::ScanErgebnis laufen(index::Abbruch* abbruch = nullptr, index::DatumLeser leser = {}) {
        meldungen.clear();
        return index::_scan([this](const QString& t, qint64 n, qint64 g) { meldungen.push_back({t, n, g}); }, abbruch,
                            leser ? leser : zaehler());
    }
    std::optional<index::Datei> zeile(const QString& p) {
        index::Abfrage a = con.abfrage("SELECT * FROM files WHERE path=?", {p});
        if (!a.naechste()) return std::nullopt;
        return index::Datei::aus(a);
    }
    qint64 anzahl(const char* wo = "1") {
        index::Abfrage a = con.abfrage((QByteArray("SELECT COUNT(*) AS n FROM files WHERE ") + wo).constData());
        return a.naechste() ? a.ganz("n") : -1;
    }
    void pruefsummen_setzen() { con.ausfuehren("UPDATE files SET sha256='s', phash='p'"), con.commit(); }
    QString gescannt() { return index::einstellung(con, QStringLiteral("zuletzt_gescannt")).toString(); }
};

TEST_F(Scan, ErsterScanUnveraendertGeaendertUndVerschwunden) {
    const qint64 a = quelle(q1);
    for (const char* n : {"a.mp4", "b.mov", "unter/c.mp4", "notiz.txt", "@eaDir/x.mp4"}) datei(q1 + "/" + n);
    datei(ziel + "/2020-01/alt.mp4");

    index::ScanErgebnis s = laufen();
    EXPECT_EQ(s.neu, 3);
    EXPECT_EQ(s.geaendert, 0);
    EXPECT_EQ(s.entfernt, 0);
    EXPECT_EQ(s.ziel, 1);
    EXPECT_FALSE(s.abgebrochen);
    EXPECT_TRUE(s.offline.isEmpty());
    const auto r = zeile(q1 + "/unter/c.mp4");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->source_id, a);
    EXPECT_EQ(r->status, "neu");
    EXPECT_EQ(r->taken_at, "2021-05-06T07:08:09");
    EXPECT_EQ(r->date_source, "name");
    EXPECT_EQ(r->width, 4);
    EXPECT_FALSE(r->duration);
    EXPECT_EQ(zeile(ziel + "/2020-01/alt.mp4")->status, "einsortiert");
    EXPECT_FALSE(zeile(ziel + "/2020-01/alt.mp4")->source_id);
    EXPECT_FALSE(gescannt().isEmpty());
    EXPECT_FALSE(con.in_transaktion());

    // Nothing changed: nothing is read, nothing counted, the checksums stay.
    pruefsummen_setzen();
    gelesen = 0;
    s = laufen();
    EXPECT_EQ(gelesen, 0);
    EXPECT_EQ(std::tuple(s.neu, s.geaendert, s.entfernt, s.ziel), std::tuple(0, 0, 0, 0));
    EXPECT_EQ(anzahl("sha256 IS NULL"), 0);

    // A new time, a new name, a vanished file.
    const auto mtime_alt = zeile(q1 + "/a.mp4")->mtime;
    zeit_setzen(q1 + "/a.mp4", 1500000000);
    QFile::rename(q1 + "/b.mov", q1 + "/B.mov");
    s = laufen();
    EXPECT_EQ(gelesen, 2);
    EXPECT_EQ(std::tuple(s.neu, s.geaendert, s.entfernt), std::tuple(1, 1, 1));
    const auto geaendert = zeile(q1 + "/a.mp4");
    EXPECT_EQ(geaendert->mtime, 1500000000.0);
    EXPECT_NE(geaendert->mtime, mtime_alt);
    EXPECT_FALSE(geaendert->sha256 || geaendert->phash);
    EXPECT_EQ(zeile(q1 + "/unter/c.mp4")->sha256, "s");
    EXPECT_FALSE(zeile(q1 + "/b.mov"));
    EXPECT_TRUE(zeile(q1 + "/B.mov"));
}

TEST_F(Scan, OfflineQuelleBleibtUnberuehrt) {
    const qint64 weg = quelle(tmp.path() + "/abgesteckt");
    quelle(q1);
    datei(q1 + "/a.mp4");
    con.ausfuehren("INSERT INTO files(source_id, path, size, mtime, kind) VALUES(?, ?, 1, 1, 'video')",
                   {weg, tmp.path() + "/abgesteckt/x.mp4"});
    con.commit();
    const index::ScanErgebnis s = laufen();
    EXPECT_EQ(s.offline, QStringList{tmp.path() + "/abgesteckt"});
    EXPECT_EQ(s.neu, 1);
    EXPECT_EQ(s.entfernt, 0);
    EXPECT_TRUE(zeile(tmp.path() + "/abgesteckt/x.mp4"));
    // No report for the offline source.
    for (const Meldung& m : meldungen) EXPECT_FALSE(m.text.contains("abgesteckt"));
}

TEST_F(Scan, MeldungenImTakt) {
    quelle(q1);
    for (int i = 0; i < 201; ++i) datei(q1 + QStringLiteral("/v%1.mp4").arg(i));
    for (int i = 0; i < 120; ++i) datei(ziel + QStringLiteral("/z%1.mp4").arg(i));
    laufen();
    const QString finden = "Dateien finden · " + q1, lesen = "Datum lesen · " + q1, pruefen = "Zielordner prüfen";
    EXPECT_EQ(meldungen, (std::vector<Meldung>{{finden, 0, 0},
                                               {finden, 1, 0},
                                               {finden, 201, 0},
                                               {lesen, 50, 201},
                                               {lesen, 100, 201},
                                               {lesen, 150, 201},
                                               {lesen, 200, 201},
                                               {pruefen, 0, 0},
                                               {pruefen, 50, 120},
                                               {pruefen, 100, 120}}));
    // Without a callback or a flag it runs through all the same.
    QFile::remove(q1 + "/v0.mp4");
    const index::ScanErgebnis s = index::scan();
    EXPECT_EQ(s.entfernt, 1);
    EXPECT_FALSE(s.abgebrochen);
}

TEST_F(Scan, AbbruchImLaufDerZweitenQuelle) {
    quelle(q1);
    quelle(q2);
    datei(q1 + "/a.mp4");
    datei(q2 + "/b.mp4");
    datei(ziel + "/z.mp4");
    index::einstellung_setzen(con, QStringLiteral("zuletzt_gescannt"), QStringLiteral("vorher"));
    index::Abbruch abbruch;
    meldungen.clear();
    const index::ScanErgebnis s = index::_scan(
        [&](const QString& t, qint64, qint64) {
            if (t.endsWith(q2)) abbruch.setzen();
        },
        &abbruch, zaehler());
    EXPECT_TRUE(s.abgebrochen);
    EXPECT_EQ(s.neu, 1);
    EXPECT_EQ(s.ziel, 0);
    EXPECT_TRUE(zeile(q1 + "/a.mp4"));
    EXPECT_FALSE(zeile(q2 + "/b.mp4"));
    EXPECT_FALSE(zeile(ziel + "/z.mp4"));
    EXPECT_EQ(gescannt(), "vorher");
}

TEST_F(Scan, AbbruchBeimDatumLesenBehaeltDasGeleseneUndEntferntNichts) {
    quelle(q1);
    for (int i = 0; i < 120; ++i) datei(q1 + QStringLiteral("/v%1.mp4").arg(i, 3, 10, QChar(u'0')));
    laufen();
    con.ausfuehren("INSERT INTO files(source_id, path, size, mtime, kind) SELECT id, path || '.weg', 1, 1, 'video' "
                   "FROM sources");
    con.ausfuehren("UPDATE files SET mtime = 1");
    con.commit();
    index::Abbruch abbruch;
    gelesen = 0;
    // The flag is set while the 70th file is read: earlier ones are kept.
    const index::ScanErgebnis s = laufen(&abbruch, zaehler([&](const QString&) {
                                             if (gelesen >= 70) abbruch.setzen();
                                         }));
    EXPECT_TRUE(s.abgebrochen);
    EXPECT_GE(s.geaendert, 50);
    EXPECT_LE(s.geaendert, 70 + index::_LESE_THREADS);  // readers already under way finish
    EXPECT_EQ(anzahl("mtime != 1"), s.geaendert);
    EXPECT_EQ(s.entfernt, 0);
    EXPECT_EQ(anzahl("path LIKE '%.weg'"), 1);
    EXPECT_FALSE(con.in_transaktion());
}

TEST_F(Scan, QuelleImZielUebernimmtEinsortierte) {
    const QString thema = ziel + "/Reisen";
    datei(thema + "/a.mp4");
    datei(ziel + "/b.mp4");
    laufen();
    ASSERT_EQ(zeile(thema + "/a.mp4")->status, "einsortiert");
    const qint64 t = quelle(thema);
    const index::ScanErgebnis s = laufen();
    EXPECT_EQ(s.neu, 1);
    EXPECT_EQ(zeile(thema + "/a.mp4")->status, "neu");
    EXPECT_EQ(zeile(thema + "/a.mp4")->source_id, t);
    EXPECT_EQ(zeile(ziel + "/b.mp4")->status, "einsortiert");
    // Stable from now on.
    gelesen = 0;
    const index::ScanErgebnis danach = laufen();
    EXPECT_EQ(gelesen, 0);
    EXPECT_EQ(std::tuple(danach.neu, danach.entfernt), std::tuple(0, 0));
}

TEST_F(Scan, ZielLesenLaesstQuellenAusUndEntferntVerschwundene) {
    const QString thema = ziel + "/Thema", flach = ziel + "/Flach";
    quelle(thema);
    quelle(flach, false);
    for (const QString& p : {thema + "/t.mp4", flach + "/f.mp4", flach + "/tiefer/g.mp4", ziel + "/h.mp4", ziel + "/weg.mp4"})
        datei(p);
    // Marked and unsorted rows in the root are never read nor removed here.
    con.ausfuehren("INSERT INTO files(path, size, mtime, kind, status) VALUES(?, 0, 0, 'video', 'loeschen')",
                   {ziel + "/markiert.mp4"});
    con.commit();
    laufen();
    EXPECT_EQ(zeile(thema + "/t.mp4")->status, "neu");
    EXPECT_EQ(zeile(flach + "/f.mp4")->status, "neu");
    // A source without sub-folders does not reach these: the target root keeps them.
    EXPECT_EQ(zeile(flach + "/tiefer/g.mp4")->status, "einsortiert");
    EXPECT_EQ(zeile(ziel + "/h.mp4")->status, "einsortiert");

    QFile::remove(ziel + "/weg.mp4");
    index::Abbruch abbruch;
    gelesen = 0;
    index::Verbindung eigene = index::connect();
    EXPECT_EQ(index::_ziel_lesen(eigene, ziel, {}, abbruch, zaehler()), 0);
    EXPECT_EQ(gelesen, 0);
    EXPECT_FALSE(zeile(ziel + "/weg.mp4"));
    EXPECT_TRUE(zeile(ziel + "/markiert.mp4"));
    EXPECT_TRUE(zeile(flach + "/tiefer/g.mp4"));
}

TEST_F(Scan, KopierteUndMarkierteZeilenGeltenAlsBekannt) {
    const qint64 a = quelle(q1);
    datei(q1 + "/kopiert.mp4");
    datei(q1 + "/markiert.mp4");
    laufen();
    con.ausfuehren("UPDATE files SET status='einsortiert' WHERE path LIKE '%kopiert.mp4'");
    con.ausfuehren("UPDATE files SET status='loeschen' WHERE path LIKE '%markiert.mp4'");
    con.commit();
    pruefsummen_setzen();
    gelesen = 0;
    index::ScanErgebnis s = laufen();
    EXPECT_EQ(gelesen, 0);
    EXPECT_EQ(s.neu, 0);
    EXPECT_EQ(anzahl("sha256 IS NULL"), 0);

    // Changed: read again and counted as changed, status kept.
    zeit_setzen(q1 + "/markiert.mp4", 1400000000);
    s = laufen();
    EXPECT_EQ(std::tuple(s.neu, s.geaendert), std::tuple(0, 1));
    EXPECT_EQ(zeile(q1 + "/markiert.mp4")->status, "loeschen");
    EXPECT_FALSE(zeile(q1 + "/markiert.mp4")->sha256);

    // Sorted rows of this source in the target root are no source file and stay.
    con.ausfuehren("INSERT INTO files(source_id, path, size, mtime, kind, status) VALUES(?, ?, 0, 0, 'video', 'einsortiert')",
                   {a, ziel + "/2020-01/sortiert.mp4"});
    con.commit();
    datei(ziel + "/2020-01/sortiert.mp4");
    s = laufen();
    EXPECT_EQ(s.entfernt, 0);
    EXPECT_EQ(zeile(ziel + "/2020-01/sortiert.mp4")->source_id, a);
}

TEST_F(Scan, VerschachtelteQuellenDateiGehoertDerInnersten) {
    const QString innen = q1 + "/Handy";
    const qint64 aussen_id = quelle(q1);
    datei(q1 + "/a.mp4");
    datei(innen + "/b.mp4");
    datei(innen + "/notiz.txt");  // so the folder is not left empty, as a pulled drive's would be
    laufen();
    // Registered later, the inner source takes the file over once, keeping its row.
    const qint64 alt_id = zeile(innen + "/b.mp4")->id;
    const qint64 innen_id = quelle(innen);
    index::ScanErgebnis s = laufen();
    EXPECT_EQ(std::tuple(s.neu, s.entfernt), std::tuple(1, 0));
    EXPECT_EQ(zeile(innen + "/b.mp4")->source_id, innen_id);
    EXPECT_EQ(zeile(innen + "/b.mp4")->id, alt_id);
    EXPECT_EQ(zeile(q1 + "/a.mp4")->source_id, aussen_id);
    gelesen = 0;
    s = laufen();
    EXPECT_EQ(gelesen, 0);
    EXPECT_EQ(std::tuple(s.neu, s.geaendert, s.entfernt), std::tuple(0, 0, 0));
    QFile::remove(innen + "/b.mp4");
    s = laufen();
    EXPECT_EQ(s.entfernt, 1);
}

TEST_F(Scan, QuelleIstOderEnthaeltDasZielLoeschtKeineEinsortierten) {
    datei(ziel + "/2020-01/a.mp4");
    datei(q1 + "/q.mp4");
    laufen();
    ASSERT_EQ(anzahl("status='einsortiert'"), 1);
    for (const QString& p : {ziel, tmp.path()}) {
        const qint64 id = quelle(p);
        const index::ScanErgebnis s = laufen();
        EXPECT_EQ(s.entfernt, 0) << p.toStdString();
        EXPECT_TRUE(zeile(ziel + "/2020-01/a.mp4")) << p.toStdString();
        EXPECT_EQ(zeile(ziel + "/2020-01/a.mp4")->status, "einsortiert");
        index::quelle_entfernen(con, id);
    }
    // With the odd source gone the target root is read and cleaned as usual.
    QFile::remove(ziel + "/2020-01/a.mp4");
    laufen();
    EXPECT_FALSE(zeile(ziel + "/2020-01/a.mp4"));
}

// Real dates and a real probe: the write lock is never held while a file is read.
TEST_F(Scan, KeineSchreibsperreWaehrendDieProbeLaeuft) {
    quelle(q1);
    test::bild_schreiben(q1 + "/a.jpg", 40, 30);
    datei(q1 + "/unter/b.mp4");
    const QString laeuft = tmp.path() + "/probe_laeuft";
    test::falsches_ffprobe(programm, "touch '" + QFile::encodeName(laeuft) + "'\nsleep 4\necho '{}'");
    index::ScanErgebnis s;
    std::thread t([&] { s = index::scan(); });
    for (int i = 0; i < 200 && !QFile::exists(laeuft); ++i) QThread::msleep(25);
    ASSERT_TRUE(QFile::exists(laeuft));
    index::Verbindung andere = index::connect();
    sqlite3_busy_timeout(andere.roh(), 3000);
    EXPECT_NO_THROW(index::einstellung_setzen(andere, QStringLiteral("tour_gesehen"), true));
    t.join();
    EXPECT_EQ(s.neu, 2);

    // Unchanged: no probe runs at all.
    QFile::remove(laeuft);
    s = index::scan();
    EXPECT_FALSE(QFile::exists(laeuft));
    EXPECT_EQ(std::tuple(s.neu, s.geaendert, s.entfernt), std::tuple(0, 0, 0));
    EXPECT_EQ(zeile(q1 + "/a.jpg")->width, 40);
}

// A reader that fails: the error reaches the caller, and the batches read
// before the failing file stay written, also those that went into one
// transaction with others.
TEST_F(Scan, LeserFehlerBehaeltDieStapelDavor) {
    quelle(q1);
    for (int i = 0; i < 300; ++i) datei(q1 + QStringLiteral("/v%1.mp4").arg(i, 3, 10, QChar(u'0')));
    std::atomic<int> nummer{0};
    EXPECT_THROW(laufen(nullptr, zaehler([&](const QString&) {
                            if (++nummer == 130) throw std::runtime_error("kaputt");
                        })),
                 std::runtime_error);
    const qint64 n = anzahl();
    EXPECT_GE(n, 100);
    EXPECT_LT(n, 150);
    EXPECT_EQ(n % 50, 0);
    EXPECT_FALSE(con.in_transaktion());
    EXPECT_TRUE(gescannt().isEmpty());
}

// While the scan writes batch after batch (the next one read meanwhile), a
// writer of another connection gets the lock after the scan's next commit,
// not at some later gap or once the scan is done.
TEST_F(Scan, AndererSchreiberKommtNachDemNaechstenStapelDran) {
    quelle(q1);
    constexpr int N = 1000;
    for (int i = 0; i < N; ++i) datei(q1 + QStringLiteral("/v%1.mp4").arg(i));
    std::thread anderer;
    std::once_flag einmal;
    std::atomic<bool> bereit{false};
    std::atomic<qint64> gesehen{-1};
    // Starts while the second batch is read, when the first one is written or about to be.
    const index::ScanErgebnis s = laufen(nullptr, zaehler([&](const QString&) {
                                             if (gelesen < 60) return;
                                             std::call_once(einmal, [&] {
                                                 anderer = std::thread([&] {
                                                     index::Verbindung andere = index::connect();
                                                     bereit = true;
                                                     index::einstellung_setzen(andere, QStringLiteral("tour_gesehen"), true);
                                                     index::Abfrage a = andere.abfrage("SELECT COUNT(*) AS n FROM files");
                                                     if (a.naechste()) gesehen = a.ganz("n");
                                                 });
                                                 while (!bereit) QThread::msleep(1);
                                                 // Reading goes on only once the other writer waits for the
                                                 // lock (or is through), so a slow start of its thread
                                                 // cannot pass for a scan that never lets it in.
                                                 while (!index::_schreiber_wartet() && gesehen < 0) QThread::msleep(1);
                                             });
                                         }));
    anderer.join();
    EXPECT_EQ(s.neu, N);
    EXPECT_GE(gesehen, 0);
    EXPECT_LE(gesehen, 100);
    EXPECT_EQ(anzahl(), N);
}

// A sort run or an undo that moves files while dates are read: no row is
// written for a path that no longer holds its file.
TEST_F(Scan, WaehrendDesLesensFortbewegteDateienBekommenKeineZeile) {
    quelle(q1);
    for (const QString& p : {q1 + "/a.mp4", q1 + "/b.mp4", ziel + "/2020-01/t1.mp4", ziel + "/2020-01/t2.mp4"})
        datei(p);
    QDir().mkpath(tmp.path() + "/fort");
    const auto leser = zaehler([&](const QString& p) {
        if (p.endsWith("/a.mp4")) QFile::rename(q1 + "/b.mp4", tmp.path() + "/fort/b.mp4");
        if (p.endsWith("/t1.mp4")) QFile::rename(ziel + "/2020-01/t2.mp4", tmp.path() + "/fort/t2.mp4");
    });
    const index::ScanErgebnis s = laufen(nullptr, leser);
    EXPECT_EQ(s.neu, 1);
    EXPECT_TRUE(zeile(q1 + "/a.mp4"));
    EXPECT_FALSE(zeile(q1 + "/b.mp4"));
    EXPECT_TRUE(zeile(ziel + "/2020-01/t1.mp4"));
    EXPECT_FALSE(zeile(ziel + "/2020-01/t2.mp4"));
    EXPECT_EQ(anzahl(), 2);
    EXPECT_FALSE(con.in_transaktion());
}

// A folder that is there but cannot be listed is not reachable: nothing under
// it is gone. A folder that really went takes its rows with it.
TEST_F(Scan, UnlesbarerOrdnerGiltAlsNichtErreichbar) {
    quelle(q1);
    quelle(q2);
    for (const QString& p : {q1 + "/a.mp4", q1 + "/zu/b.mp4", q1 + "/weg/c.mp4", q1 + "/e.mp4", q2 + "/d.mp4",
                             ziel + "/2020-01/t.mp4", ziel + "/2020-02/u.mp4"})
        datei(p);
    laufen();
    ASSERT_EQ(anzahl(), 7);
    pruefsummen_setzen();

    QDir(q1 + "/weg").removeRecursively();
    // Folders that cannot be listed, and a file listed but not examinable.
    const QStringList gesperrt{q1 + "/zu", q2, ziel + "/2020-02", q1 + "/e.mp4"};
    platform::LeseStoerungSetzen stoerung([&](const QString& o) { return gesperrt.contains(o) ? EACCES : 0; });
    const index::ScanErgebnis s = laufen();
    EXPECT_EQ(s.offline, QStringList{q2});
    EXPECT_EQ(s.entfernt, 1);
    EXPECT_FALSE(zeile(q1 + "/weg/c.mp4"));
    for (const QString& p : {q1 + "/zu/b.mp4", q1 + "/e.mp4", q2 + "/d.mp4", ziel + "/2020-02/u.mp4"}) {
        const auto r = zeile(p);
        ASSERT_TRUE(r) << p.toStdString();
        EXPECT_EQ(r->sha256, "s") << p.toStdString();
    }
}

// Folders on drives of their own: a tmpfs mounted on each.
class ScanLaufwerk : public Scan {
protected:
    QStringList eingehaengt;

    void TearDown() override {
        while (!eingehaengt.isEmpty()) ::umount2(QFile::encodeName(eingehaengt.takeLast()).constData(), MNT_DETACH);
        Scan::TearDown();
    }
    bool einhaengen(const QString& ordner) {
        QDir().mkpath(ordner);
        if (::mount("tmpfs", QFile::encodeName(ordner).constData(), "tmpfs", 0, "size=16m") != 0) return false;
        eingehaengt.append(ordner);
        return true;
    }
    // The drive pulled: detached at once, even while a walk has one of its folders open.
    void aushaengen(const QString& ordner) {
        EXPECT_EQ(::umount2(QFile::encodeName(ordner).constData(), MNT_DETACH), 0) << ordner.toStdString();
        eingehaengt.removeOne(ordner);
    }
    // Files of fixed size and time, so the same ones can be put back.
    void fuellen(const QStringList& pfade) {
        for (const QString& p : pfade) {
            datei(p, "inhalt");
            zeit_setzen(p, 1600000000);
        }
    }
    index::Quelle quell_satz(const QString& p) {
        for (const index::Quelle& q : index::quellen(con))
            if (q.path == p) return q;
        return {};
    }
};

// A pulled drive leaves its mount point behind, empty: the source on it is
// offline, the sorted files of a target root on it are not gone, and nothing
// is read again once the drive is back (under a new device number). Without a
// device remembered (a catalogue of an earlier version), the empty folder with
// catalogued rows tells.
TEST_F(ScanLaufwerk, AbgezogenesLaufwerkIstOfflineUndBehaeltSeineZeilen) {
    quelle(q1);
    quelle(q2);
    QDir().mkpath(q2);  // empty, without rows: nothing to keep, so reachable
    if (!einhaengen(q1) || !einhaengen(ziel)) GTEST_SKIP() << "no mount possible here";
    const QStringList dateien{q1 + "/a.mp4", q1 + "/unter/b.mp4", ziel + "/2020-01/t.mp4"};
    fuellen(dateien);
    index::ScanErgebnis s = laufen();
    ASSERT_EQ(std::tuple(s.neu, s.ziel), std::tuple(2, 1));
    pruefsummen_setzen();

    for (const bool frueher : {false, true}) {
        SCOPED_TRACE(frueher ? "catalogue without devices" : "device remembered");
        if (frueher) {
            con.ausfuehren("DELETE FROM settings WHERE key='ordner_geraete'");
            con.commit();
        }
        aushaengen(q1);
        aushaengen(ziel);
        s = laufen();
        EXPECT_EQ(s.offline, QStringList{q1});
        EXPECT_EQ(std::tuple(s.neu, s.geaendert, s.entfernt, s.ziel), std::tuple(0, 0, 0, 0));
        EXPECT_EQ(anzahl("sha256='s'"), 3);
        // The source bar says the same.
        EXPECT_FALSE(index::quelle_erreichbar(con, quell_satz(q1), 2));
        EXPECT_EQ(index::quelle_erreichbar(con, quell_satz(q1), 0), frueher);
        EXPECT_TRUE(index::quelle_erreichbar(con, quell_satz(q2), 0));

        ASSERT_TRUE(einhaengen(q1) && einhaengen(ziel));
        fuellen(dateien);
        gelesen = 0;
        s = laufen();
        EXPECT_TRUE(s.offline.isEmpty());
        EXPECT_EQ(gelesen, 0);
        EXPECT_EQ(std::tuple(s.neu, s.geaendert, s.entfernt, s.ziel), std::tuple(0, 0, 0, 0));
        EXPECT_EQ(anzahl("sha256='s'"), 3);
        EXPECT_TRUE(index::quelle_erreichbar(con, quell_satz(q1), 2));
    }

    // Removed and added again, the folder starts without a past: photos put
    // into it on the disk below are a source like any other.
    index::quelle_entfernen(con, quell_satz(q1).id);
    aushaengen(q1);
    quelle(q1);
    fuellen({q1 + "/neu.mp4"});
    s = laufen();
    EXPECT_TRUE(s.offline.isEmpty());
    EXPECT_EQ(s.neu, 1);
}

// The drive pulled while the scan walks the source or reads its dates: the
// summary says offline, and what the walk did not reach is not gone.
TEST_F(ScanLaufwerk, WaehrendDesScansAbgezogenIstOffline) {
    quelle(q1);
    for (const bool beim_lesen : {false, true}) {
        SCOPED_TRACE(beim_lesen ? "while dates are read" : "during the walk");
        if (!einhaengen(q1)) GTEST_SKIP() << "no mount possible here";
        const QStringList dateien{q1 + "/a.mp4", q1 + "/x/b.mp4", q1 + "/y/c.mp4"};
        fuellen(dateien);
        laufen();
        ASSERT_EQ(anzahl(), 3);
        // Changed, so that all are read again.
        for (const QString& p : dateien) zeit_setzen(p, 1700000000);
        std::once_flag einmal;
        const auto ziehen = [&] { std::call_once(einmal, [&] { aushaengen(q1); }); };
        const index::ScanErgebnis s = index::_scan(
            [&](const QString& text, qint64 n, qint64) {
                if (!beim_lesen && text.startsWith("Dateien finden") && n > 0) ziehen();
            },
            nullptr, zaehler([&](const QString&) {
                if (beim_lesen) ziehen();
            }));
        EXPECT_EQ(s.offline, QStringList{q1});
        EXPECT_EQ(s.entfernt, 0);
        EXPECT_EQ(anzahl(), 3);
        EXPECT_EQ(anzahl("mtime=1600000000"), 3);
        con.ausfuehren("DELETE FROM files");
        con.commit();
    }
}

}  // namespace
