// A sort run or a final deletion killed at a chosen disk step: a real child
// process takes the step through the seam and is killed with SIGKILL right
// before or after it. The next start squares the log with the disk.

#include <QDirIterator>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/ausfuehren.h"
#include "engine/marken.h"
#include "engine/plan.h"
#include "engine/rueckgaengig.h"
#include "engine/schwebend_intern.h"
#include "platform/pfad.h"
#include "platform/plattform.h"
#include "tests/engine/sortier_hilfen.h"
#include "tests/hilfen/toter_prozess.h"

using namespace zv;
using platform::Vorgang;

namespace {

class Abgebrochen : public test::Sortierung {
protected:
    // Runs `arbeit` in a child process on a connection of its own; the child
    // is killed at the step `v` on `pfad` (after taking it when `danach`).
    // EXDEV for every rename when `anderes_geraet`, so moves copy.
    void toeten_bei(Vorgang v, const QString& pfad, bool danach, bool anderes_geraet,
                    const std::function<void(index::Verbindung&)>& arbeit) {
        const pid_t kind = ::fork();
        if (kind == 0) {
            bool drin = false;
            regel = [&](Vorgang w, const QString& a, const QString& b) -> std::optional<int> {
                if (drin) return std::nullopt;
                if (w == v && a == pfad) {
                    if (danach) {
                        drin = true;
                        if (v == Vorgang::umbenennen) platform::umbenennen_ohne_ersetzen(a, b);
                        if (v == Vorgang::kopieren) platform::kopieren(a, b);
                        if (v == Vorgang::loeschen) ::unlink(QFile::encodeName(a).constData());
                        if (v == Vorgang::papierkorb) QFile(a).moveToTrash();
                    }
                    ::raise(SIGKILL);
                }
                if (w == Vorgang::umbenennen && anderes_geraet) return EXDEV;
                return std::nullopt;
            };
            index::Verbindung c = index::connect();
            arbeit(c);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(kind, &status, 0), kind);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not killed";
        regel = nullptr;
        con = index::connect();  // the next start
    }

    qint64 schwebend() {
        index::Abfrage a = con.abfrage("SELECT COUNT(*) AS n FROM pending");
        return a.naechste() ? a.ganz("n") : -1;
    }
    QStringList offene_ziele() {
        QStringList aus;
        index::Abfrage a = con.abfrage("SELECT new_path FROM actions WHERE undone=0 AND op IN ('move','copy')");
        while (a.naechste()) aus << a.text("new_path");
        aus.sort();
        return aus;
    }
    // Every entry below the target root, hidden ones too.
    QStringList im_ziel() {
        QStringList aus;
        QDirIterator it(ziel, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) aus << it.next();
        aus.sort();
        return aus;
    }
    QString papierkorb(const QString& name) const { return xdg + QStringLiteral("/Trash/") + name; }
};

TEST_F(Abgebrochen, SortlaufStimmtNachDemKillMitDerPlatteUndRueckgaengigHoltAllesZurueck) {
    const struct {
        const char* fall;
        bool kopieren;
        bool anderes_geraet;
        Vorgang v;
        const char* datei;
        bool danach;
    } faelle[] = {
        {"vor dem Verschieben", false, false, Vorgang::umbenennen, "q/b.jpg", false},
        {"nach dem Verschieben", false, false, Vorgang::umbenennen, "q/b.jpg", true},
        {"nach dem Verschieben des Begleiters", false, false, Vorgang::umbenennen, "q/b.CR2", true},
        {"mitten in der Kopie", true, false, Vorgang::kopie_block, "q/b.jpg", false},
        {"nach der Kopie", true, false, Vorgang::kopieren, "q/b.jpg", true},
        {"anderes Gerät: kopiert, Quelle noch da", false, true, Vorgang::loeschen, "q/b.jpg", false},
        {"anderes Gerät: Quelle gelöscht", false, true, Vorgang::loeschen, "q/b.jpg", true},
    };
    const QStringList namen{"a.jpg", "b.jpg", "b.CR2", "c.jpg"};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        con.ausfuehren("DELETE FROM files");
        con.ausfuehren("DELETE FROM actions");
        con.commit();
        QDir(ziel).removeRecursively();
        QDir(papierkorb("")).removeRecursively();
        test::datei_schreiben(p("q/b.CR2"), "rb");
        const QList<index::Datei> dateien{d("q/a.jpg", "A"), d("q/b.jpg", "B"), d("q/c.jpg", "C")};
        const QList<index::PlanEintrag> plan = index::plan(con, dateien, ziel);
        toeten_bei(f.v, p(f.datei), f.danach, f.anderes_geraet,
                   [&](index::Verbindung& c) { index::ausfuehren(c, plan, f.kopieren); });

        EXPECT_EQ(schwebend(), 0);
        // The log names exactly what lies in the target, and no temporary copy stays.
        EXPECT_EQ(offene_ziele(), im_ziel());
        for (const QString& n : namen) {
            const bool quelle = QFileInfo::exists(p("q/" + n)), dort = QFileInfo::exists(p("ziel/2023-05/" + n));
            EXPECT_TRUE(f.kopieren ? quelle : quelle != dort) << n.toStdString();
        }
        for (const index::Datei& x : dateien) {
            const index::Datei jetzt = zeile(x.id);
            const bool dort = QFileInfo::exists(p("ziel/2023-05/") + pfad::basisname(x.path));
            EXPECT_EQ(jetzt.path, f.kopieren || !dort ? x.path : p("ziel/2023-05/") + pfad::basisname(x.path));
            EXPECT_EQ(jetzt.status, dort ? QStringLiteral("einsortiert") : QStringLiteral("neu"));
        }
        // A copy cut short before the source went lies in the trash, not in the target.
        if (f.anderes_geraet && !f.danach) {
            EXPECT_EQ(test::datei_lesen(papierkorb("files/b.jpg")), "B");
        }

        const index::Ergebnis e = index::rueckgaengig(con);
        EXPECT_EQ(e.fehler, QStringList());
        for (const QString& n : namen) EXPECT_TRUE(QFileInfo::exists(p("q/" + n))) << n.toStdString();
        EXPECT_EQ(im_ziel(), QStringList());
        for (const index::Datei& x : dateien) EXPECT_EQ(zeile(x.id).path, x.path);
        EXPECT_EQ(offene_ziele(), QStringList());
    }
}

