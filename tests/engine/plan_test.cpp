/*
 * Checks where index::plan would put files: target folder, new name, companions and the marks for
 * conflict, unsure date and duplicate. Each case in the table builds real files and catalogue rows
 * below its own wurzel, runs the plan and compares its entries as text through zeigen. zustand is
 * taken before and after, since planning must leave the disk, the file rows and the number of
 * actions as they were. A second test covers how a checksum already stored with a file decides
 * about duplicates.
 */
#include <QDirIterator>

#include <gtest/gtest.h>

#include <functional>

#include "engine/einstellungen.h"
#include "engine/identitaet_intern.h"
#include "engine/katalog.h"
#include "engine/plan.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

// The members are public because the lambdas in Fall reach them through a Plan& from outside the
// class. wurzel has to be set before the helpers are called, as they build their paths on it.
class Plan : public test::KatalogUmgebung {
public:
    // A file on disk only.
    void liegt(const QString& rel, const QByteArray& inhalt = "x") { test::datei_schreiben(wurzel + u'/' + rel, inhalt); }

    // A file on disk and its catalogue row.
    index::Datei d(const QString& rel, const QByteArray& inhalt, const char* taken_at, const char* quelle = "exif",
                   const char* status = "neu") {
        liegt(rel, inhalt);
        con.ausfuehren(
            "INSERT INTO files (path, size, mtime, kind, taken_at, date_source, status) VALUES (?, ?, 0, 'image', ?, ?, ?)",
            {wurzel + u'/' + rel, inhalt.size(), QString::fromUtf8(taken_at), QString::fromUtf8(quelle),
             QString::fromUtf8(status)});
        con.commit();
        // Read back, so that the Datei carries what the catalogue holds, including columns the
        // insert left to their defaults. naechste has to step onto the row before aus reads it.
        index::Abfrage a = con.abfrage("SELECT * FROM files WHERE id = ?", {con.letzte_id()});
        a.naechste();
        return index::Datei::aus(a);
    }

    QString rel(const QString& p) const { return p.startsWith(wurzel + u'/') ? p.mid(wurzel.size() + 1) : p; }

    QStringList zeigen(const QList<index::PlanEintrag>& eintraege) const {
        QStringList aus;
        for (const index::PlanEintrag& e : eintraege) {
            QString z = rel(e.alt) + QStringLiteral(" => ") + rel(e.neu);
            if (e.konflikt) z += QStringLiteral(" K");
            if (e.unsicher) z += QStringLiteral(" U");
            if (e.doppelt) z += QStringLiteral(" D");
            for (const auto& [b, bn] : e.begleiter) z += QStringLiteral(" + ") + rel(b) + QStringLiteral(" => ") + rel(bn);
            EXPECT_EQ(e.alt, e.file.path);
            aus << z;
        }
        return aus;
    }

    QStringList zustand() {
        QStringList z;
        // Hidden entries are included, so that a dot file left behind by planning would show up as
        // a difference.
        QDirIterator it(wurzel, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            z << rel(it.filePath()) + u' ' + QString::number(it.fileInfo().size());
        }
        // The iterator promises no order. The catalogue lines are added after the sort, as their
        // query already fixes the order of the rows.
        z.sort();
        for (const char* sql : {"SELECT id || ' ' || path || ' ' || status AS z FROM files ORDER BY id",
                                "SELECT COUNT(*) AS z FROM actions"}) {
            index::Abfrage a = con.abfrage(sql);
            while (a.naechste()) z << a.text("z");
        }
        return z;
    }

    QString wurzel;
};

struct Fall {
    const char* name;
    std::function<QList<index::Datei>(Plan&)> aufbau;
    const char* ziel;  // relative to the case's folder; "ziel" is the target root
    // The target root gets month folders even without this flag. Below it the flag decides: ziel/T
    // stays flat, ziel/Berge gets them, and a target that is itself a month folder gets no further
    // ones.
    bool monate;
    // Names come from taken_at, with the main file's ending in lower case. A file whose date is
    // unsure or unreadable keeps its name.
    bool umbenennen;
    QStringList erwartet;
};

