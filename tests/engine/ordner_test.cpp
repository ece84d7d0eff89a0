/*
 * Exercises renaming, moving, counting and deleting folders on a real directory tree, together
 * with a catalogue that stores absolute paths. Disk and rows are set up separately, so a test can
 * make them disagree on purpose. After a rename, the file rows, the action log and the finished
 * marks must name the new path; after a refused or failed one, disk and rows must be as before.
 * System errors are injected through a hook that can make a single kind of operation fail.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <cerrno>

#include "engine/aktionen_intern.h"
#include "engine/einstellungen.h"
#include "engine/fehler.h"
#include "engine/fertig.h"
#include "engine/katalog.h"
#include "engine/ordner.h"
#include "platform/dateien.h"
#include "platform/pfad.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

class Ordner : public test::SpeicherKatalogUmgebung {
protected:
    QString z;

    void SetUp() override {
        test::SpeicherKatalogUmgebung::SetUp();
        z = tmp.path() + QStringLiteral("/ziel");
        QDir().mkpath(z);
    }
    QString p(const QString& rel) const { return z + u'/' + rel; }
    void datei(const QString& rel) { test::datei_schreiben(p(rel)); }
    void ordner(const QString& rel) { QDir().mkpath(p(rel)); }
    // Inserts a row without touching the disk and without committing; tests commit before the call
    // they examine.
    void zeile(const QString& pfad) {
        con.ausfuehren("INSERT INTO files (path, size, mtime, kind) VALUES (?, 1, 0, 'image')", {pfad});
    }
    // Sorted by id, not by path, so a row keeps its place in the list when its path is rewritten.
    QStringList pfade() {
        QStringList l;
        index::Abfrage q = con.abfrage("SELECT path FROM files ORDER BY id");
        while (q.naechste()) l << q.text("path");
        return l;
    }
    QStringList log() {
        QStringList l;
        index::Abfrage q = con.abfrage("SELECT old_path, new_path FROM actions ORDER BY id");
        while (q.naechste()) l << q.text("old_path") + QStringLiteral(" > ") + q.text("new_path");
        return l;
    }
};

TEST_F(Ordner, UmbenennenSchreibtPfadeLogUndMarkenUmNurBeiGenauemPraefix) {
    // A name beyond the BMP: SQLite counts characters, Qt UTF-16 units.
    const QString alt = QStringLiteral("Fotos 🙂");
    datei(alt + QStringLiteral("/x.jpg"));
    datei(alt + QStringLiteral("/Sub/s.jpg"));
    datei(QStringLiteral("fotos 🙂/y.jpg"));  // other letter case: another folder here
    // Begins with the whole old name but is another folder, so a match has to end at a slash.
    ordner(QStringLiteral("Fotos 🙂B"));
    const QString q = tmp.path() + QStringLiteral("/quelle/a.jpg");
    for (const QString& r : {alt + "/x.jpg", alt + "/Sub/s.jpg", QStringLiteral("fotos 🙂/y.jpg"),
                             QStringLiteral("Fotos 🙂B/z.jpg")})
        zeile(p(r));
    // The entries have the folder as target, as source and, in the last one, as both. q lies
    // outside it and must come through unchanged.
    index::_protokollieren(con, 1, "t", index::OP_MOVE, q, p(alt + "/x.jpg"), 1);            // source -> folder
    index::_protokollieren(con, 1, "t", index::OP_MOVE, q + ".CR2", p(alt + "/x.CR2"), {});  // its companion
    index::_protokollieren(con, 2, "t", index::OP_MOVE, p(alt + "/Sub/s.jpg"), p("2021-01/s.jpg"), 2);  // out of it
    index::_protokollieren(con, 3, "t", index::OP_MARK, p(alt + "/Sub/s.jpg"), p(alt + "/Sub/s.jpg"), 2);
    // Undone entries are rewritten too, as the last log line below expects.
    con.ausfuehren("UPDATE actions SET undone = 1 WHERE batch_id = 3");
    con.commit();
    index::fertig_setzen(con, p(alt + "/Sub"), true);

    index::ordner_umbenennen(con, p(alt) + "/", p(QStringLiteral("Reise")));

    EXPECT_FALSE(QFileInfo::exists(p(alt)));
    EXPECT_TRUE(QFileInfo::exists(p(QStringLiteral("Reise/Sub/s.jpg"))));
    EXPECT_EQ(pfade(), (QStringList{p("Reise/x.jpg"), p("Reise/Sub/s.jpg"), p(QStringLiteral("fotos 🙂/y.jpg")),
                                    p(QStringLiteral("Fotos 🙂B/z.jpg"))}));
    EXPECT_EQ(log(), (QStringList{q + " > " + p("Reise/x.jpg"), q + ".CR2 > " + p("Reise/x.CR2"),
                                  p("Reise/Sub/s.jpg") + " > " + p("2021-01/s.jpg"),
                                  p("Reise/Sub/s.jpg") + " > " + p("Reise/Sub/s.jpg")}));
    EXPECT_EQ(index::fertige_ordner(con), (QSet<QString>{pfad::falten(p("Reise/Sub"))}));
    EXPECT_FALSE(con.in_transaktion());
}

TEST_F(Ordner, UmbenennenVerweigertBelegteNamenUndAendertNichts) {
    datei(QStringLiteral("A/x.jpg"));
    ordner(QStringLiteral("Leer"));
    datei(QStringLiteral("Datei"));
    ordner(QStringLiteral("gross"));
    zeile(p("A/x.jpg"));
    con.commit();
    // The check ignores letter case although this file system tells GROSS from gross, and it
    // refuses the folder's own name as well. The message carries the name asked for, not the one
    // on disk.
    const struct {
        const char* neu;
        const char* name;
    } faelle[] = {
        {"Leer", "Leer"},    // an empty folder would be replaced by a plain rename
        {"Datei", "Datei"},
        {"GROSS", "GROSS"},  // the same name in other letter case
        {"a", "a"},          // the folder itself in other letter case
        {"A", "A"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.neu);
        try {
            index::ordner_umbenennen(con, p("A"), p(QString::fromUtf8(f.neu)));
            ADD_FAILURE() << "renamed";
        } catch (const ExistiertFehler& e) {
            EXPECT_EQ(e.text(), QStringLiteral("„%1“ gibt es dort schon").arg(QString::fromUtf8(f.name)));
        }
        EXPECT_TRUE(QFileInfo::exists(p("A/x.jpg")));
        // On POSIX systems rename() replaces an empty target folder, which would leave x.jpg in
        // Leer.
        EXPECT_TRUE(QDir(p("Leer")).isEmpty());
        EXPECT_EQ(pfade(), QStringList{p("A/x.jpg")});
        EXPECT_FALSE(con.in_transaktion());
    }
    EXPECT_THROW(index::ordner_umbenennen(con, p("fehlt"), p("neu")), NichtGefundenFehler);
    EXPECT_FALSE(QFileInfo::exists(p("neu")));
}

TEST_F(Ordner, FehlschlagendesUmbenennenLaesstDenKatalogInRuhe) {
    datei(QStringLiteral("A/x.jpg"));
    zeile(p("A/x.jpg"));
    con.commit();
    // EEXIST and ENOTEMPTY both mean that the target is taken, so they share one exception; EBUSY
    // and EXDEV stay file system errors.
    const struct {
        int nummer;
        const char* art;
    } faelle[] = {{EEXIST, "existiert"}, {ENOTEMPTY, "existiert"}, {EBUSY, "dateisystem"}, {EXDEV, "dateisystem"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nummer);
        // A returned number makes the rename fail with it, while nullopt lets other operations run
        // normally. B does not exist, so a check made beforehand finds nothing and the error
        // arises at the rename itself.
        const platform::EingriffSetzen eingriff([&](platform::Vorgang v, const QString&, const QString&) {
            return v == platform::Vorgang::umbenennen ? std::optional<int>(f.nummer) : std::nullopt;
        });
        // Stays empty if nothing is thrown, so a rename that goes through fails the comparison
        // below.
        QString art;
        try {
            index::ordner_umbenennen(con, p("A"), p("B"));
        } catch (const ExistiertFehler& e) {
            art = QStringLiteral("existiert");
            EXPECT_EQ(e.text(), QStringLiteral("„B“ gibt es dort schon"));  // a folder that appeared meanwhile
        } catch (const DateisystemFehler&) {
            art = QStringLiteral("dateisystem");
        }
        EXPECT_EQ(art, QString::fromUtf8(f.art));
        EXPECT_EQ(pfade(), QStringList{p("A/x.jpg")});
        EXPECT_FALSE(con.in_transaktion());
    }
}

TEST_F(Ordner, KatalogfehlerNachDemUmbenennenHoltDenOrdnerZurueck) {
    datei(QStringLiteral("A/x.jpg"));
    zeile(p("A/x.jpg"));
    zeile(p("B/x.jpg"));  // a stale row where the rewrite would put the file
    con.commit();
    // B is missing on disk, so the rename itself succeeds. Then A/x.jpg would become B/x.jpg, a
    // path the stale row already holds, and the catalogue refuses. Without renaming the folder
    // back, its row would point at a place that is gone.
    EXPECT_THROW(index::ordner_umbenennen(con, p("A"), p("B")), KatalogFehler);
    EXPECT_TRUE(QFileInfo::exists(p("A/x.jpg")));
    EXPECT_FALSE(QFileInfo::exists(p("B")));
    EXPECT_EQ(pfade(), (QStringList{p("A/x.jpg"), p("B/x.jpg")}));
    EXPECT_FALSE(con.in_transaktion());
}

TEST_F(Ordner, VerschiebenPrueftZielUndNimmtKatalogMit) {
    datei(QStringLiteral("Urlaub/Sub/x.jpg"));
    ordner(QStringLiteral("Urlaub 2020"));
    datei(QStringLiteral("Voll/urlaub/y.jpg"));
    zeile(p("Urlaub/Sub/x.jpg"));
    con.commit();
    const QString selbst = QStringLiteral("Ein Ordner kann nicht in sich selbst verschoben werden.");
    // The folder itself and targets below it are refused, whatever their letter case or trailing
    // slash. The last target does not exist, so the refusal has to come from comparing paths, not
    // from looking at the disk.
    for (const char* ziel : {"Urlaub", "urlaub/", "Urlaub/Sub", "URLAUB/sub/tief"}) {
        SCOPED_TRACE(ziel);
        try {
            index::ordner_verschieben(con, p("Urlaub"), p(QString::fromUtf8(ziel)));
            ADD_FAILURE() << "moved";
        } catch (const UngueltigFehler& e) {
            EXPECT_EQ(e.text(), selbst);
        }
    }
    // Already there: nothing moves.
    EXPECT_EQ(index::ordner_verschieben(con, p("Urlaub") + "//", z + "/"), p("Urlaub"));
    // Voll holds urlaub in lower case, which is enough for a clash.
    EXPECT_THROW(index::ordner_verschieben(con, p("Urlaub"), p("Voll")), ExistiertFehler);
    EXPECT_TRUE(QFileInfo::exists(p("Urlaub/Sub/x.jpg")));

    // A sibling whose name begins with the same letters is no sub-folder.
    EXPECT_EQ(index::ordner_verschieben(con, p("Urlaub"), p("Urlaub 2020")), p("Urlaub 2020/Urlaub"));
    EXPECT_TRUE(QFileInfo::exists(p("Urlaub 2020/Urlaub/Sub/x.jpg")));
    EXPECT_EQ(pfade(), QStringList{p("Urlaub 2020/Urlaub/Sub/x.jpg")});
}

TEST_F(Ordner, InhaltZaehltJedeDateiUndLoeschenNimmtNurLeereOrdner) {
    ordner(QStringLiteral("leer/a/b/c"));
    ordner(QStringLiteral("leer/d"));
    ordner(QStringLiteral("versteckt/a/b"));
    datei(QStringLiteral("versteckt/a/b/.hidden"));
    ordner(QStringLiteral("link/a"));
    ASSERT_TRUE(QFile::link(p("versteckt"), p("link/a/zu_ordner")));  // a link counts, and is never followed
    datei(QStringLiteral("voll/1.jpg"));
    datei(QStringLiteral("voll/x/2.mov"));
    datei(QStringLiteral("voll/x/y/3"));

    // Files count at each level, hidden ones included, and folders add nothing: voll has 1.jpg,
    // x/2.mov and x/y/3, so 3. A missing path and a path to a file give 0 instead of an error.
    const struct {
        const char* ordner;
        qint64 dateien;
    } faelle[] = {{"leer", 0}, {"versteckt", 1}, {"link", 1}, {"voll", 3}, {"fehlt", 0}, {"voll/1.jpg", 0}};
    for (const auto& f : faelle) EXPECT_EQ(index::ordner_inhalt(p(QString::fromUtf8(f.ordner))), f.dateien) << f.ordner;

    // One file or link at any depth blocks the deletion, however many empty folders lie around it.
    for (const char* o : {"versteckt", "link", "voll"}) {
        SCOPED_TRACE(o);
        try {
            index::ordner_loeschen(p(QString::fromUtf8(o)));
            ADD_FAILURE() << "deleted";
        } catch (const DateisystemFehler& e) {
            EXPECT_EQ(e.text(), QStringLiteral("Ordner ist nicht leer"));
        }
    }
    EXPECT_TRUE(QFileInfo::exists(p("versteckt/a/b/.hidden")));
    EXPECT_TRUE(QFileInfo(p("link/a/zu_ordner")).isSymLink());

    index::ordner_loeschen(p("leer"));
    EXPECT_FALSE(QFileInfo::exists(p("leer")));
    EXPECT_NO_THROW(index::ordner_loeschen(p("fehlt")));
    EXPECT_TRUE(QFileInfo::exists(p("voll/x/y/3")));
}

TEST_F(Ordner, LoeschenEinesLinksAufEinenOrdnerLaesstDessenOrdnerInRuhe) {
    // The empty folders belong to the folder the link points at, not to the link.
    ordner(QStringLiteral("echt/leer/tiefer"));
    ASSERT_TRUE(QFile::link(p("echt"), p("verweis")));
    // Clearing empty folders through the link would remove tiefer and leer inside echt, so the
    // link has to be refused before anything is removed.
    EXPECT_THROW(index::ordner_loeschen(p("verweis")), DateisystemFehler);
    EXPECT_TRUE(QFileInfo(p("echt/leer/tiefer")).isDir());
    EXPECT_TRUE(QFileInfo(p("verweis")).isSymLink());
}

TEST_F(Ordner, LoeschenMeldetDenFehlerDesSystemsUndLaesstDenRest) {
    ordner(QStringLiteral("weg/a/b"));
    // Only removing a folder named a fails. Deletion works upwards from the deepest folder, so b
    // is already gone by then and is not put back, while a and therefore weg remain.
    const platform::EingriffSetzen eingriff([&](platform::Vorgang v, const QString& a, const QString&) {
        return v == platform::Vorgang::ordner_entfernen && pfad::basisname(a) == u"a" ? std::optional<int>(EBUSY)
                                                                                      : std::nullopt;
    });
    try {
        index::ordner_loeschen(p("weg"));
        ADD_FAILURE() << "deleted";
    } catch (const DateisystemFehler& e) {
        // The text names the folder that could not be removed, not the one passed in.
        EXPECT_EQ(e.text(), platform::fehlertext(EBUSY) + QStringLiteral(": ") + pfad::nativ(p("weg/a")));
    }
    EXPECT_FALSE(QFileInfo::exists(p("weg/a/b")));
    EXPECT_TRUE(QFileInfo(p("weg/a")).isDir());
}

}  // namespace