TEST_F(Abgebrochen, LoeschungLaesstKeineZeileFuerDenPapierkorbUndKeineVerwaisteInfo) {
    for (const bool danach : {false, true}) {
        SCOPED_TRACE(danach);
        con.ausfuehren("DELETE FROM files");
        con.ausfuehren("DELETE FROM actions");
        con.commit();
        QDir(papierkorb("")).removeRecursively();
        const index::Datei a = d("q/a.jpg", "A"), b = d("q/b.jpg", "B"), c = d("q/c.jpg", "C");
        index::vormerken(con, {a, b, c});
        // What a move into the trash cut short leaves: an information file,
        // written or still empty, without its file. Others stay.
        const QByteArray url = QUrl::toPercentEncoding(p("q/b.jpg"), "/");
        if (!danach) {
            test::datei_schreiben(papierkorb("info/b.jpg.trashinfo"), "[Trash Info]\nPath=" + url + "\n");
            test::datei_schreiben(papierkorb("info/b.jpg-0001.trashinfo"), "");
        }
        test::datei_schreiben(papierkorb("info/x.jpg.trashinfo"), "[Trash Info]\nPath=/anderswo/x.jpg\n");
        // Trashed, cut short before its origin was written.
        test::datei_schreiben(papierkorb("info/b.CR2.trashinfo"), "");
        test::datei_schreiben(papierkorb("files/b.CR2"), "rb");
        toeten_bei(Vorgang::papierkorb, p("q/b.jpg"), danach, false,
                   [&](index::Verbindung& c) { index::endgueltig_loeschen(c); });

        EXPECT_EQ(schwebend(), 0);
        EXPECT_FALSE(gibt_zeile(a.id));
        EXPECT_EQ(gibt_zeile(b.id), !danach);  // a row only for a file still in its place
        EXPECT_EQ(QFileInfo::exists(p("q/b.jpg")), !danach);
        EXPECT_EQ(QFileInfo::exists(papierkorb("files/b.jpg")), danach);
        EXPECT_EQ(QFileInfo::exists(papierkorb("info/b.jpg.trashinfo")), danach);
        EXPECT_FALSE(QFileInfo::exists(papierkorb("info/b.jpg-0001.trashinfo")));
        EXPECT_TRUE(QFileInfo::exists(papierkorb("info/x.jpg.trashinfo")));
        EXPECT_TRUE(test::datei_lesen(papierkorb("info/b.CR2.trashinfo"))
                        .contains("\nPath=" + QUrl::toPercentEncoding(p("q/b.CR2"), "/") + "\nDeletionDate="));
        EXPECT_EQ(zeile(c.id).status, QStringLiteral("loeschen"));
        EXPECT_EQ(protokoll().size(), danach ? 1 : 2);  // the marks of c (and b)

        const index::Ergebnis e = index::endgueltig_loeschen(con);
        EXPECT_EQ(e.fehler, QStringList());
        EXPECT_FALSE(gibt_zeile(b.id) || gibt_zeile(c.id));
        EXPECT_EQ(test::datei_lesen(papierkorb("files/b.jpg")), "B");
        EXPECT_EQ(schwebend(), 0);
    }
}