TEST_F(Plan, FaelleAufEchtenDateienAendernNichts) {
    // The three have the same length, so size cannot tell them apart and the contents have to
    // decide.
    const QByteArray A = "inhalt A", B = "inhalt B", C = "inhalt C";
    // A name at the file system's limit of 255 bytes, and its numbered form cut to fit.
    const QString lang = QString(251, u'x') + ".jpg", lang_1 = QString(249, u'x') + "_1.jpg";
    // A file already in its place yields no entry, even if its date name ends in .JPG and renaming
    // would write .jpg. Unsure and unreadable dates both lead to "Datum unklar" below the root,
    // but only the unsure one is marked U.
    const Fall faelle[] = {
        {"leer", [](Plan&) { return QList<index::Datei>{}; }, "ziel", false, false, {}},
        {"schon am Platz",
         [&](Plan& p) { return QList{p.d("ziel/2023-05/IMG_1.JPG", A, "2023-05-17T14:03:22", "exif", "einsortiert")}; },
         "ziel", false, false, {}},
        {"Datumsname mit grosser Endung am Platz",
         [&](Plan& p) { return QList{p.d("ziel/2023-05/2023-05-17_14-03-22.JPG", A, "2023-05-17T14:03:22")}; },
         "ziel", false, true, {}},
        {"Umbenennen mit Begleiter und Tagesdatum",
         [&](Plan& p) {
             // The CR2 has no row of its own; it is found by the shared stem and takes the new
             // stem, but keeps its ending in capitals.
             p.liegt("q/IMG_1.CR2");
             return QList{p.d("q/IMG_1.JPG", A, "2023-05-17T14:03:22"), p.d("q/b.PNG", B, "2023-06-01T00:00:00")};
         },
         "ziel", false, true,
         {"q/IMG_1.JPG => ziel/2023-05/2023-05-17_14-03-22.jpg + q/IMG_1.CR2 => ziel/2023-05/2023-05-17_14-03-22.CR2",
          "q/b.PNG => ziel/2023-06/2023-06-01_00-00-00.png"}},
        {"gleicher Name anderer Inhalt: _1 mit Begleiter",
         [&](Plan& p) {
             // The name is taken only by the plan's first entry, not on disk, so the plan has to
             // remember the targets it has given out. The companion follows to the numbered name.
             p.liegt("r/IMG_1.cr2");
             return QList{p.d("q/IMG_1.JPG", A, "2023-05-01T10:00:00"), p.d("r/IMG_1.JPG", B, "2023-05-02T10:00:00")};
         },
         "ziel", false, false,
         {"q/IMG_1.JPG => ziel/2023-05/IMG_1.JPG", "r/IMG_1.JPG => ziel/2023-05/IMG_1_1.JPG K + r/IMG_1.cr2 => ziel/2023-05/IMG_1_1.cr2"}},
        {"zwei gleiche Dateien: die zweite ist doppelt, auf das Ziel der ersten",
         [&](Plan& p) {
             // Names are compared without regard to case, and equal content makes the second file
             // a duplicate that points to the first one's target instead of getting a number.
             return QList{p.d("q/IMG_1.JPG", A, "2023-05-01T10:00:00"), p.d("r/img_1.jpg", A, "2023-05-01T10:00:00")};
         },
         "ziel", false, false, {"q/IMG_1.JPG => ziel/2023-05/IMG_1.JPG", "r/img_1.jpg => ziel/2023-05/IMG_1.JPG D"}},
        {"gleiche Datei liegt schon im Ziel, in anderer Schreibung: doppelt samt Begleitern",
         [&](Plan& p) {
             // The spelling found on disk is kept for the target, and the companion takes its stem
             // from there too.
             p.liegt("ziel/2023-05/img_1.jpg", A);
             p.liegt("q/IMG_1.CR2");
             return QList{p.d("q/IMG_1.JPG", A, "2023-05-01T10:00:00")};
         },
         "ziel", false, false,
         {"q/IMG_1.JPG => ziel/2023-05/img_1.jpg D + q/IMG_1.CR2 => ziel/2023-05/img_1.CR2"}},
        {"Luecke: anderer Inhalt, _1 frei, gleiche Datei unter _2",
         [&](Plan& p) {
             // The search ends at the first free name, so the equal file behind the gap is not
             // found and _1 counts as a conflict, not a duplicate.
             p.liegt("ziel/T/IMG_1.JPG", B);
             p.liegt("ziel/T/IMG_1_2.JPG", A);
             return QList{p.d("q/IMG_1.JPG", A, "2023-05-01T10:00:00")};
         },
         "ziel/T", false, false, {"q/IMG_1.JPG => ziel/T/IMG_1_1.JPG K"}},
        {"Serienbilder einer Sekunde in Eingabereihenfolge",
         [&](Plan& p) {
             return QList{p.d("q/c.jpg", C, "2023-05-17T14:03:22"), p.d("q/a.JPG", A, "2023-05-17T14:03:22"),
                          p.d("q/b.jpg", B, "2023-05-17T14:03:22")};
         },
         "ziel", false, true,
         {"q/c.jpg => ziel/2023-05/2023-05-17_14-03-22.jpg", "q/a.JPG => ziel/2023-05/2023-05-17_14-03-22_1.jpg K",
          "q/b.jpg => ziel/2023-05/2023-05-17_14-03-22_2.jpg K"}},
        {"nummeriertes Bild trifft im eigenen Ordner sich selbst",
         [&](Plan& p) {
             // The plain name belongs to other content, and the next candidate, _1, is the file
             // itself. Without recognising itself it would be moved on to _2 with each new plan.
             p.liegt("ziel/2023-05/2023-05-17_14-03-22.jpg", A);
             return QList{p.d("ziel/2023-05/2023-05-17_14-03-22_1.jpg", B, "2023-05-17T14:03:22")};
         },
         "ziel", false, true, {}},
        {"55 Namen einer Serie: die Probe endet nach 50, die Nummern laufen weiter",
         [&](Plan& p) {
             p.liegt("ziel/T/IMG.jpg", "0");
             // IMG.jpg and _1 to _54 occupy 55 names. The equal content sits at _52, beyond the 50
             // names whose content is compared, so it is not reported as a duplicate; the search
             // for a free number still goes on to _55.
             for (int i = 1; i < 55; ++i) p.liegt(QStringLiteral("ziel/T/IMG_%1.jpg").arg(i), i == 52 ? A : QByteArray::number(i));
             return QList{p.d("q/IMG.jpg", A, "2023-05-01T10:00:00")};
         },
         "ziel/T", false, false, {"q/IMG.jpg => ziel/T/IMG_55.jpg K"}},
        {"unsicheres Datum: mit Monaten in den Unklar-Ordner, Name bleibt",
         [&](Plan& p) { return QList{p.d("q/IMG_9.JPG", A, "2021-03-04T05:06:07", "datei")}; },
         "ziel", false, true, {"q/IMG_9.JPG => ziel/Datum unklar/IMG_9.JPG U"}},
        {"unsicheres Datum ohne Monate: direkt in den Ordner",
         [&](Plan& p) { return QList{p.d("q/IMG_9.JPG", A, "2021-03-04T05:06:07", "datei")}; },
         "ziel/T", false, true, {"q/IMG_9.JPG => ziel/T/IMG_9.JPG U"}},
        {"Monatsordner als Ziel macht keine weiteren",
         [&](Plan& p) { return QList{p.d("q/IMG_1.JPG", A, "2023-05-01T10:00:00")}; },
         "ziel/Berge/2023-07", true, false, {"q/IMG_1.JPG => ziel/Berge/2023-07/IMG_1.JPG"}},
        {"Themenordner mit Monaten auf Wunsch",
         [&](Plan& p) { return QList{p.d("q/IMG_1.JPG", A, "2023-05-01T10:00:00")}; },
         "ziel/Berge", true, false, {"q/IMG_1.JPG => ziel/Berge/2023-05/IMG_1.JPG"}},
        {"ein Ordner des Namens belegt ihn; zwei Hauptdateien teilen einen Begleiter",
         [&](Plan& p) {
             // A directory blocks a name just as a file does. The two main files end up with
             // different stems, so the one CR2 is listed under both, each time with the stem of
             // its main file.
             QDir().mkpath(p.wurzel + QStringLiteral("/ziel/T/IMG_1.jpg"));
             p.liegt("q/IMG_1.CR2");
             return QList{p.d("q/IMG_1.jpg", A, "2023-05-01T10:00:00"), p.d("q/IMG_1.heic", B, "2023-05-01T10:00:00")};
         },
         "ziel/T", false, false,
         {"q/IMG_1.jpg => ziel/T/IMG_1_1.jpg K + q/IMG_1.CR2 => ziel/T/IMG_1_1.CR2",
          "q/IMG_1.heic => ziel/T/IMG_1.heic + q/IMG_1.CR2 => ziel/T/IMG_1.CR2"}},
        {"Ordner, die sich nur in der Schreibung unterscheiden, sind zwei",
         [&](Plan& p) {
             // The CR2 must attach to the file in Q alone. This needs a file system that tells q
             // and Q apart.
             p.liegt("Q/IMG_2.CR2");
             return QList{p.d("q/IMG_1.JPG", A, "2023-05-01T10:00:00"), p.d("Q/IMG_2.JPG", B, "2023-05-01T10:00:00")};
         },
         "ziel", false, false,
         {"q/IMG_1.JPG => ziel/2023-05/IMG_1.JPG", "Q/IMG_2.JPG => ziel/2023-05/IMG_2.JPG + Q/IMG_2.CR2 => ziel/2023-05/IMG_2.CR2"}},
        {"255 Bytes langer Name belegt: der freie Name wird gekuerzt",
         [&](Plan& p) {
             p.liegt("ziel/T/" + lang, B);
             return QList{p.d("q/" + lang, A, "2023-05-01T10:00:00")};
         },
         "ziel/T", false, false, {"q/" + lang + " => ziel/T/" + lang_1 + " K"}},
        {"gleiche Datei unter dem gekuerzten Namen ist doppelt",
         [&](Plan& p) {
             // Equal content is also looked for under the shortened name, so the result is a
             // duplicate and not a further number.
             p.liegt("ziel/T/" + lang, B);
             p.liegt("ziel/T/" + lang_1, A);
             return QList{p.d("q/" + lang, A, "2023-05-01T10:00:00")};
         },
         "ziel/T", false, false, {"q/" + lang + " => ziel/T/" + lang_1 + " D"}},
        {"Zeile ohne brauchbares Datum wie unsicher",
         [&](Plan& p) { return QList{p.d("q/x.jpg", A, "kaputt")}; },
         "ziel", false, true, {"q/x.jpg => ziel/Datum unklar/x.jpg"}},
    };

    int nr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A fresh folder and an emptied table for each case, so that files and rows of an earlier
        // one cannot occupy names or show up in zustand.
        wurzel = tmp.filePath(QString::number(nr++));
        QDir().mkpath(wurzel);
        con.ausfuehren("DELETE FROM files");
        index::einstellung_setzen(con, QStringLiteral("ziel_wurzel"), wurzel + QStringLiteral("/ziel"));
        const QList<index::Datei> dateien = f.aufbau(*this);
        // Taken after aufbau has created the files and rows, so that a difference can only come
        // from plan.
        const QStringList vorher = zustand();
        EXPECT_EQ(zeigen(index::plan(con, dateien, wurzel + u'/' + QString::fromUtf8(f.ziel), f.monate, f.umbenennen)),
                  f.erwartet);
        EXPECT_EQ(zustand(), vorher);
        EXPECT_FALSE(con.in_transaktion());
    }
}

