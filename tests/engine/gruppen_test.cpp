/*
 * Checks how catalogue rows are grouped into byte-identical and similar files, through gruppen on
 * a catalogue and through _gruppieren and _aehnliche_paare on data in memory. Catalogue tests
 * insert rows, commit them and compare the compact text that beschreiben makes of the groups. The
 * folder tests also write real files, because gruppen computes missing checksums from disk when it
 * is given a folder. The last part holds the fast similarity search against a plain comparison of
 * pairs, with fixed random seeds so that a failure repeats.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "engine/fehler.h"
#include "engine/gruppen_intern.h"
#include "engine/identitaet_intern.h"
#include "engine/katalog.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"
#include "tests/hilfen/katalogzeile.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

// Pads to 16 lower-case digits, the form of a stored hash: hex(7) is "0000000000000007".
QString hex(quint64 h) { return QStringLiteral("%1").arg(h, 16, 16, QChar(u'0')); }

// "E0 b.jpg,a.jpg*" per group: exact or similar, distance, members best first, * = kopie.
QString beschreiben(const QList<index::Gruppe>& gruppen) {
    QStringList teile;
    for (const index::Gruppe& g : gruppen) {
        QStringList namen;
        // Only the base name is shown, so "x/b.jpg" reads as b.jpg in the expected texts.
        for (const index::GruppenDatei& d : g.dateien) namen << pfad::basisname(d.path) + (d.kopie ? QStringLiteral("*") : QString());
        teile << QStringLiteral("%1%2 %3").arg(g.exakt ? QStringLiteral("E") : QStringLiteral("S")).arg(g.abstand).arg(namen.join(u','));
    }
    return teile.join(QStringLiteral(" | "));
}

class Gruppen : public test::KatalogUmgebung {
protected:
    // Gives nullopt for a NULL checksum and also for an id without a row, so it only tells
    // something about ids that were inserted.
    std::optional<QString> sha_von(qint64 id) {
        index::Abfrage a = con.abfrage("SELECT sha256 FROM files WHERE id=?", {id});
        return a.naechste() ? a.opt_text("sha256") : std::nullopt;
    }
};

// A row of a grouping case. sha: one letter stands for 64 of it; "-", "" and
// nullptr as they are. phash: text as stored.
struct Z {
    const char* name;
    const char* sha = nullptr;
    std::optional<QString> phash = std::nullopt;
    qint64 breite = 4000;
    const char* status = "neu";
    const char* kind = "image";
    qint64 size = 1000;
};

std::optional<QString> sha_text(const char* s) {
    if (!s) return std::nullopt;
    const QString t = QString::fromUtf8(s);
    // "a" becomes 64 letters, the length of a SHA-256 in hex. "-" is one character as well and has
    // to be left out, or it would turn into a usable checksum.
    return (t.size() == 1 && t != u"-") ? QString(64, t[0]) : t;
}

index::Datei aus(const Z& z) {
    index::Datei d;
    d.path = QStringLiteral("/f/") + QString::fromUtf8(z.name);
    d.size = z.size;
    d.mtime = 1000;
    d.kind = QString::fromUtf8(z.kind);
    d.date_source = QStringLiteral("datei");
    // The height is fixed, so the width alone changes the pixel count. The cases use it to settle
    // who ranks first: with equal hashes, a at 4000 comes before b at 3000.
    d.width = z.breite;
    d.height = 1000;
    d.sha256 = sha_text(z.sha);
    d.phash = z.phash;
    d.status = QString::fromUtf8(z.status);
    return d;
}

// Sets only what the hash and folder tests vary; the other fields keep the defaults of
// index::Datei.
index::Datei zeile(const QString& pfad, qint64 size, std::optional<QString> sha = std::nullopt,
                   std::optional<QString> phash = std::nullopt) {
    index::Datei d;
    d.path = pfad;
    d.size = size;
    d.sha256 = sha;
    d.phash = phash;
    return d;
}

TEST_F(Gruppen, FaelleDerGruppierung) {
    struct Fall {
        const char* name;
        std::vector<Z> zeilen;
        QString art;
        int max_abstand;
        QString erwartet;
    };
    // In the chain case 0 and 0x1f differ in 5 bits, 0x1f and 0x3ff in 5, but 0 and 0x3ff in 10.
    // With threshold 6 the ends still share a group through b, and the group's distance is 5, the
    // largest among the pairs within the threshold. The text "zz" is no hash; it stands in cases
    // where the hash must play no part.
    const std::vector<Fall> faelle = {
        {"no record of the kind", {{"a.mov", "a", {}, 1, "neu", "video"}, {"b.mov", "a", {}, 1, "neu", "video"}}, "image", 6, ""},
        {"no duplicates", {{"a.jpg", "a", hex(0)}, {"b.jpg", "b", hex(~0ull)}}, "image", 6, ""},
        {"byte-identical without hashes: better ranked first",
         {{"a.jpg", "a"}, {"x/b.jpg", "a"}}, "image", 6, "E0 b.jpg,a.jpg*"},
        {"equal hashes, different bytes", {{"b.jpg", "b", hex(7), 3000}, {"a.jpg", "a", hex(7), 4000}}, "image", 6,
         "S0 a.jpg,b.jpg"},
        {"exact pair and a similar third: not exact",
         {{"a.jpg", "a", hex(0), 4000, "einsortiert"}, {"b.jpg", "a", hex(0)}, {"c.jpg", "c", hex(0x7), 5000}}, "image", 6,
         "S3 c.jpg,a.jpg,b.jpg*"},
        {"chain 5 + 5, ends 10 apart",
         {{"a.jpg", "a", hex(0), 4000}, {"b.jpg", "b", hex(0x1f), 3000}, {"c.jpg", "c", hex(0x3ff), 2000}}, "image", 6,
         "S5 a.jpg,b.jpg,c.jpg"},
        {"videos: checksums only, no hash is read",
         {{"a.mov", "a", QStringLiteral("zz"), 1, "neu", "video"},
          {"b.mov", "a", QStringLiteral("zz"), 1, "neu", "video"},
          {"c.mov", "c", QStringLiteral("zz"), 1, "neu", "video"}},
         "video", 6, "E0 a.mov,b.mov*"},
        {"threshold 0: checksums only, no hash is read",
         {{"a.jpg", "a", QStringLiteral("zz")}, {"b.jpg", "b", QStringLiteral("zz")}}, "image", 0, ""},
        {"threshold 64 joins every hashed image",
         {{"a.jpg", "a", hex(0), 4000}, {"b.jpg", "b", hex(~0ull), 3000}, {"c.jpg", "c", hex(0xff), 2000},
          {"d.jpg", "d", QStringLiteral("-")}, {"e.jpg", "e", QStringLiteral("")}, {"f.jpg", "f"}},
         "image", 64, "S64 a.jpg,b.jpg,c.jpg"},
        {"unusable checksums never link; joined by hash they are not exact",
         {{"a.jpg", "-"}, {"b.jpg", "-"}, {"c.jpg", ""}, {"d.jpg", ""}, {"e.jpg", "-", hex(5), 4000},
          {"f.jpg", "-", hex(5), 3000}},
         "image", 6, "S0 e.jpg,f.jpg"},
        {"marked for deletion takes no part", {{"a.jpg", "a"}, {"b.jpg", "a", {}, 4000, "loeschen"}}, "image", 6, ""},
        {"a single hashed image is not read", {{"a.jpg", "a", QStringLiteral("zz")}, {"b.jpg", "b"}}, "image", 6, ""},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        con.ausfuehren("DELETE FROM files");
        for (const Z& z : fall.zeilen) test::zeile_einfuegen(con, aus(z));
        // Committing first makes the in_transaktion check below speak of gruppen alone and not of
        // the inserts.
        con.commit();
        EXPECT_EQ(beschreiben(index::gruppen(con, fall.art, fall.max_abstand)), fall.erwartet);
        EXPECT_FALSE(con.in_transaktion());
    }
}

TEST_F(Gruppen, ReihenfolgeDerGruppen) {
    // Exact groups first, then the most bytes freed; ties keep the order of their earliest records.
    const std::vector<Z> zeilen = {
        {"w1.jpg", "w", hex(0x00ff00ff00ff00ffull), 4000, "neu", "image", 10},
        {"s1.jpg", "p", hex(0), 4000, "neu", "image", 10},   {"e1.jpg", "x", {}, 4000, "neu", "image", 5},
        {"t1.jpg", "q", hex(~0ull), 4000, "neu", "image", 10}, {"e3.jpg", "y", {}, 4000, "neu", "image", 50},
        {"s2.jpg", "r", hex(0), 4000, "neu", "image", 10},   {"e2.jpg", "x", {}, 4000, "neu", "image", 5},
        {"t2.jpg", "s", hex(~0ull), 4000, "neu", "image", 10}, {"e4.jpg", "y", {}, 4000, "neu", "image", 50},
        {"w2.jpg", "z", hex(0x00ff00ff00ff00ffull), 4000, "neu", "image", 10},
        {"u1.jpg", "u", hex(1), 4000, "neu", "image", 500},  {"u2.jpg", "v", hex(1 << 20), 4000, "neu", "image", 1},
    };
    // With its first member kept, the u/s group frees 10 + 10 + 1 = 21 bytes and so precedes w and
    // t, which free 10 each. That tie goes to w because w1 is the earliest row, although w2 comes
    // after both t rows.
    for (const Z& z : zeilen) test::zeile_einfuegen(con, aus(z));
    con.commit();
    // u1/u2 join s1/s2 through their hashes (1 and 2 bits away).
    EXPECT_EQ(beschreiben(index::gruppen(con)),
              "E0 e3.jpg,e4.jpg* | E0 e1.jpg,e2.jpg* | S2 u1.jpg,s1.jpg,s2.jpg,u2.jpg | S0 w1.jpg,w2.jpg | S0 t1.jpg,t2.jpg");
}

TEST(VieleGruppen, ReihenfolgeUeberAlleTeile) {
    // Enough groups to be built, sorted and handed on in several parts: exact
    // and similar pairs with few sizes, so that many groups tie.
    std::mt19937_64 zufall(5);
    QList<index::Datei> z;
    for (int i = 0; i < 120000; ++i) {
        index::Datei d;
        d.id = i + 1;
        d.path = QStringLiteral("/v/%1.jpg").arg(i);
        d.kind = QStringLiteral("image");
        d.size = 1000 * static_cast<qint64>(1 + zufall() % 4);
        // Rows 0 and 1 form pair 0, rows 2 and 3 pair 1, and so on, which gives 60000 pairs.
        const int paar = i / 2;
        // One pair in three shares a checksum and is exact. The others get hashes that differ in
        // the lowest bit only, so they are similar at distance 1. Multiplying by an odd constant
        // spreads the pair numbers over 64 bits without making two of them equal.
        if (paar % 3 == 0) d.sha256 = QStringLiteral("%1").arg(paar, 64, 10, QChar(u'0'));
        else d.phash = hex(static_cast<quint64>(paar) * 0x9E3779B97F4A7C15ull ^ (i % 2));
        z.append(d);
    }
    const QList<index::Gruppe> g = index::_gruppieren(z, QStringLiteral("image"), 6);
    // A smaller number would mean that pairs were lost or ran together. It also has to hold before
    // the lambdas below, which look at two members per group.
    ASSERT_EQ(g.size(), 60000);
    // The first member is the one kept, so the second one's size is what a pair frees.
    const auto frei = [](const index::Gruppe& x) { return x.dateien[1].size; };
    const auto erste = [](const index::Gruppe& x) {
        return std::min(x.dateien[0].id, x.dateien[1].id);
    };
    // Comparing neighbours is enough, since the order is transitive.
    for (qsizetype k = 1; k < g.size(); ++k) {
        const index::Gruppe &a = g[k - 1], &b = g[k];
        // Exact before similar, then more bytes freed, then the smaller earliest id. Where
        // exactness differs, a has to be the exact one.
        const bool richtig = a.exakt != b.exakt ? a.exakt
                             : frei(a) != frei(b) ? frei(a) > frei(b)
                                                  : erste(a) < erste(b);
        ASSERT_TRUE(richtig) << k;
    }
}

TEST_F(Gruppen, KaputterAbdruckZaehltWieKeiner) {
    // A stored hash that is no hash must not stop the grouping: the row takes
    // part by its checksum only.
    for (const char* h : {"00000000000000zz", "000000000000000", "0000000000000000 "}) {
        SCOPED_TRACE(h);
        con.ausfuehren("DELETE FROM files");
        // a and c meet through their checksum, and d joins a by hash, as 0 and 1 differ in one
        // bit. b has neither a checksum nor a readable hash and stays out. d has no checksum, so
        // the group as a whole is not exact.
        test::zeile_einfuegen(con, zeile(QStringLiteral("/f/a.jpg"), 1, QString(64, u'a'), hex(0)));
        test::zeile_einfuegen(con, zeile(QStringLiteral("/f/b.jpg"), 1, std::nullopt, QString::fromUtf8(h)));
        test::zeile_einfuegen(con, zeile(QStringLiteral("/f/c.jpg"), 1, QString(64, u'a'), QString::fromUtf8(h)));
        test::zeile_einfuegen(con, zeile(QStringLiteral("/f/d.jpg"), 1, std::nullopt, hex(1)));
        con.commit();
        EXPECT_EQ(beschreiben(index::gruppen(con)), "S1 a.jpg,c.jpg*,d.jpg");
    }
    // Upper and lower case digits both count, and the topmost bit survives.
    EXPECT_EQ(index::_hash_wert(QStringLiteral("FFffFFff00000001")), 0xffffffff00000001ull);
}

class OrdnerGruppen : public Gruppen {
protected:
    void SetUp() override {
        Gruppen::SetUp();
        wurzel = tmp.path() + QStringLiteral("/Bilder");
    }
    // A real file with its time; the row carries the catalogued size, which may differ from it.
    qint64 datei(const QString& rel, const QByteArray& inhalt, qint64 size, std::optional<QString> sha = std::nullopt) {
        const QString pfad = wurzel + u'/' + rel;
        test::datei_schreiben(pfad, inhalt);
        index::Datei d = zeile(pfad, size, sha);
        // The row has to carry the file's real time: a checksum is not stored for a row whose time
        // no longer fits the file, as a later test shows.
        d.mtime = platform::datei_info(pfad)->mtime;
        return test::zeile_einfuegen(con, d);
    }
    QString wurzel;
};

TEST_F(OrdnerGruppen, OrdnerfilterMitTrennernUndGrossKlein) {
    datei("Fotos/a.jpg", "gleich", 6);
    datei("Fotos/Tief/b.jpg", "gleich", 6);
    // c and d already hold the checksum that a and b will get, so they would join the group at
    // once if the filter let them through. "Fotos 2" tests a sibling whose name merely starts like
    // the folder's.
    datei("Fotos 2/c.jpg", "gleich", 6, index::_sha256(wurzel + "/Fotos/a.jpg"));
    datei("Andere/d.jpg", "gleich", 6, index::_sha256(wurzel + "/Fotos/a.jpg"));
    // The text has 6 bytes, but the row says 7. With 6 it would share its size with the "gleich"
    // files and be read as a possible partner.
    datei("Fotos/allein.jpg", "allein", 7);
    datei("Andere/allein2.jpg", "allein", 7);  // same size, outside the folder: no partner
    con.commit();
    // The spellings vary doubled and trailing slashes, case and dot segments; all of them name the
    // same folder. The first pass stores the checksums, so the later ones find them in the
    // catalogue.
    for (const QString& ordner : {wurzel + "/Fotos", wurzel + "/Fotos/", wurzel + "//fotos///", wurzel + "/x/../FOTOS/.",
                                  wurzel.toUpper() + "/Fotos"}) {
        SCOPED_TRACE(ordner.toStdString());
        EXPECT_EQ(beschreiben(index::gruppen(con, QStringLiteral("image"), 6, ordner)), "E0 b.jpg,a.jpg*");
        EXPECT_FALSE(con.in_transaktion());
    }
    index::Abfrage a = con.abfrage("SELECT COUNT(*) AS n FROM files WHERE sha256 IS NULL");
    ASSERT_TRUE(a.naechste());
    EXPECT_EQ(a.ganz("n"), 2);  // the lone files were not read
}

TEST_F(OrdnerGruppen, OhneOrdnerWirdNichtsBerechnet) {
    const qint64 a = datei("Fotos/a.jpg", "gleich", 6);
    datei("Fotos/b.jpg", "gleich", 6);
    con.commit();
    // Both files hold the same bytes, but without a folder their checksums stay missing and
    // nothing links them. A null QString counts as no folder.
    EXPECT_EQ(beschreiben(index::gruppen(con)), "");
    EXPECT_EQ(beschreiben(index::gruppen(con, QStringLiteral("image"), 6, QString())), "");
    EXPECT_FALSE(con.in_transaktion());
    EXPECT_EQ(sha_von(a), std::nullopt);
}

TEST_F(OrdnerGruppen, VerschwundeneDateiWirdBeimNaechstenMalNachgeholt) {
    datei("Fotos/a.jpg", "gleich", 6);
    const QString b = wurzel + "/Fotos/b.jpg", fort = wurzel + "/b.fort";
    // A row with "-" is still a candidate: the second call below replaces it with the real
    // checksum once the file can be read.
    const qint64 weg = datei("Fotos/b.jpg", "gleich", 6, QStringLiteral("-"));
    con.commit();
    ASSERT_TRUE(QFile::rename(b, fort));  // offline for a while, same time when it returns
    EXPECT_EQ(beschreiben(index::gruppen(con, QStringLiteral("image"), 6, wurzel)), "");
    // The failed read leaves the row as it was, so a later call tries again.
    EXPECT_EQ(sha_von(weg), QStringLiteral("-"));
    ASSERT_TRUE(QFile::rename(fort, b));
    EXPECT_EQ(beschreiben(index::gruppen(con, QStringLiteral("image"), 6, wurzel)), "E0 a.jpg,b.jpg*");
    EXPECT_EQ(sha_von(weg), index::_sha256(wurzel + "/Fotos/a.jpg"));
}

TEST_F(OrdnerGruppen, HoechstensDreitausendPruefsummenJeAufruf) {
    // 3001 candidates of one size; only the last two hold the same bytes.
    qint64 letzte = 0;
    for (int i = 0; i < 3001; ++i) {
        // Padding brings the contents to 9 bytes, the catalogued size: 17 becomes "000000017", and
        // the last two files both hold "00doppelt".
        const QByteArray inhalt = (i >= 2999 ? QByteArray("doppelt") : QByteArray::number(i)).rightJustified(9, '0');
        letzte = datei(QStringLiteral("Viele/%1.jpg").arg(i, 4, 10, QChar(u'0')), inhalt, 9);
    }
    con.commit();
    // The first call stops after 3000 checksums and leaves 3000.jpg without one, so 2999.jpg has
    // no partner yet. The second call has only that file left to read and then finds the pair.
    EXPECT_EQ(beschreiben(index::gruppen(con, QStringLiteral("image"), 6, wurzel)), "");
    EXPECT_EQ(sha_von(letzte), std::nullopt);
    EXPECT_EQ(beschreiben(index::gruppen(con, QStringLiteral("image"), 6, wurzel)), "E0 2999.jpg,3000.jpg*");
    EXPECT_TRUE(sha_von(letzte).has_value());
}

TEST_F(OrdnerGruppen, KeineSchreibsperreWaehrendDateienGelesenWerden) {
    datei("Fotos/a.jpg", "gleich", 6);
    datei("Fotos/b.jpg", "gleich", 6);
    // The last candidate is read from a pipe: reading it waits until this test writes to it.
    const QString rohr = wurzel + "/Fotos/c.jpg";
    datei("Fotos/c.jpg", "gleich", 6);
    con.commit();
    int ende[2];
    ASSERT_EQ(::pipe2(ende, O_CLOEXEC), 0);
    // Set by the hook and read by the writer thread, hence atomic.
    std::atomic<bool> geoeffnet{false};
    // The hook hands out the pipe's read end for c.jpg; nullopt lets the other files be opened as
    // usual.
    platform::LeseEingriffSetzen eingriff([&](const QString& pfad) -> std::optional<int> {
        if (pfad != rohr) return std::nullopt;
        geoeffnet = true;
        return ende[0];
    });

    bool frei = false;
    std::thread schreiber([&] {
        // The wait ends when the hook has handed out the pipe, so the attempt to write to the
        // catalogue falls into the time in which c.jpg is being read.
        const int fd = ende[1];
        while (!geoeffnet) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The other digests are computed by now; the catalogue must still take a writer.
        try {
            // A connection of its own, because con is busy in the main thread.
            index::Verbindung andere(index::DB_PFAD);
            // Without a timeout a held lock fails at once, where waiting could hide it.
            sqlite3_busy_timeout(andere.roh(), 0);
            // Takes the write lock without changing a value; the rollback gives it back.
            andere.ausfuehren("UPDATE settings SET value=value");
            andere.rollback();
            frei = true;
        } catch (const KatalogFehler&) {
        }
        (void)!::write(fd, "gleich", 6);
        ::close(fd);
    });
    // Blocks in the read of c.jpg until the thread has written "gleich" and closed its end.
    const QString ergebnis = beschreiben(index::gruppen(con, QStringLiteral("image"), 6, wurzel));
    // Should the pipe never have been read, let the writer go.
    geoeffnet = true;
    // frei is a plain bool and may be read only after the join.
    schreiber.join();
    EXPECT_TRUE(frei);
    EXPECT_EQ(ergebnis, "E0 a.jpg,b.jpg*,c.jpg*");
}

// A file edited, or catalogued anew, while its missing checksum is computed
// keeps none, and a checksum another writer stored meanwhile stays.
TEST_F(OrdnerGruppen, PruefsummeNurFuerDieDateiDieDieZeileNochBeschreibt) {
    const qint64 a = datei("Fotos/a.jpg", "gleich", 6);
    const qint64 b = datei("Fotos/b.jpg", "gleich", 6);
    const qint64 bearbeitet = datei("Fotos/bearbeitet.jpg", "gleich", 6);
    const qint64 erfasst = datei("Fotos/erfasst.jpg", "gleich", 6);
    const qint64 schon = datei("Fotos/schon.jpg", "gleich", 6);
    con.commit();
    // Changes the row through a second connection and commits, as another writer would while
    // gruppen is at work.
    const auto anders = [](const char* sql, qint64 id) {
        index::Verbindung andere(index::DB_PFAD);
        andere.ausfuehren(sql, {id});
        andere.commit();
    };
    // Runs when a file is about to be read, so the changes land after its row was picked and
    // before its checksum is stored. It returns nullopt throughout, so the real files are read.
    platform::LeseEingriffSetzen eingriff([&](const QString& pfad) -> std::optional<int> {
        const QString name = pfad::basisname(pfad);
        if (name == u"bearbeitet.jpg") test::datei_schreiben(pfad, "anders");  // same size, another time
        // Here the file stays as it is and only the row's time moves, the reverse of the case
        // above.
        if (name == u"erfasst.jpg") anders("UPDATE files SET mtime=mtime+5 WHERE id=?", erfasst);
        if (name == u"schon.jpg") anders("UPDATE files SET sha256='anders' WHERE id=?", schon);
        return std::nullopt;
    });
    // The three disturbed files are missing from the group although two of them still hold the
    // same bytes as a and b.
    EXPECT_EQ(beschreiben(index::gruppen(con, QStringLiteral("image"), 6, wurzel)), "E0 a.jpg,b.jpg*");
    const QString sha = index::_sha256(wurzel + "/Fotos/a.jpg");
    EXPECT_EQ(sha_von(a), sha);
    EXPECT_EQ(sha_von(b), sha);
    EXPECT_EQ(sha_von(bearbeitet), std::nullopt);
    EXPECT_EQ(sha_von(erfasst), std::nullopt);
    // The checksum computed from the file must not replace the one stored in the meantime.
    EXPECT_EQ(sha_von(schon), QStringLiteral("anders"));
}

TEST_F(OrdnerGruppen, GescheiterterCommitHaeltKeineSperre) {
    const qint64 a = datei("Fotos/a.jpg", "gleich", 6);
    datei("Fotos/b.jpg", "gleich", 6);
    con.commit();
    // A short wait, so that the commit blocked below fails soon.
    sqlite3_busy_timeout(con.roh(), 20);
    index::Verbindung leser(index::DB_PFAD);
    leser.skript("BEGIN; SELECT COUNT(*) FROM files;");  // holds a read lock: the commit cannot finish
    EXPECT_THROW(index::gruppen(con, QStringLiteral("image"), 6, wurzel), KatalogFehler);
    // After the failure no transaction may stay open, or con would go on holding its write lock.
    EXPECT_FALSE(con.in_transaktion());
    leser.skript("COMMIT");
    // The checksums of the failed call were not kept, so the next call computes them again.
    EXPECT_EQ(sha_von(a), std::nullopt);
    EXPECT_EQ(beschreiben(index::gruppen(con, QStringLiteral("image"), 6, wurzel)), "E0 a.jpg,b.jpg*");
}

// ---- the fast search against comparing every pair ----

struct Erwartung {
    // Sorted ids as the key make the comparison independent of the order of groups and members.
    std::map<std::vector<qint64>, int> gruppen;  // sorted member ids -> abstand
};

// The slow reference: compares the rows pair by pair and joins them in a forest of parent indexes,
// where rows with the same root form a group. Its cost grows with the square of the row count,
// which limits how many rows the tests can give it.
Erwartung alle_paare_vergleichen(const QList<index::Datei>& z, int max_abstand) {
    const int n = static_cast<int>(z.size());
    std::vector<int> eltern(n);
    std::iota(eltern.begin(), eltern.end(), 0);
    auto wurzel = [&](int i) {
        while (eltern[i] != i) i = eltern[i];
        return i;
    };
    // Missing, empty and "-" mean that there is no value; two rows that both hold "-" must not be
    // linked by it.
    auto nutzbar = [](const std::optional<QString>& s) { return s && !s->isEmpty() && *s != u"-"; };
    std::vector<std::optional<quint64>> h(n);
    for (int i = 0; i < n; ++i)
        if (nutzbar(z[i].phash)) h[i] = index::_hash_wert(*z[i].phash);
    std::vector<std::tuple<int, int, int>> paare;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            if (nutzbar(z[i].sha256) && z[i].sha256 == z[j].sha256) eltern[wurzel(j)] = wurzel(i);
            // Threshold 0 switches hashes off altogether, so even equal hashes do not link then.
            if (max_abstand > 0 && h[i] && h[j]) {
                const int d = std::popcount(*h[i] ^ *h[j]);
                if (d <= max_abstand) {
                    eltern[wurzel(j)] = wurzel(i);
                    // Noted even if both rows are already joined, because the group's distance is
                    // the largest over its pairs within the threshold, not only over those that
                    // did the joining.
                    paare.emplace_back(i, j, d);
                }
            }
        }
    std::vector<int> weit(n, 0);
    // Has to wait until the joining is done, since a root can still change before that.
    for (const auto& [i, j, d] : paare) weit[wurzel(i)] = std::max(weit[wurzel(i)], d);
    std::map<int, std::vector<int>> faecher;
    // Rows are added in rising order and their ids rise with them, so the id lists come out sorted
    // as the map's key requires.
    for (int i = 0; i < n; ++i) faecher[wurzel(i)].push_back(i);
    Erwartung e;
    for (const auto& [w, glieder] : faecher) {
        if (glieder.size() < 2) continue;
        std::vector<qint64> ids;
        // Exact means that the members share one usable checksum; the distance is then 0, whatever
        // the hashes say.
        bool exakt = nutzbar(z[glieder[0]].sha256);
        for (const int i : glieder) {
            ids.push_back(z[i].id);
            exakt = exakt && z[i].sha256 == z[glieder[0]].sha256;
        }
        e.gruppen[ids] = exakt ? 0 : weit[w];
    }
    return e;
}

// Random hashes with planted near pairs and chains, equal hashes, pairs just
// beyond a threshold, flips crowded into one block, and a few shared checksums.
QList<index::Datei> zufallszeilen(int n, unsigned saat) {
    std::mt19937_64 zufall(saat);
    // Flips exactly the given number of bits: the set drops repeated positions and the loop goes
    // on until enough different ones are found. With nur_block from 0 to 3 the flips stay within
    // 16 bits, block 2 being bits 32 to 47, so no more than 16 may be asked for there.
    auto kippen = [&](quint64 h, int bits, int nur_block = -1) {
        std::set<int> stellen;
        while (static_cast<int>(stellen.size()) < bits)
            stellen.insert(nur_block < 0 ? static_cast<int>(zufall() % 64) : nur_block * 16 + static_cast<int>(zufall() % 16));
        for (const int s : stellen) h ^= 1ull << s;
        return h;
    };
    std::vector<quint64> h;
    while (static_cast<int>(h.size()) < n) {
        const quint64 basis = zufall();
        h.push_back(basis);
        switch (zufall() % 7) {
            // Between 0 and 16 flips, so the pairs fall on both sides of many of the thresholds
            // tested.
            case 0: h.push_back(kippen(basis, static_cast<int>(zufall() % 17))); break;
            case 1: {  // a chain whose ends may lie beyond the threshold
                // Up to 7 flips per step, so the ends can be 14 bits apart while the neighbours
                // are within 7.
                const quint64 mitte = kippen(basis, static_cast<int>(zufall() % 8));
                h.push_back(mitte);
                h.push_back(kippen(mitte, static_cast<int>(zufall() % 8)));
                break;
            }
            case 2: h.push_back(basis); break;
            case 3: h.push_back(kippen(basis, static_cast<int>(zufall() % 12), static_cast<int>(zufall() % 4))); break;
            case 4: {  // a few flips in every block
                quint64 x = basis;
                // Up to 3 flips in each of the four blocks, 12 in total, so that a near pair may
                // have no block in common.
                for (int k = 0; k < 4; ++k) x = kippen(x, static_cast<int>(zufall() % 4), k);
                h.push_back(x);
                break;
            }
            default: break;  // alone
        }
    }
    QList<index::Datei> z;
    // The loop above can overshoot n by up to two hashes; the surplus is not used.
    for (int i = 0; i < n; ++i) {
        index::Datei d;
        d.id = i + 1;
        d.path = QStringLiteral("/z/%1.jpg").arg(i);
        d.kind = QStringLiteral("image");
        d.size = 1000 + i;
        // Of 20 draws one gives "-", one leaves the hash out and 18 store it.
        const int art = static_cast<int>(zufall() % 20);
        if (art == 0) d.phash = QStringLiteral("-");
        else if (art != 1) d.phash = hex(h[i]);
        // About one row in 15 gets one of only 60 checksums, so several rows share one and link
        // hashes that are far apart.
        if (zufall() % 15 == 0) d.sha256 = QStringLiteral("%1").arg(zufall() % 60, 64, 10, QChar(u'0'));
        z.append(d);
    }
    return z;
}

// What the grouping found, in the form of the comparison of all pairs.
Erwartung gruppiert(const QList<index::Datei>& z, int max_abstand) {
    Erwartung ist;
    for (const index::Gruppe& g : index::_gruppieren(z, QStringLiteral("image"), max_abstand)) {
        std::vector<qint64> ids;
        for (const index::GruppenDatei& f : g.dateien) ids.push_back(f.id);
        // Members arrive best first; the reference lists them by id.
        std::sort(ids.begin(), ids.end());
        ist.gruppen[ids] = g.abstand;
    }
    return ist;
}

TEST(SchnelleSuche, GleichDemVergleichAllerPaare) {
    const QList<index::Datei> z = zufallszeilen(2500, 7);
    // 0 leaves only the checksums, 64 joins whatever has a hash, and 70 lies beyond the largest
    // possible distance.
    for (const int d : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 15, 16, 20, 40, 64, 70}) {
        SCOPED_TRACE(d);
        const Erwartung e = alle_paare_vergleichen(z, d);
        EXPECT_EQ(gruppiert(z, d).gruppen, e.gruppen);
        // Keeps the comparison from passing on two empty results.
        EXPECT_FALSE(e.gruppen.empty());
    }
}

TEST(SchnelleSuche, VieleZeilenGleichDemVergleichAllerPaare) {
    // Enough rows to be read, searched and built into groups in several runs
    // on several threads, each run joined back in row order.
    const QList<index::Datei> z = zufallszeilen(20000, 13);
    for (const int d : {6, 15}) {
        SCOPED_TRACE(d);
        const Erwartung e = alle_paare_vergleichen(z, d);
        EXPECT_EQ(gruppiert(z, d).gruppen, e.gruppen);
    }
}

TEST(SchnelleSuche, VieleVerschiedeneWerteUeberAlleTeile) {
    // Enough distinct values that each block is bucketed in several runs:
    // random values (none within 6 bits of another for this seed), partners
    // a few bits off placed anywhere, and repeats of either.
    std::mt19937_64 zufall(17);
    std::vector<quint64> h(150000);
    for (quint64& x : h) x = zufall();
    std::vector<std::pair<quint64, quint64>> partner;
    for (int i = 0; i < 4000; ++i) {
        const quint64 x = h[zufall() % h.size()];
        quint64 y = x;
        // The same bit may be drawn twice and flip back, so 6 is the upper limit of the distance.
        // If nothing is left of the change, the next line skips the pair.
        for (int k = 0, bits = 1 + static_cast<int>(zufall() % 6); k < bits; ++k) y ^= 1ull << (zufall() % 64);
        if (y == x) continue;
        partner.emplace_back(x, y);
        // Inserting shifts the positions behind it, so the expected positions are taken only after
        // h is complete.
        h.insert(h.begin() + static_cast<std::ptrdiff_t>(zufall() % h.size()), y);
    }
    for (int i = 0; i < 2000; ++i) h.push_back(h[zufall() % h.size()]);
    for (const int d : {3, 6}) {
        SCOPED_TRACE(d);
        std::multiset<std::tuple<qsizetype, qsizetype, int>> ist, soll;
        // The two positions may come in either order and are sorted before the comparison. A
        // multiset is used so that a pair reported twice is noticed.
        index::_aehnliche_paare(h, d, [&](qsizetype a, qsizetype b, int abstand) {
            // Inserts without a lock, so the callback must not be called from several threads at
            // once.
            ist.insert({std::min(a, b), std::max(a, b), abstand});
        });
        std::map<quint64, qsizetype> erste;
        for (std::size_t i = 0; i < h.size(); ++i) {
            const auto [it, neu] = erste.emplace(h[i], static_cast<qsizetype>(i));
            // A repeated value is expected as a pair with its first position at distance 0. A
            // value at 3, 8 and 20 gives (3, 8) and (3, 20) but not (8, 20).
            if (!neu) soll.insert({it->second, static_cast<qsizetype>(i), 0});
        }
        // Partners of one value may be close to each other as well: every
        // pair among the values that took part is compared.
        std::set<quint64> beteiligt;
        // At most 8000 values, about 32 million pairs; comparing the more than 150000 entries of h
        // would take over ten billion.
        for (const auto& [x, y] : partner) beteiligt.insert({x, y});
        for (auto x = beteiligt.begin(); x != beteiligt.end(); ++x)
            for (auto y = std::next(x); y != beteiligt.end(); ++y)
                if (const int k = std::popcount(*x ^ *y); k <= d) {
                    // Different values are linked through their first positions only; repeats do
                    // not multiply the pairs.
                    const qsizetype a = erste.at(*x), b = erste.at(*y);
                    soll.insert({std::min(a, b), std::max(a, b), k});
                }
        EXPECT_EQ(ist, soll);
    }
}

TEST(SchnelleSuche, JedesPaarEinmal) {
    // Distinct hashes: every pair within the threshold exactly once, nothing else.
    std::mt19937_64 zufall(3);
    std::vector<quint64> h;
    std::set<quint64> gesehen;
    while (h.size() < 1500) {
        quint64 x = zufall();
        // The AND of four random words leaves a bit set with a chance of 1 in 16, about 4 of 64,
        // so every second value lies close to the one before it.
        if (h.size() % 2 && !h.empty()) x = h.back() ^ (zufall() & zufall() & zufall() & zufall());
        // Only new values are taken, so no pair at distance 0 is expected here.
        if (gesehen.insert(x).second) h.push_back(x);
    }
    for (const int d : {1, 3, 6, 9, 15}) {
        SCOPED_TRACE(d);
        std::multiset<std::tuple<qsizetype, qsizetype, int>> ist, soll;
        index::_aehnliche_paare(h, d, [&](qsizetype a, qsizetype b, int abstand) {
            ist.insert({std::min(a, b), std::max(a, b), abstand});
        });
        for (std::size_t i = 0; i < h.size(); ++i)
            for (std::size_t j = i + 1; j < h.size(); ++j)
                if (const int k = std::popcount(h[i] ^ h[j]); k <= d) soll.insert({i, j, k});
        EXPECT_EQ(ist, soll);
    }
}

TEST(SchnelleSuche, VieleGleicheWerteUeberAlleTeile) {
    // Enough hashes to be sorted and searched in parts on several threads,
    // drawn from few values: the repeats of a value lie in different parts and
    // must still meet its first position, and each pair of values comes once.
    std::mt19937_64 zufall(11);
    std::vector<quint64> werte;
    while (werte.size() < 3000) {
        const quint64 x = zufall();
        werte.push_back(x);
        // Two random flips put the partner 2 bits away, or make it equal to x if they hit the same
        // bit. So threshold 2 already finds pairs of different values.
        werte.push_back(x ^ (1ull << (zufall() % 64)) ^ (1ull << (zufall() % 64)));
    }
    std::vector<quint64> h(200000);
    // With 200000 draws from 3000 values, each value comes up about 67 times on average, spread
    // over the whole list.
    for (quint64& x : h) x = werte[zufall() % werte.size()];
    for (const int d : {2, 6, 20}) {
        SCOPED_TRACE(d);
        std::multiset<std::tuple<qsizetype, qsizetype, int>> ist, soll;
        index::_aehnliche_paare(h, d, [&](qsizetype a, qsizetype b, int abstand) {
            ist.insert({std::min(a, b), std::max(a, b), abstand});
        });
        std::map<quint64, qsizetype> erste;
        for (std::size_t i = 0; i < h.size(); ++i) {
            // emplace keeps the first position of a value and reports later ones as not new, so
            // the map also serves as the list of distinct values for the loop below.
            const auto [it, neu] = erste.emplace(h[i], static_cast<qsizetype>(i));
            if (!neu) soll.insert({it->second, static_cast<qsizetype>(i), 0});
        }
        for (auto a = erste.begin(); a != erste.end(); ++a)
            for (auto b = std::next(a); b != erste.end(); ++b)
                if (const int k = std::popcount(a->first ^ b->first); k <= d)
                    soll.insert({std::min(a->second, b->second), std::max(a->second, b->second), k});
// Equality covers both sides: no pair missing, and none reported twice or beyond the threshold.
EXPECT_EQ(ist, soll);
    }
}

}  // namespace