// An undo of copies killed after a copy went to the trash, before its commit:
// the next undo counts that copy as gone and takes the rest.
TEST_F(Abgebrochen, RueckgaengigEinerKopieNachDemKillGehtWeiter) {
    const index::Datei a = d("q/a.jpg", "A"), b = d("q/b.jpg", "B"), c = d("q/c.jpg", "C");
    ASSERT_EQ(index::ausfuehren(con, index::plan(con, {a, b, c}, ziel), true).ok, 3);
    toeten_bei(Vorgang::papierkorb, p("ziel/2023-05/b.jpg"), true, false,
               [&](index::Verbindung& c) { index::rueckgaengig(c); });
    EXPECT_FALSE(QFileInfo::exists(p("ziel/2023-05/b.jpg")));
    const index::Ergebnis e = index::rueckgaengig(con);
    EXPECT_EQ(e.fehler, QStringList());
    EXPECT_EQ(im_ziel(), QStringList());
    EXPECT_EQ(offene_ziele(), QStringList());
    for (const index::Datei& x : {a, b, c}) {
        EXPECT_EQ(test::datei_lesen(x.path), x.path.endsWith("a.jpg") ? "A" : x.path.endsWith("b.jpg") ? "B" : "C");
        EXPECT_EQ(zeile(x.id).status, QStringLiteral("neu"));
    }
}

// A step still in flight, here or in another running process, is left alone.
TEST_F(Abgebrochen, EinLaufenderSchrittWirdNichtGeklaert) {
    const index::Datei a = d("q/a.jpg", "A"), b = d("q/b.jpg", "B");
    const auto zeile_fuer = [&](const index::Datei& x) {
        con.ausfuehren("INSERT INTO actions(batch_id, ts, op, old_path, new_path, file_id) VALUES(1,'t','move',?,?,?)",
                       {x.path, p("ziel/") + pfad::basisname(x.path), x.id});
        return con.letzte_id();
    };
    const qint64 fuer_a = zeile_fuer(a), fuer_b = zeile_fuer(b);
    const QStringList beide{p("ziel/a.jpg"), p("ziel/b.jpg")};
    {
        const index::_Schwebend hier = index::_Schwebend::aktion(con, fuer_a);
        con.ausfuehren("INSERT INTO pending(pid, action_id) VALUES(?, ?)", {qint64(::getppid()), fuer_b});
        con.commit();
        con = index::connect();
        EXPECT_EQ(schwebend(), 2);
        EXPECT_EQ(index::rueckgaengig(con).fehler, QStringList());  // nothing undone under a step
        EXPECT_EQ(offene_ziele(), beide);
    }
    con = index::connect();
    EXPECT_EQ(schwebend(), 1);  // the running process's
    EXPECT_EQ(offene_ziele(), QStringList{p("ziel/b.jpg")});
    con.ausfuehren("UPDATE pending SET pid=?", {qint64(test::toter_prozess())});
    con.commit();
    con = index::connect();
    EXPECT_EQ(schwebend(), 0);
    EXPECT_EQ(offene_ziele(), QStringList());  // neither file ever left
    EXPECT_EQ(zeile(a.id).path, a.path);
}

}  // namespace