TEST_F(Plan, GespeicherteSummeDerGeplantenDateiGiltOhneLesen) {
    wurzel = tmp.path();
    index::einstellung_setzen(con, QStringLiteral("ziel_wurzel"), wurzel + QStringLiteral("/ziel"));
    liegt("ziel/2023-05/IMG_1.JPG", "inhalt A");
    index::Datei f = d("q/IMG_1.JPG", "inhalt B", "2023-05-01T10:00:00");  // same size, other bytes
    const QString ziel = wurzel + QStringLiteral("/ziel");
    // Without a usable sum, which includes "-" and an empty string, the bytes are compared and
    // differ. The last case stores the sum of the file in the target, and the plan then reports a
    // duplicate although the contents differ, which shows that the planned file was not read.
    const std::pair<std::optional<QString>, bool> faelle[] = {
        {std::nullopt, false},
        {QStringLiteral("-"), false},
        {QString(), false},
        {index::_sha256(ziel + QStringLiteral("/2023-05/IMG_1.JPG")), true},  // trusted as stored
    };
    for (const auto& [sha, doppelt] : faelle) {
        // Changes only the Datei handed to plan; the catalogue row stays as it is.
        f.sha256 = sha;
        const auto e = index::plan(con, {f}, ziel);
        ASSERT_EQ(e.size(), 1);
        EXPECT_EQ(e[0].doppelt, doppelt) << (sha ? sha->toStdString() : "absent");
    }
}

}  // namespace
