#include <QDir>
#include <QRandomGenerator>
#include <QtEndian>
#include <QSet>
#include <QTransform>

#include <sqlite3.h>
#include <zlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/einstellungen.h"
#include "engine/fehler.h"
#include "engine/identitaet_intern.h"
#include "engine/katalog.h"
#include "engine/phash_intern.h"
#include "engine/pruefsummen_intern.h"
#include "platform/dateiinfo.h"
#include "tests/hilfen/bilder.h"
#include "tests/hilfen/speicher.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;
using index::Abbruch;

namespace {

struct Meldung {
    QString text;
    qint64 i, n;
    bool operator==(const Meldung&) const = default;
};

void PrintTo(const Meldung& m, std::ostream* os) { *os << m.text.toStdString() << " " << m.i << "/" << m.n; }

// A PNG of seite x seite pixels in one colour: some hundred KB on disk, four
// bytes a pixel once decoded.
QByteArray riesen_png(int seite) {
    const auto be32 = [](quint32 v) {
        const quint32 be = qToBigEndian(v);
        return QByteArray(reinterpret_cast<const char*>(&be), 4);
    };
    const auto stueck = [&](const char* art, const QByteArray& daten) {
        const QByteArray c = QByteArray(art, 4) + daten;
        return be32(static_cast<quint32>(daten.size())) + c +
               be32(static_cast<quint32>(
                   crc32(0, reinterpret_cast<const Bytef*>(c.constData()), static_cast<uInt>(c.size()))));
    };
    // 8 bits, RGB, no interlace.
    const QByteArray kopf = be32(seite) + be32(seite) + QByteArray::fromHex("0802000000");
    z_stream z{};
    deflateInit(&z, 9);
    QByteArray zeile(1 + 3 * seite, '\x40');
    zeile[0] = 0;  // no filter
    QByteArray daten;
    char puffer[1 << 16];
    for (int y = 0; y < seite; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(zeile.data());
        z.avail_in = static_cast<uInt>(zeile.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(puffer);
            z.avail_out = sizeof puffer;
            deflate(&z, y + 1 == seite ? Z_FINISH : Z_NO_FLUSH);
            daten.append(puffer, static_cast<qsizetype>(sizeof puffer - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + stueck("IHDR", kopf) + stueck("IDAT", daten) + stueck("IEND", {});
}

int anzahl_threads() { return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

class Pruefsummen : public test::Umgebung {
protected:
    std::optional<index::Verbindung> con;
    std::mutex m;
    QStringList gelesen;  // paths the fake computations were called for
    QList<Meldung> meldungen;

    void SetUp() override {
        test::Umgebung::SetUp();
        con.emplace(index::connect());
    }

    QString p(const QString& name) { return tmp.filePath(name); }

    // A row as the scan leaves it: a file of that size is made where nothing lies yet.
    qint64 zeile(const QString& pfad, qint64 groesse, const char* art = "image", const char* status = "neu",
                 const QVariant& sha = {}, const QVariant& phash = {}) {
        if (!QFileInfo::exists(pfad)) test::datei_schreiben(pfad, QByteArray(static_cast<int>(groesse), 'x'));
        con->ausfuehren("INSERT INTO files(path, size, mtime, kind, status, sha256, phash) VALUES(?,?,?,?,?,?,?)",
                        {pfad, groesse, platform::datei_info(pfad)->mtime, QString::fromLatin1(art),
                         QString::fromLatin1(status), sha, phash});
        con->commit();
        return con->letzte_id();
    }

    std::optional<QString> wert(qint64 id, const char* spalte) {
        index::Abfrage a = con->abfrage(spalte == QByteArrayView("sha256") ? "SELECT sha256 AS w FROM files WHERE id=?"
                                                                          : "SELECT phash AS w FROM files WHERE id=?",
                                        {id});
        EXPECT_TRUE(a.naechste());
        return a.opt_text("w");
    }

    // Fake computations: record the path, answer with a text made of it.
    index::_Rechner zaehlend(std::function<void(const QString&)> dabei = {}) {
        return {[this, dabei](const QString& pfad, const Abbruch&) -> std::optional<QString> {
                    { std::lock_guard s(m); gelesen << QStringLiteral("sha:") + pfad; }
                    if (dabei) dabei(pfad);
                    return QStringLiteral("s-") + QFileInfo(pfad).fileName();
                },
                [this, dabei](const QString& pfad) {
                    { std::lock_guard s(m); gelesen << QStringLiteral("phash:") + pfad; }
                    if (dabei) dabei(pfad);
                    return QStringLiteral("p-") + QFileInfo(pfad).fileName();
                }};
    }

    index::Fortschritt merken() {
        return [this](const QString& text, qint64 i, qint64 n) { meldungen.append({text, i, n}); };
    }
};

TEST_F(Pruefsummen, AuswahlLiestNurWasFehltUndZwillingeHabenKann) {
    const auto a = zeile(p("a.mp4"), 10, "video");
    const auto b = zeile(p("b.mp4"), 10, "video", "einsortiert");
    const auto c = zeile(p("einzig.jpg"), 11);
    const auto d = zeile(p("d.jpg"), 20);
    const auto e = zeile(p("e_geloescht.jpg"), 20, "image", "loeschen");
    const auto f = zeile(p("f.jpg"), 30, "image", "neu", QStringLiteral("schon"), QStringLiteral("0123456789abcdef"));
    const auto g = zeile(p("g.jpg"), 30);
    const auto h = zeile(p("h.jpg"), 40, "image", "neu", QStringLiteral("-"), QStringLiteral("-"));
    const auto i = zeile(p("i.jpg"), 40, "image", "einsortiert");

    EXPECT_TRUE(index::_pruefsummen({}, nullptr, 4, zaehlend()));

    const struct {
        qint64 id;
        std::optional<QString> sha, phash;
    } erwartet[] = {
        {a, QStringLiteral("s-a.mp4"), std::nullopt},  // a video gets no perceptual hash
        {b, QStringLiteral("s-b.mp4"), std::nullopt},
        {c, std::nullopt, QStringLiteral("p-einzig.jpg")},  // a size of its own: no digest
        {d, std::nullopt, QStringLiteral("p-d.jpg")},       // its twin in size is marked for deletion
        {e, std::nullopt, std::nullopt},
        {f, QStringLiteral("schon"), QStringLiteral("0123456789abcdef")},
        {g, QStringLiteral("s-g.jpg"), QStringLiteral("p-g.jpg")},
        {h, QStringLiteral("-"), QStringLiteral("-")},  // a failure is not retried
        {i, QStringLiteral("s-i.jpg"), QStringLiteral("p-i.jpg")},
    };
    for (const auto& z : erwartet) {
        EXPECT_EQ(wert(z.id, "sha256"), z.sha) << z.id;
        EXPECT_EQ(wert(z.id, "phash"), z.phash) << z.id;
    }
    gelesen.sort();
    const QStringList alle = {
        "phash:" + p("d.jpg"),      "phash:" + p("einzig.jpg"), "phash:" + p("g.jpg"), "phash:" + p("i.jpg"),
        "sha:" + p("a.mp4"),        "sha:" + p("b.mp4"),        "sha:" + p("g.jpg"),   "sha:" + p("i.jpg"),
    };
    EXPECT_EQ(gelesen, alle);
}

TEST_F(Pruefsummen, EchteWerteUndKaputteDateien) {
    const QString bild = p("bild.png");
    ASSERT_TRUE(test::szene(3, 320, 240).save(bild));
    const qint64 groesse = QFileInfo(bild).size();
    const QString kopie = p("kopie.png");
    QFile::copy(bild, kopie);
    test::datei_schreiben(p("zufall.jpg"), QByteArray(static_cast<int>(groesse), 'z'));
    QDir().mkpath(p("ordner.jpg"));

    const struct {
        QString pfad;
        std::optional<QString> sha, phash;  // "hex" for any computed value
    } faelle[] = {
        {bild, "hex", "hex"},
        {kopie, "hex", "hex"},
        {p("zufall.jpg"), "hex", "-"},         // readable, not an image
        {p("ordner.jpg"), "-", "-"},           // there, but cannot be read at all
        {p("offline/fehlt.jpg"), std::nullopt, std::nullopt},  // missing: left for a later pass
        {p("fehlt.jpg"), std::nullopt, std::nullopt},
    };
    QList<qint64> ids;
    for (const auto& f : faelle) ids << zeile(f.pfad, groesse);
    QDir(p("offline")).removeRecursively();
    QFile::remove(p("fehlt.jpg"));

    EXPECT_TRUE(index::pruefsummen());
    for (qsizetype k = 0; k < ids.size(); ++k) {
        const auto& f = faelle[k];
        for (const auto& [spalte, soll, laenge] :
             {std::tuple{"sha256", f.sha, 64}, std::tuple{"phash", f.phash, 16}}) {
            const std::optional<QString> ist = wert(ids[k], spalte);
            if (soll == QStringLiteral("hex")) {
                ASSERT_TRUE(ist) << f.pfad.toStdString() << " " << spalte;
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{%1}$").arg(laenge)).match(*ist).hasMatch())
                    << f.pfad.toStdString() << " " << ist->toStdString();
            } else {
                EXPECT_EQ(ist, soll) << f.pfad.toStdString() << " " << spalte;
            }
        }
    }
    EXPECT_EQ(wert(ids[0], "sha256"), index::_sha256(bild));
    EXPECT_EQ(wert(ids[0], "sha256"), wert(ids[1], "sha256"));
    EXPECT_EQ(wert(ids[0], "phash"), index::_phash(bild));
}

// Decompression bombs on every thread of the pass: their decodes share one
// budget, so the process stays below a gigabyte, and every bomb still gets its
// hash. A picture whose decode alone would take more than the budget is refused.
TEST_F(Pruefsummen, BombenTeilenSichDenSpeicher) {
    const QByteArray bombe = riesen_png(9000);
    ASSERT_LT(bombe.size(), 1 << 20);
    QList<qint64> ids;
    for (int i = 0; i < 4; ++i) {
        const QString pfad = p(QStringLiteral("bombe%1.png").arg(i));
        test::datei_schreiben(pfad, bombe);
        ids << zeile(pfad, bombe.size());
    }
    const QString riesig = p(QStringLiteral("riesig.jpg"));
    test::datei_schreiben(riesig, test::riesen_jpeg(22000));
    const qint64 zu_gross = zeile(riesig, QFileInfo(riesig).size());
    ASSERT_TRUE(test::speicherspitze_neu());
    EXPECT_TRUE(index::pruefsummen({}, nullptr, 4));
    EXPECT_LT(test::speicher_mb("VmHWM"), 1024) << "MiB at the peak";
    const std::optional<QString> h = wert(ids[0], "phash");
    ASSERT_TRUE(h && h->size() == 16) << h.value_or("nichts").toStdString();
    for (const qint64 id : ids) EXPECT_EQ(wert(id, "phash"), h);
    EXPECT_EQ(wert(zu_gross, "phash"), QStringLiteral("-"));
}

// A catalogued path that is now a pipe or a link to a device is refused at
// once: neither pass waits for a writer or reads a device without end.
TEST_F(Pruefsummen, RohrUndGeraetBlockierenNicht) {
    const QString rohr = p("rohr.jpg"), geraet = p("null.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(rohr).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), geraet));
    const qint64 a = zeile(rohr, 100), b = zeile(geraet, 100);
    EXPECT_TRUE(index::pruefsummen());
    for (const qint64 id : {a, b}) {
        EXPECT_EQ(wert(id, "sha256"), QStringLiteral("-")) << id;
        EXPECT_EQ(wert(id, "phash"), QStringLiteral("-")) << id;
    }
}

// A file turned or edited, or catalogued anew, while the pass reads it keeps
// no value: only the file its row still describes gets a digest and a hash,
// and a value another writer stored meanwhile stays.
TEST_F(Pruefsummen, WertNurFuerDieDateiDieDieZeileNochBeschreibt) {
    const QImage szene = test::szene(5, 320, 240);
    const struct Fall {
        const char* name;
        std::function<void(const QString& pfad, qint64 id)> dabei;  // as the file is first opened
        bool wert;
        std::optional<QString> schon;
    } faelle[] = {
        {"unberuehrt", {}, true, std::nullopt},
        {"gedreht",
         [&](const QString& pfad, qint64) {
             ASSERT_TRUE(szene.transformed(QTransform().rotate(90)).save(pfad, "JPG"));
         },
         false, std::nullopt},
        {"neu erfasst",
         [&](const QString&, qint64 id) {
             index::Verbindung andere = index::connect();
             andere.ausfuehren("UPDATE files SET mtime=mtime+5 WHERE id=?", {id});
             andere.commit();
         },
         false, std::nullopt},
        {"schon berechnet",
         [&](const QString&, qint64 id) {
             index::Verbindung andere = index::connect();
             andere.ausfuehren("UPDATE files SET sha256='anders', phash='anders' WHERE id=?", {id});
             andere.commit();
         },
         false, QStringLiteral("anders")},
    };
    QHash<QString, const Fall*> nach_pfad;
    QHash<QString, qint64> ids;
    for (const Fall& f : faelle) {
        const QString pfad = p(QString::fromUtf8(f.name) + QStringLiteral(".jpg"));
        ASSERT_TRUE(szene.save(pfad, "JPG"));  // every file of one size: both passes take them all
        ids.insert(pfad, zeile(pfad, QFileInfo(pfad).size()));
        nach_pfad.insert(pfad, &f);
    }
    QSet<QString> offen(nach_pfad.keyBegin(), nach_pfad.keyEnd());
    platform::LeseEingriffSetzen eingriff([&](const QString& pfad) -> std::optional<int> {
        std::lock_guard s(m);
        if (offen.remove(pfad) && nach_pfad.value(pfad)->dabei) nach_pfad.value(pfad)->dabei(pfad, ids.value(pfad));
        return std::nullopt;
    });
    EXPECT_TRUE(index::pruefsummen({}, nullptr, 1));

    const QString pfad_heil = p("unberuehrt.jpg");
    for (auto it = nach_pfad.cbegin(); it != nach_pfad.cend(); ++it) {
        SCOPED_TRACE(it.value()->name);
        const qint64 id = ids.value(it.key());
        EXPECT_EQ(wert(id, "sha256"), it.value()->wert ? index::_sha256(pfad_heil) : it.value()->schon);
        EXPECT_EQ(wert(id, "phash"), it.value()->wert ? index::_phash(pfad_heil) : it.value()->schon);
    }
}

TEST_F(Pruefsummen, MeldetAlle25UndAmEndeJeweilsNachDemCommit) {
    const struct {
        int bilder;
        QList<qint64> punkte;
    } faelle[] = {{0, {}}, {2, {2}}, {25, {25}}, {26, {25, 26}}, {50, {25, 50}}, {51, {25, 50, 51}}};
    for (const auto& f : faelle) {
        con->ausfuehren("DELETE FROM files");
        con->commit();
        meldungen.clear();
        // Images of one size: both passes select every one.
        for (int k = 0; k < f.bilder; ++k) zeile(p(QStringLiteral("%1.jpg").arg(k)), 100);
        QList<qint64> gespeichert;
        index::Verbindung leser = index::connect();
        const auto mitzaehlen = [&](const QString& text, qint64 i, qint64 n) {
            meldungen.append({text, i, n});
            index::Abfrage a = leser.abfrage(text == u"Prüfsummen"
                                                 ? "SELECT COUNT(*) AS n FROM files WHERE sha256 IS NOT NULL"
                                                 : "SELECT COUNT(*) AS n FROM files WHERE phash IS NOT NULL");
            a.naechste();
            gespeichert << a.ganz("n");
        };
        EXPECT_TRUE(index::_pruefsummen(mitzaehlen, nullptr, 3, zaehlend()));
        QList<Meldung> soll;
        for (const char* text : {"Prüfsummen", "Bildabdrücke"})
            for (qint64 i : f.punkte) soll.append({QString::fromUtf8(text), i, f.bilder});
        EXPECT_EQ(meldungen, soll) << f.bilder;
        EXPECT_EQ(gespeichert, f.punkte + f.punkte) << f.bilder;  // committed and visible to another connection
    }
    EXPECT_THROW(index::_pruefsummen({}, nullptr, 0, zaehlend()), UngueltigFehler);
}

TEST_F(Pruefsummen, AbbruchVorherWaehrendUndNachDemLetztenBild) {
    const struct {
        const char* name;
        int abbrechen_bei;  // 0: before the start, k: while computing the k-th digest, -1: after the last report
        int digests;        // stored afterwards
        int hashes;
        QList<Meldung> meldungen;
    } faelle[] = {
        {"vorher", 0, 0, 0, {{"Prüfsummen", 25, 30}, {"Prüfsummen", 30, 30}}},
        {"waehrend", 10, 10, 0, {{"Prüfsummen", 25, 30}, {"Prüfsummen", 30, 30}}},
        {"nach dem letzten", -1, 30, 30,
         {{"Prüfsummen", 25, 30}, {"Prüfsummen", 30, 30}, {"Bildabdrücke", 25, 30}, {"Bildabdrücke", 30, 30}}},
    };
    for (const auto& f : faelle) {
        con->ausfuehren("DELETE FROM files");
        con->commit();
        meldungen.clear();
        gelesen.clear();
        for (int k = 1; k <= 30; ++k) zeile(p(QStringLiteral("%1.jpg").arg(k)), 100);
        Abbruch abbruch;
        if (f.abbrechen_bei == 0) abbruch.setzen();
        std::atomic<int> gerechnet{0};
        const auto rechner = zaehlend([&](const QString&) {
            if (++gerechnet == f.abbrechen_bei) abbruch.setzen();
        });
        const auto melden = [&](const QString& text, qint64 i, qint64 n) {
            meldungen.append({text, i, n});
            if (f.abbrechen_bei == -1 && text == u"Bildabdrücke" && i == n) abbruch.setzen();
        };
        EXPECT_FALSE(index::_pruefsummen(melden, &abbruch, 1, rechner)) << f.name;
        EXPECT_EQ(meldungen, f.meldungen) << f.name;
        index::Abfrage a = con->abfrage("SELECT COUNT(sha256) AS s, COUNT(phash) AS h FROM files");
        a.naechste();
        EXPECT_EQ(a.ganz("s"), f.digests) << f.name;
        EXPECT_EQ(a.ganz("h"), f.hashes) << f.name;
        EXPECT_EQ(gelesen.size(), f.digests + f.hashes) << f.name;  // nothing read that was not stored
    }
}

// Cancelling while a large file is hashed: the digest stops at the next block
// and the row stays empty. A pipe is read in the file's place so the test
// decides when its bytes arrive.
TEST_F(Pruefsummen, AbbruchMittenInDerDateiLaesstSieLeer) {
    const QString gross = p("gross.mp4");
    const qint64 rohr = zeile(gross, 5, "video");
    test::datei_schreiben(p("danach.mp4"), "12345");
    const qint64 danach = zeile(p("danach.mp4"), 5, "video");
    int ende[2];
    ASSERT_EQ(::pipe2(ende, O_CLOEXEC), 0);
    platform::LeseEingriffSetzen eingriff(
        [&](const QString& pfad) { return pfad == gross ? std::optional<int>(ende[0]) : std::nullopt; });

    Abbruch abbruch;
    // The reader stops early; the rest of the writing must fail quietly.
    const auto alt = std::signal(SIGPIPE, SIG_IGN);
    std::thread schreiber([&] {
        const std::string block(1048576, 'x');
        const auto schreiben = [&] {
            for (std::size_t fertig = 0; fertig < block.size();) {
                const ssize_t n = ::write(ende[1], block.data() + fertig, block.size() - fertig);
                if (n <= 0) return;
                fertig += static_cast<std::size_t>(n);
            }
        };
        schreiben();
        abbruch.setzen();  // every byte after this one is read with the flag set
        schreiben();
        ::close(ende[1]);
    });
    const bool fertig = index::pruefsummen({}, &abbruch, 1);
    schreiber.join();
    std::signal(SIGPIPE, alt);
    EXPECT_FALSE(fertig);
    EXPECT_EQ(wert(rohr, "sha256"), std::nullopt);
    EXPECT_EQ(wert(danach, "sha256"), std::nullopt);

    // The plain digest is unchanged and the cancellable one agrees with it.
    Abbruch frei, gesetzt;
    gesetzt.setzen();
    EXPECT_EQ(index::_sha256(p("danach.mp4"), frei), index::_sha256(p("danach.mp4")));
    EXPECT_EQ(index::_sha256(p("danach.mp4"), gesetzt), std::nullopt);
}

// While a file is read, another connection can write the catalogue at once:
// results wait in memory until their batch is written in one short transaction.
TEST_F(Pruefsummen, KeineSchreibsperreWaehrendDateienGelesenWerden) {
    for (int k = 1; k <= 30; ++k) zeile(p(QStringLiteral("%1.mp4").arg(k)), 100, "video");
    std::atomic<int> blockiert{0}, geschrieben{0};
    const auto rechner = zaehlend([&](const QString&) {
        if (blockiert) return;  // one failure says it all; spare the others the wait
        try {
            index::Verbindung fenster = index::connect();
            sqlite3_busy_timeout(fenster.roh(), 3000);  // the window would wait 30 s
            index::einstellung_setzen(fenster, QStringLiteral("probe"), QJsonValue(++geschrieben));
        } catch (const KatalogFehler&) {
            ++blockiert;
        }
    });
    EXPECT_TRUE(index::_pruefsummen({}, nullptr, 1, rechner));
    EXPECT_EQ(blockiert, 0);
    EXPECT_EQ(geschrieben, 30);
    index::Abfrage a = con->abfrage("SELECT COUNT(sha256) AS s FROM files");
    a.naechste();
    EXPECT_EQ(a.ganz("s"), 30);
}

TEST_F(Pruefsummen, KatalogfehlerHaeltAllesAnUndVerwirftDenOffenenStapel) {
    QList<qint64> ids;
    for (int k = 1; k <= 60; ++k) ids << zeile(p(QStringLiteral("%1.mp4").arg(k)), 100, "video");
    // The 30th update fails, as a full disk or a lock held too long would.
    con->skript(QStringLiteral("CREATE TRIGGER kaputt BEFORE UPDATE OF sha256 ON files WHEN NEW.id = %1 "
                               "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;")
                    .arg(ids[29])
                    .toUtf8()
                    .constData());
    const int threads_vorher = anzahl_threads();
    EXPECT_THROW(index::_pruefsummen(merken(), nullptr, 4, zaehlend()), KatalogFehler);
    EXPECT_EQ(anzahl_threads(), threads_vorher);  // every worker joined
    EXPECT_EQ(meldungen, (QList<Meldung>{{"Prüfsummen", 25, 60}}));
    index::Abfrage a = con->abfrage("SELECT COUNT(sha256) AS s, COUNT(phash) AS h FROM files");
    a.naechste();
    EXPECT_EQ(a.ganz("s"), 25);  // the first batch; the second is dropped
    EXPECT_EQ(a.ganz("h"), 0);
    // The catalogue is free again: the failed pass holds no lock.
    con->ausfuehren("UPDATE files SET phash='x' WHERE id=?", {ids[0]});
    con->commit();
}

}  // namespace
